/*
 * Tests clip playback and the look-at constraint on a running test engine. The fixture writes
 * small JSON clips to a temporary data folder, makes it the content root and builds a parent with
 * one child for the clips to move. Tests then start a state by name, advance time with Seconds or
 * Frames, and compare transforms, event counts and log text with values worked out from the keys.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/animation/AnimationClip.h"
#include "platform/animation/AnimationRegistration.h"
#include "platform/animation/Animator.h"
#include "platform/animation/LookAtConstraint.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/content/Content.h"
#include "platform/engine/GameObject.h"
#include "support/EngineFixture.h"

namespace ra {
namespace {

// A weapon-like behaviour whose swing re-arms it through a clip event.
class Rearm : public Behaviour {
 public:
  // Counts the calls that arrive by method name from a clip, which is how the tests see that an
  // event fired.
  int calls = 0;
  void AllowHittingAgain() { ++calls; }
};

// Each test gets a fresh fixture, so poses and call counts start over.
class AnimatorTest : public test::EngineFixture {
 protected:
  AnimatorTest() {
    RegisterAnimationComponents();
    // The clips name this method as a string, so it has to be registered for their events to find
    // it.
    ComponentRegistry::Get().Add<Rearm>("Rearm").Method("AllowHittingAgain",
                                                        &Rearm::AllowHittingAgain);
    std::filesystem::create_directories(data_.path() / "animations");
    Content::SetRoot(data_.path());
    // Clips cached by an earlier test would otherwise stand in for the files written next.
    AnimationClip::ClearCache();
    // Turns the child "WL" by -90 degrees over half a second, with the event exactly on the last
    // key.
    Write("swing", R"({"length": 0.5, "curves": [
        {"path": "WL", "property": "rotation", "keys": [[0, [0,0,0]], [0.5, [0,0,-90]]]}],
        "events": [{"time": 0.5, "method": "AllowHittingAgain"}]})");
    // An empty path targets the animator's own object, which rises 2 units per one-second lap.
    Write("spin", R"({"length": 1, "loop": true, "curves": [
        {"path": "", "property": "position", "keys": [[0, [0,0,0]], [1, [0,2,0]]]}],
        "events": [{"time": 0, "method": "AllowHittingAgain"}]})");
    Write("broken", R"({"length": 1, "curves": [{"path": "", "property": "colour", "keys": []}]})");

    root = GameObject::Create("weapons");
    wl = GameObject::Create("WL", root->transform());
    wl->transform()->SetLocalPosition({1, 0, 0});
    animator = root->AddComponent<Animator>();
    // Pairs a state name with a clip file name; the tests play the first, and the second is looked
    // up under animations/.
    animator->states = {{"hit", "swing"}, {"idle", "spin"}, {"bad", "broken"}};
    rearm = root->AddComponent<Rearm>();
  }
  void Write(const std::string& name, const std::string& text) {
    // The stream is a temporary, so the file is flushed and closed by the end of this statement,
    // before anything can load it.
    std::ofstream(data_.path() / "animations" / (name + ".json")) << text;
  }
  GameObject* root;
  GameObject* wl;
  Animator* animator;
  Rearm* rearm;
};

TEST_F(AnimatorTest, PlaysHoldsLastPoseFiresEventAndStopRestoresRest) {
  animator->Play("hit");
  Seconds(0.25f);
  // Half of the 0.5 s clip gives -45 degrees, read back as 315. The 2 degree tolerance leaves room
  // for the frame step.
  EXPECT_NEAR(wl->transform()->localEulerAngles().z, 315, 2.0f);  // halfway to -90
  EXPECT_EQ(rearm->calls, 0);
  // Brings the total to 0.75 s, past the clip's end, so the pose must hold at -90 (270) and the
  // event must have fired once.
  Seconds(0.5f);
  EXPECT_NEAR(wl->transform()->localEulerAngles().z, 270, 0.1f);
  EXPECT_EQ(rearm->calls, 1);
  EXPECT_FALSE(animator->isPlaying());
  animator->StopPlayback();
  // A w of 1 means no rotation: the child is back at the rest pose it had before Play.
  EXPECT_NEAR(wl->transform()->localRotation().w, 1.0f, 1e-5f);
  EXPECT_EQ(wl->transform()->localPosition(), Vector3(1, 0, 0));
}

TEST_F(AnimatorTest, LoopWrapsAndFiresStartEventEachLap) {
  animator->Play("idle");
  Seconds(2.5f);
  // After 2.5 s the third lap is half done, so y is half of 2.
  EXPECT_NEAR(root->transform()->localPosition().y, 1.0f, 0.1f);
  EXPECT_EQ(rearm->calls, 2);  // laps starting at 1 s and 2 s
}

TEST_F(AnimatorTest, UnknownStateAndBrokenClipAreLoggedNotFatal) {
  animator->Play("nope");
  animator->Play("bad");
  Frames(2);
  EXPECT_FALSE(animator->isPlaying());
  EXPECT_TRUE(log_.Contains("no state \"nope\""));
  // The message carries the file and the JSON path of the offending value, here the unsupported
  // "colour".
  EXPECT_TRUE(log_.Contains("broken.json: /curves/0/property"));
}

TEST_F(AnimatorTest, LookAtConstraintFacesWeightedSources) {
  auto* bar = GameObject::Create("bar");
  auto* a = GameObject::Create("a");
  auto* b = GameObject::Create("b");
  a->transform()->SetPosition({10, 0, 0});
  b->transform()->SetPosition({0, 0, 10});
  auto* look = bar->AddComponent<LookAtConstraint>();
  look->AddSource({a->transform(), 1});
  look->RemoveSource(3);  // out of range: logged, nothing removed
  EXPECT_EQ(look->sourceCount(), 1);
  Frames(1);
  // The bar stands at the origin and its only source lies along +x, so forward must be +x.
  EXPECT_TRUE(Vector3::Approximately(bar->transform()->forward(), Vector3::right()));
  look->AddSource({b->transform(), 1});
  Frames(1);
  // Equal weights average the sources (10, 0, 0) and (0, 0, 10) to (5, 0, 5), which lies along the
  // diagonal.
  EXPECT_TRUE(Vector3::Approximately(bar->transform()->forward(),
                                     Vector3(1, 0, 1).normalized(), 1e-3f));
}

// Parallel, a bar turns the way its source looks wherever it stands: bars at the corners of a
// camera's picture lie in the picture plane, as level as one in the middle, rather than each
// aimed at the camera and tilted by the perspective.
TEST_F(AnimatorTest, AParallelConstraintTurnsTheWayItsSourceLooksWhereverItStands) {
  auto* camera = GameObject::Create("camera");
  camera->transform()->SetPosition({0, 12.5f, -14.5f});
  camera->transform()->SetRotation(Quaternion::Euler(52, 0, 0));
  for (Vector3 at : {Vector3{0, 1, 0}, Vector3{-18, 1, -10}, Vector3{18, 1, 11}}) {
    auto* bar = GameObject::Create("bar");
    bar->transform()->SetPosition(at);
    auto* look = bar->AddComponent<LookAtConstraint>();
    look->AddSource({camera->transform(), 1});
    look->faceAway = true;
    look->parallel = true;
    Frames(1);
    EXPECT_LT(Quaternion::Angle(bar->transform()->rotation(), camera->transform()->rotation()),
              0.1f)
        << at.x;
    look->parallel = false;  // aimed at the camera instead: turned away from its view
    Frames(1);
    // For the bar at (0, 1, 0), the line from the camera drops 11.5 over 14.5, a pitch of about 38
    // degrees against the camera's 52, so the two differ by roughly 14.
    EXPECT_GT(Quaternion::Angle(bar->transform()->rotation(), camera->transform()->rotation()),
              10.0f)
        << at.x;
  }
}

}  // namespace
}  // namespace ra
