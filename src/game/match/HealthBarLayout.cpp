#include "game/match/HealthBarLayout.h"

#include <algorithm>
#include <cmath>

#include "game/match/GameplayManager.h"
#include "game/robot/RobotController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Time.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"

namespace ra::game {

namespace {

// One bar as the camera sees it this frame: its home's screen centre and its half-size, in
// pixels, and how many pixels one metre of lift moves it up the screen.
struct OnScreen {
  GameObject* panel;
  Vector3 home;  // world
  Vector2 centre, half;
  float pixelsPerMetre;
  float y = 0;  // the centre's height once laid out
};

}  // namespace

HealthBarLayout::Bar& HealthBarLayout::Remember(GameObject* panel) {
  for (Bar& b : bars_)
    if (b.panel.get() == panel) return b;
  bars_.push_back({Ref<GameObject>(panel), panel->transform()->localPosition(), 0});
  return bars_.back();
}

void HealthBarLayout::LateUpdate() {
  // Bars of robots that are gone are forgotten; their panels went with them.
  std::erase_if(bars_, [](const Bar& b) { return !b.panel; });
  GameplayManager* match = GameplayManager::instance.get();
  const Camera* camera = Camera::main();
  if (!match || !camera) return;

  std::vector<Ref<GameObject>> robots = match->GeneratedAI;
  robots.push_back(match->GeneratedRobot);
  robots.push_back(match->OtherPlayerGeneratedRobot);
  const Vector3 up = camera->transform()->up();
  const Vector3 right = camera->transform()->right();
  std::vector<OnScreen> shown;
  for (const Ref<GameObject>& robot : robots) {
    GameObject* root = robot.get();
    auto* controller =
        root && root->activeInHierarchy() ? root->GetComponent<RobotController>() : nullptr;
    GameObject* panel = controller ? controller->Healthpanel.get() : nullptr;
    auto* rect = panel ? panel->GetComponent<RectTransform>() : nullptr;
    if (!rect) continue;
    const Bar& bar = Remember(panel);
    const Vector3 home = root->transform()->TransformPoint(bar.home);
    const Vector3 centre = camera->WorldToScreenPoint(home);
    if (centre.z <= 0) continue;  // behind the camera
    const Vector3 scale = panel->transform()->lossyScale();
    // A bar is the root of its own world-space canvas: its rect is its sizeDelta.
    const Vector2 size = rect->sizeDelta;
    const Vector3 edgeX = camera->WorldToScreenPoint(home + right * (size.x * scale.x * 0.5f));
    const Vector3 edgeY = camera->WorldToScreenPoint(home + up * (size.y * scale.y * 0.5f));
    const float perMetre = camera->WorldToScreenPoint(home + Vector3::up()).y - centre.y;
    if (perMetre <= 0) continue;  // looking straight down: lifting would not separate them
    shown.push_back({panel,
                     home,
                     {centre.x, centre.y},
                     {std::fabs(edgeX.x - centre.x), std::fabs(edgeY.y - centre.y)},
                     perMetre});
  }

  // Lowest on the screen first; each later bar rises over those placed before it. Every rise
  // lands above a placed bar, so a bar moves at most once per bar placed.
  std::sort(shown.begin(), shown.end(),
            [](const OnScreen& a, const OnScreen& b) { return a.centre.y < b.centre.y; });
  for (size_t i = 0; i < shown.size(); ++i) {
    OnScreen& s = shown[i];
    s.y = s.centre.y;
    for (size_t moves = 0; moves <= i; ++moves) {
      bool clear = true;
      for (size_t j = 0; j < i; ++j) {
        const OnScreen& p = shown[j];
        if (std::fabs(s.centre.x - p.centre.x) < s.half.x + p.half.x &&
            std::fabs(s.y - p.y) < s.half.y + p.half.y + gap) {
          s.y = p.y + p.half.y + s.half.y + gap;
          clear = false;
        }
      }
      if (clear) break;
    }
    Bar& bar = Remember(s.panel);
    const float target = (s.y - s.centre.y) / s.pixelsPerMetre;
    bar.lift = Mathf::MoveTowards(bar.lift, target, easeSpeed * Time::deltaTime());
    s.panel->transform()->SetPosition(s.home + Vector3(0, bar.lift, 0));
  }
}

}  // namespace ra::game
