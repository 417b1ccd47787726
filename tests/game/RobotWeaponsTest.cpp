// The weapon set's manager (swing, re-arm, spinners, placement), the projectile, and the two
// display pieces of the garage robot: its turntable and the shop placement of a weapon.

#include <gtest/gtest.h>

#include <cmath>

#include "game/RobotFixture.h"
#include "game/robot/RocketScript.h"
#include "game/robot/WeaponManager.h"
#include "game/behaviours/ResetToUI.h"
#include "game/behaviours/RotateForeverInAxis.h"
#include "platform/animation/Animator.h"
#include "platform/engine/Engine.h"

namespace ra::game {
namespace {

// Drives the weapon set, the rocket, the part placement and the turntable through scripted time
// and input, then reads back transforms, animator state and flags. The weapon tests take a fresh
// set from Weapons(), while the others build bare objects by hand. Steps() advances fixed steps
// and Frames() advances frames, so the choice of call decides which kind of update a test
// exercises. Expected values are per-frame amounts times the frame count, so changing a count
// means recomputing the number checked after it.
class RobotWeaponsTest : public test::RobotFixture {
 protected:
  GameObject* Weapons() {
    GameObject* set = Instantiate(weapon_.weaponPrefab);
    Steps(1);  // started
    return set;
  }
  // ToAngleAxis may describe the same turn about the opposite axis, so the angle is negated when
  // the returned axis points away from the requested one. A turn of 21 degrees about -z reads as
  // -21 about +z.
  static float AngleAbout(Transform* t, Vector3 axis) {
    float degrees;
    Vector3 about;
    t->localRotation().ToAngleAxis(degrees, about);
    return Vector3::Dot(about, axis) < 0 ? -degrees : degrees;
  }
};

TEST_F(RobotWeaponsTest, ASwingIsNotRestartedWhileItRunsAndItsClipReArmsIt) {
  GameObject* set = Weapons();
  auto* weapons = set->GetComponent<WeaponManager>();
  auto* animator = set->GetComponent<Animator>();
  EXPECT_EQ(weapons->leftWeapon.get(), set->transform()->Find("WL"));
  EXPECT_EQ(weapons->RightWeapon.get(), set->transform()->Find("WR"));
  EXPECT_FALSE(animator->isPlaying());

  weapons->Hit();
  EXPECT_TRUE(weapons->hitting());
  EXPECT_EQ(animator->currentState(), "hit");
  Steps(5);
  // Five steps of 0.02 s put the clip near 0.1 s. A restart by the second Hit() would drop this
  // time back to zero, which the exact comparison would catch.
  const float time = animator->stateTime();
  weapons->Hit();  // still swinging: carries on where it is
  EXPECT_FLOAT_EQ(animator->stateTime(), time);
  // Together with the earlier five this makes 25 steps, about 0.5 s, which is past the clip's end.
  Steps(20);  // the 0.4 s clip has ended and called AllowHittingAgain
  EXPECT_FALSE(weapons->hitting());
  weapons->Hit();
  EXPECT_TRUE(weapons->hitting());
  EXPECT_NEAR(animator->stateTime(), 0, 1e-6f);

  Steps(5);
  // Stopped mid-clip, so hitting() is cleared by StopHit() itself and not by the clip's closing
  // event.
  weapons->StopHit();
  EXPECT_FALSE(weapons->hitting());
  EXPECT_FALSE(animator->isPlaying());
  EXPECT_NEAR(Quaternion::Angle(weapons->leftWeapon->localRotation(), Quaternion::identity()), 0,
              1e-3f)
      << "the arms are back at rest";
}

TEST_F(RobotWeaponsTest, SpinnersTurnEveryFrameAndSetWeaponPlacesBothArms) {
  GameObject* set = Weapons();
  auto* weapons = set->GetComponent<WeaponManager>();
  Transform* disc = set->transform()->Find("WL")->GetChild(0);
  weapons->rotationBits = {disc->gameObject()};
  weapons->rotationSpeed = 7;
  weapons->axis = {0, 0, 1};
  // Three frames at 7 degrees give 21. Scaled by time, the 0.01 s frames would give only 0.21.
  Frames(3, kStep / 2);  // per frame, whatever its length
  EXPECT_NEAR(AngleAbout(disc, {0, 0, 1}), 21, 1e-3f);

  GameObject* left = GameObject::Create("L");
  GameObject* right = GameObject::Create("R");
  left->transform()->SetPosition({-3, 1, 2});
  right->transform()->SetPosition({3, 1, 2});
  weapons->SetWeapon(left->transform(), right->transform());
  EXPECT_LT((weapons->leftWeapon->position() - Vector3(-3, 1, 2)).magnitude(), 1e-5f);
  EXPECT_LT((weapons->RightWeapon->position() - Vector3(3, 1, 2)).magnitude(), 1e-5f);
}

TEST_F(RobotWeaponsTest, ARocketFliesAUnitAFrameAlongItsNoseForThreeSeconds) {
  GameObject* rocket = GameObject::Create("Rocket");
  // A quarter turn about y points the nose from +z to +x, so ten frames must show up as x = 10
  // with z still 0.
  rocket->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
  rocket->AddComponent<RocketScript>();
  Ref<GameObject> alive = rocket;
  Frames(10, 0.1f);
  EXPECT_NEAR(rocket->transform()->position().x, 10, 1e-3f);
  EXPECT_NEAR(rocket->transform()->position().z, 0, 1e-3f);
  // 29 frames of 0.1 s make 2.9 s, and the next two reach 3.1 s, so neither check sits on the 3 s
  // limit, where rounding could decide it.
  Frames(19, 0.1f);
  EXPECT_TRUE(alive);
  // From here only the Ref may be read, since the raw rocket pointer no longer has a live object
  // behind it.
  Frames(2, 0.1f);
  EXPECT_FALSE(alive);
}

TEST_F(RobotWeaponsTest, ThePartPlacementHoldsOnlyOnTheUiLayerWhenAsked) {
  struct Case {
    const char* layer;
    bool shouldAlign;
    bool placed;
  };
  for (const Case& k :
       {Case{"UI", true, true}, Case{"UI", false, false}, Case{"Default", true, false}}) {
    SCOPED_TRACE(testing::Message() << k.layer << " " << k.shouldAlign);
    GameObject* g = GameObject::Create("WL");
    // Inactive while it is set up, so the layer and the placement fields are in place before the
    // object becomes active.
    g->SetActive(false);
    g->layer = LayerMask::NameToLayer(k.layer);
    g->transform()->SetLocalPosition({1, 2, 3});
    auto* place = g->AddComponent<ResetToUI>();
    place->shouldAlign = k.shouldAlign;
    place->Pos = {0, -1, 0};
    place->rotation = {0, 90, 0};
    place->scale = {2, 2, 2};
    g->SetActive(true);
    Steps(1);
    const Vector3 p = g->transform()->localPosition();
    // Position, scale and rotation all start away from their targets, so a false match in the
    // unplaced cases shows that the component left them alone.
    EXPECT_EQ((p - Vector3(0, -1, 0)).magnitude() < 1e-5f, k.placed);
    EXPECT_EQ(g->transform()->localScale().x == 2, k.placed);
    EXPECT_EQ(std::fabs(g->transform()->localEulerAngles().y - 90) < 1e-3f, k.placed);
  }
}

TEST_F(RobotWeaponsTest, TheTurntableDriftsSpinsOrFollowsADrag) {
  GameObject* model = GameObject::Create("Model");
  GameObject* pivot = GameObject::Create("Pivot");
  pivot->transform()->SetParent(model->transform());
  // Starts four units off the model, so the later distance check passes only if the table has
  // pulled it in.
  pivot->transform()->SetLocalPosition({0, 0, 4});
  auto* table = model->AddComponent<RotateForeverInAxis>();

  // Spinning: the pivot child is kept on the model, and the model turns about its axis.
  table->myAxis = RotateForeverInAxis::axis::Y;
  table->rotationSpeed = 3;
  Frames(10);
  EXPECT_NEAR(model->transform()->eulerAngles().y, 30, 1e-2f);
  EXPECT_LT((pivot->transform()->position() - model->transform()->position()).magnitude(), 1e-4f);

  // Off, with no finger down: a slow drift of a hundredth of the speed.
  table->autoRotate = false;
  table->rotationSpeed = 1;
  // Clears the 30 degrees left by the spin, so the drift of 100 frames at 0.01 degrees is measured
  // from zero.
  model->transform()->SetRotation(Quaternion::identity());
  Frames(100);
  EXPECT_NEAR(model->transform()->eulerAngles().y, 1, 1e-2f);

  // A drag of 40 pixels to the right turns it 40 degrees the other way, and it holds there.
  input()
      .PointerDown({100, 100})
      .NextFrame()
      .PointerMove({120, 100})
      .NextFrame()
      .PointerMove({140, 100});
  input().NextFrame().PointerUp();
  // Plays the press and both moves but not the release, which falls in the fourth frame. The drag
  // starts from the drifted 1 degree, and 1 - 40 = -39 reads as 321 because Euler angles are
  // reported from 0 to 360.
  Frames(3);
  EXPECT_TRUE(table->rotateWhenNotPressed);
  EXPECT_NEAR(model->transform()->eulerAngles().y, 1 - 40 + 360, 0.05f);
  Frames(1);
  EXPECT_FALSE(table->rotateWhenNotPressed);
}

}  // namespace
}  // namespace ra::game
