// The menus' and arenas' small behaviours: the sinking gates, the play button's rings and the
// spinner.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "game/GameFixture.h"
#include "game/behaviours/BaseScript.h"
#include "game/behaviours/PlayButtonEffect.h"
#include "game/behaviours/PlayButtonScript.h"
#include "game/behaviours/Rotation.h"
#include "platform/content/Content.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Quaternion.h"
#include "platform/engine/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "support/TempDir.h"

namespace ra::game {
namespace {

class ShellBehavioursTest : public test::GameFixture {
 protected:
  static constexpr float kStep = 0.02f;  // one physics step per frame

  // An arena's two gates, the right one tilted so its own down is not the world's.
  void MakeGates() {
    left_ = GameObject::Create("LeftGate");
    left_->transform()->SetPosition({-20, 4.5f, 0});
    right_ = GameObject::Create("RightGate");
    right_->transform()->SetPosition({20, 4.5f, 0});
    right_->transform()->SetRotation(Quaternion::Euler(0, 0, 30));
    gates_ = Make<BaseScript>("Arena", [&](BaseScript& b) {
      b.leftDoor = left_;
      b.RightDoor = right_;
    });
  }

  GameObject* left_ = nullptr;
  GameObject* right_ = nullptr;
  BaseScript* gates_ = nullptr;
};

TEST_F(ShellBehavioursTest, AnOpenedGateSinksThreeUnitsAlongItsOwnDownAxisAndStays) {
  struct Case {
    BaseScript::DOOR door;
    bool leftMoves, rightMoves;
  };
  for (const Case& c :
       {Case{BaseScript::DOOR::LEFT, true, false}, Case{BaseScript::DOOR::RIGHT, false, true},
        Case{BaseScript::DOOR::TOP, false, false}, Case{BaseScript::DOOR::BOTTOM, false, false}}) {
    SCOPED_TRACE(static_cast<int>(c.door));
    MakeGates();
    const Vector3 leftAt = left_->transform()->position(),
                  rightAt = right_->transform()->position();
    const Vector3 rightDown = -right_->transform()->up();
    gates_->openTheDoor(c.door);
    Frames(60, kStep);
    // Still on the way after 60 steps: it moves 0.02 a step.
    if (c.leftMoves) {
      EXPECT_NEAR(left_->transform()->position().y, leftAt.y - 1.2f, 1e-3f);
    }
    Frames(140, kStep);
    const Vector3 leftMoved = left_->transform()->position() - leftAt;
    const Vector3 rightMoved = right_->transform()->position() - rightAt;
    if (c.leftMoves) {
      EXPECT_NEAR(leftMoved.y, -3, 0.021f);
      EXPECT_NEAR(leftMoved.x, 0, 1e-4f);
    } else {
      EXPECT_EQ(leftMoved.magnitude(), 0);
    }
    if (c.rightMoves) {
      // Along its tilted down axis until its height has dropped by 3.
      EXPECT_NEAR(rightMoved.y, -3, 0.021f);
      EXPECT_GT(Vector3::Dot(rightMoved.normalized(), rightDown), 0.9999f);
    } else {
      EXPECT_EQ(rightMoved.magnitude(), 0);
    }
    Frames(50, kStep);
    EXPECT_EQ((left_->transform()->position() - leftAt - leftMoved).magnitude(), 0) << "it stays";
    for (GameObject* g : {left_, right_, gates_->gameObject()}) Destroy(g);
    Frames(1, kStep);
  }
}

class PlayRingsTest : public test::GameFixture {
 protected:
  PlayRingsTest() {
    std::filesystem::create_directories(content_.path() / "prefabs");
    std::ofstream(content_.path() / "prefabs" / "Ring.json") << R"({"name": "Ring",
      "components": [{"type": "RectTransform"}, {"type": "Image"},
                     {"type": "PlayButtonEffect"}]})";
    Content::SetRoot(content_.path());
  }
  ~PlayRingsTest() override { Content::SetRoot(previous_); }

  int Rings(GameObject* button) const {
    int n = 0;
    for (Transform* t : button->transform()->children())
      if (!t->gameObject()->destroying()) ++n;
    return n;
  }

  ra::test::TempDir content_{"ra-content"};
  std::filesystem::path previous_ = Content::root();
};

TEST_F(PlayRingsTest, ARingEveryQuarterSecondOfRealTimeThatGrowsFadesAndGoesAfter100Frames) {
  auto* button = Make<PlayButtonScript>(
      "PlayButton", [](PlayButtonScript& p) { p.PlayButtonEffect = Prefab::Load("Ring"); });
  GameObject* g = button->gameObject();
  ASSERT_EQ(Rings(g), 1) << "one at once";
  GameObject* first = g->transform()->GetChild(0)->gameObject();
  // Taken while the ring lives: a handle made from a deleted object would read freed memory.
  const Ref<GameObject> firstRef(first);
  const Vector3 scale = first->transform()->localScale();

  // Paused game time does not pause the rings.
  Time::SetTimeScale(0);
  Frames(62);  // a second of real time and a little: four more
  EXPECT_EQ(Rings(g), 5);
  Time::SetTimeScale(1);
  Frames(37);  // the first ring's 99th frame
  ASSERT_FALSE(first->destroying());
  EXPECT_NEAR(first->transform()->localScale().x, scale.x + 0.495f, 1e-4f);
  EXPECT_NEAR(first->GetComponent<Image>()->color.a, 0.01f, 1e-4f);
  Frames(1);
  EXPECT_FALSE(firstRef) << "gone at alpha 0";

  // Disabled and enabled again: one routine, not two.
  button->SetEnabled(false);
  Frames(120);  // the old rings fade out, none are added
  EXPECT_EQ(Rings(g), 0);
  button->SetEnabled(true);
  button->SetEnabled(false);
  button->SetEnabled(true);
  Frames(50);
  EXPECT_EQ(Rings(g), 5) << "a ring at each start, then one every 0.25 s";
}

TEST_F(ShellBehavioursTest, TheSpinnerTurnsAboutItsOwnZBySpeedDegreesPerSecond) {
  auto* spinner = Make<Rotation>("Spinner", [](Rotation& r) { r.speed = 90; });
  spinner->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
  Frames(30);  // half a second
  EXPECT_NEAR(spinner->transform()->localEulerAngles().z, 45, 0.05f);
  EXPECT_NEAR(spinner->transform()->localEulerAngles().y, 90, 0.05f);
}

}  // namespace
}  // namespace ra::game
