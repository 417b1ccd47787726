/*
 * Passes one rigidbody sync's values to another by hand, with no network between them: a writing
 * stream collects what the owner puts in, and a reading stream built from the same values feeds
 * the copy. One test follows the whole round trip with and without teleporting, the other feeds
 * streams of the wrong length or type. The fixture installs physics before a test creates a body.
 */
#include <gtest/gtest.h>

#include "platform/engine/GameObject.h"
#include "platform/network/NetworkRigidbodySync.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "support/EngineFixture.h"

namespace ra {
namespace {

// A robot and its copy in the other game, passing one stream by hand.
class NetworkSyncTest : public test::EngineFixture {
 protected:
  NetworkSyncTest() { InstallPhysics(engine()); }

  // Gravity is off so that falling does not add to the motion the sync causes.
  NetworkRigidbodySync* Body(const char* name, Vector3 at) {
    GameObject* g = GameObject::Create(name);
    g->transform()->SetPosition(at);
    g->AddComponent<BoxCollider>();
    auto* body = g->AddComponent<Rigidbody>();
    body->SetUseGravity(false);
    return g->AddComponent<NetworkRigidbodySync>();
  }
  static Rigidbody* RigidbodyOf(NetworkRigidbodySync* s) {
    return s->gameObject()->GetComponent<Rigidbody>();
  }
};

TEST_F(NetworkSyncTest, CopyTakesTheVelocitiesAndGlidesOrJumpsToThePose) {
  for (bool teleport : {false, true}) {
    NetworkRigidbodySync* owner = Body("Owner", {10, 1, 0});
    RigidbodyOf(owner)->SetVelocity({3, 0, 0});
    RigidbodyOf(owner)->SetAngularVelocity({0, 1, 0});
    NetworkRigidbodySync* copy = Body("Copy", {0, 1, 0});
    copy->teleportEnabled = teleport;

    NetworkStream out(true);
    owner->OnSerializeView(out);
    // 3 position, 4 rotation, 3 velocity and 3 angular velocity numbers make 13.
    ASSERT_EQ(out.values().size(), 13u) << "position, rotation, velocity, angular velocity";
    NetworkStream in(false, out.values());
    copy->OnSerializeView(in);
    EXPECT_EQ(RigidbodyOf(copy)->velocity().x, 3);
    EXPECT_EQ(RigidbodyOf(copy)->angularVelocity().y, 1);
    // 10 m off: beyond the 3 m limit, a teleporting copy jumps; otherwise it starts gliding.
    EXPECT_EQ(copy->transform()->position().x, teleport ? 10 : 0) << "teleport " << teleport;
    Seconds(0.1f);
    // At 3 m/s the velocity alone carries the copy 0.3 m in this time, so passing 9.5 takes the
    // glide or the jump.
    EXPECT_GT(copy->transform()->position().x, 9.5f) << "teleport " << teleport;
    // The next pass builds a new pair at the same two places, so this pair has to go first.
    Destroy(owner->gameObject());
    Destroy(copy->gameObject());
    Frames(1);
  }
}

TEST_F(NetworkSyncTest, ShortOrForeignStreamsLeaveTheCopyAsItWas) {
  NetworkRigidbodySync* copy = Body("Copy", {2, 1, 0});
  copy->teleportEnabled = true;
  // The first stream is too short; the second has all 13 values but a string as the seventh. Both
  // start with x = 50, so a reader that applied values before checking them all would visibly move
  // the copy from 2.
  const std::vector<NetworkValue> broken[] = {
      {NetworkValue(50.0f), NetworkValue(1.0f)},
      {NetworkValue(50.0f), NetworkValue(1.0f), NetworkValue(0.0f), NetworkValue(0.0f),
       NetworkValue(0.0f), NetworkValue(0.0f), NetworkValue(std::string("1")), NetworkValue(0.0f),
       NetworkValue(0.0f), NetworkValue(0.0f), NetworkValue(0.0f), NetworkValue(0.0f),
       NetworkValue(0.0f)},
  };
  for (const auto& values : broken) {
    NetworkStream in(false, values);
    copy->OnSerializeView(in);
    // Running frames also shows a glide that a bad stream would have started.
    Frames(3);
    EXPECT_EQ(copy->transform()->position().x, 2);
  }
}

}  // namespace
}  // namespace ra
