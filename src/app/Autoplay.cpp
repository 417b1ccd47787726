#include "app/Autoplay.h"

#include <cmath>
#include <limits>
#include <memory>

#include "game/levels/LevelManager.h"
#include "game/match/GameplayManager.h"
#include "game/match/InputManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiLayout.h"

namespace ra::app {

namespace {

using game::GameplayManager;
using game::InputManager;
using game::LevelManager;

// The controls the bot presses, in order of preference: the result panel's, then the menu's.
constexpr std::string_view kControls[] = {
    "MatchCanvas/ResultPanel/SingleResult/NextLevel",
    "MatchCanvas/ResultPanel/SingleResult/Retry",
    "MatchCanvas/Menu/PlayButton",
};

Transform* FindPath(std::string_view path) {
  const std::size_t slash = path.find('/');
  const std::string_view rootName = path.substr(0, slash);
  for (GameObject* root : Engine::Current().roots()) {
    if (root->name != rootName || !root->activeInHierarchy()) continue;
    if (slash == std::string_view::npos) return root->transform();
    if (Transform* t = root->transform()->Find(path.substr(slash + 1))) return t;
  }
  return nullptr;
}

}  // namespace

bool ScreenRect(const RectTransform& rt, Vector2& centre, Vector2& half) {
  const Rect r = rt.rect();
  Vector2 lo, hi;
  if (!UiLayout::LocalToScreenPoint(rt, {r.xMin(), r.yMin()}, lo) ||
      !UiLayout::LocalToScreenPoint(rt, {r.xMax(), r.yMax()}, hi))
    return false;
  centre = (lo + hi) * 0.5f;
  half = {std::fabs(hi.x - lo.x) * 0.5f, std::fabs(hi.y - lo.y) * 0.5f};
  return half.x > 0 && half.y > 0;
}

Autoplay& Autoplay::Install(Engine& engine) {
  if (Autoplay* bot = engine.GetSystem<Autoplay>()) return *bot;
  return *engine.AddSystem(std::make_unique<Autoplay>());
}

void Autoplay::Release(InputScript& script) {
  if (hold_ != Hold::None) script.PointerUp();
  hold_ = Hold::None;
}

bool Autoplay::PressShownControl(InputScript& script) {
  for (std::string_view path : kControls) {
    Transform* t = FindPath(path);
    if (!t || !t->gameObject()->activeInHierarchy()) continue;
    Button* button = t->gameObject()->GetComponent<Button>();
    RectTransform* rect = t->gameObject()->GetComponent<RectTransform>();
    Vector2 centre, half;
    if (!button || !button->IsInteractable() || !rect || !ScreenRect(*rect, centre, half)) continue;
    Release(script);
    script.PointerDown(centre);
    pressing_ = true;
    pressedAt_ = centre;
    return true;
  }
  return false;
}

void Autoplay::Steer(InputScript& script) {
  GameplayManager* match = GameplayManager::instance.get();
  Joystick* stick = match ? match->myJoystick.get() : nullptr;
  if (!stick || !stick->isActiveAndEnabled()) return;

  const Vector3 me = match->GeneratedRobot->transform()->position();
  Vector3 nearest;
  float best = std::numeric_limits<float>::max();
  for (const Ref<GameObject>& cpu : match->GeneratedAI) {
    if (!cpu || !cpu->activeSelf()) continue;
    const Vector3 d = cpu->transform()->position() - me;
    if (d.sqrMagnitude() < best) {
      best = d.sqrMagnitude();
      nearest = d;
    }
  }
  if (best == std::numeric_limits<float>::max()) return;
  // The joystick's up is the arena's +z. A hard turn on the player's grippy tyres scrubs the
  // robot nearly to a halt, so, like a player who has learnt that, the bot turns gradually:
  // it holds the stick at most kMaxTurn degrees off the way the robot faces.
  const Vector3 facing = match->GeneratedRobot->transform()->forward();
  const float yaw = std::atan2(facing.x, facing.z);
  float turn = std::atan2(nearest.x, nearest.z) - yaw;
  turn = std::remainder(turn, 2 * Mathf::PI);
  const float limit = kMaxTurn * Mathf::Deg2Rad;
  turn = Mathf::Clamp(turn, -limit, limit);
  Vector2 heading{std::sin(yaw + turn), std::cos(yaw + turn)};
  // The robot drives only while the stick leans up or down at all.
  if (std::fabs(heading.y) < kMinLean) heading.y = heading.y < 0 ? -kMinLean : kMinLean;
  heading = heading.normalized();
  const Vector2 at = stick->ScreenPoint(heading * kStickReach);
  if (hold_ != Hold::Joystick) {
    Release(script);
    script.PointerDown(stick->ScreenPoint({0, 0}));
    hold_ = Hold::Joystick;
    return;
  }
  script.PointerMove(at);
}

void Autoplay::Draw(InputScript& script) {
  InputManager* box = InputManager::instance.get();
  RectTransform* rect =
      box && box->DrawingArea ? box->DrawingArea->GetComponent<RectTransform>() : nullptr;
  Vector2 centre, half;
  if (!rect || !ScreenRect(*rect, centre, half)) {
    nextStroke_ = Time::time() + kStrokeEvery;
    return;
  }
  constexpr int kFrames = 12;
  if (strokeStep_ == 0) {
    Release(script);
    // A bent line from one side of the box to the other, somewhere inside it.
    strokeFrom_ = centre + Vector2{-half.x * 0.7f, Random::Range(-0.6f, 0.6f) * half.y};
    strokeTo_ = centre + Vector2{half.x * 0.7f, Random::Range(-0.6f, 0.6f) * half.y};
    strokeBend_ = Vector2{0, Random::Range(-0.5f, 0.5f) * half.y};
    script.PointerDown(strokeFrom_);
    hold_ = Hold::Stroke;
  } else if (strokeStep_ <= kFrames) {
    const float t = static_cast<float>(strokeStep_) / kFrames;
    script.PointerMove(strokeFrom_ + (strokeTo_ - strokeFrom_) * t +
                       strokeBend_ * (4 * t * (1 - t)));
  } else {
    Release(script);
    strokeStep_ = 0;
    nextStroke_ = Time::time() + kStrokeEvery;
    return;
  }
  ++strokeStep_;
}

void Autoplay::BeginFrame() {
  InputSystem* input = InputSystem::Current();
  if (!input) return;
  InputScript& script = input->script();
  if (!script.done()) return;  // last frame's input has not been played yet

  if (pressing_) {
    script.PointerUp(pressedAt_);
    pressing_ = false;
    nextPress_ = Time::time() + kAfterPress;
    return;
  }
  if (hold_ != Hold::Stroke && Time::time() >= nextPress_ && PressShownControl(script)) return;

  GameplayManager* match = GameplayManager::instance.get();
  LevelManager* levels = LevelManager::instance.get();
  const bool fighting = match && match->isGameStarted && match->GeneratedRobot &&
                        match->GeneratedRobot->activeSelf() && !(levels && levels->isLevelFailed);
  if (!fighting) {
    if (hold_ != Hold::Stroke) Release(script);
    nextStroke_ = std::max(nextStroke_, static_cast<double>(Time::time()) + 1.0);
    if (hold_ == Hold::Stroke) Draw(script);
    return;
  }
  if (hold_ == Hold::Stroke || Time::time() >= nextStroke_)
    Draw(script);
  else
    Steer(script);
}

}  // namespace ra::app
