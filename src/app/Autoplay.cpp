#include "app/Autoplay.h"

#include <cmath>
#include <limits>
#include <memory>

#include "app/ArenaGround.h"
#include "game/levels/LevelManager.h"
#include "game/match/GameplayManager.h"
#include "game/match/InputManager.h"
#include "game/net/PhotonConnect.h"
#include "game/robot/RobotController.h"
#include "game/state/GameManager.h"
#include "game/state/SavedProgress.h"
#include "game/state/Wallet.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Random.h"
#include "platform/engine/Strings.h"
#include "platform/engine/Time.h"
#include "platform/input/InputSystem.h"
#include "platform/network/NetworkClient.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiLayout.h"

namespace ra::app {

namespace {

using game::GameManager;
using game::GameplayManager;
using game::InputManager;
using game::LevelManager;
using game::PartKind;
namespace SavedProgress = game::SavedProgress;
namespace Wallet = game::Wallet;

// The shapes a stroke can take (see StrokePoint).
constexpr int kShapes = 5;

// One part the shop sells, as the bot weighs it.
struct Offer {
  PartKind kind;
  int index;
  int price;
  bool free;
  float worth;
};

// The controls the bot presses, in order of preference: the result panel's, then the menu's.
constexpr std::string_view kControls[] = {
    "MatchCanvas/ResultPanel/SingleResult/NextLevel",
    "MatchCanvas/ResultPanel/SingleResult/Retry",
    "MatchCanvas/Menu/PlayButton",
};

}  // namespace

Autoplay& Autoplay::Install(Engine& engine) {
  if (Autoplay* bot = engine.GetSystem<Autoplay>()) return *bot;
  return *engine.AddSystem(std::make_unique<Autoplay>());
}

bool Autoplay::Release(InputScript& script) {
  const bool held = hold_ != Hold::None;
  if (held) script.PointerUp();
  hold_ = Hold::None;
  return held;
}

void Autoplay::Shop() {
  GameManager* state = GameManager::_instance.get();
  if (!state) return;
  // Higher catalogue numbers are the stronger parts; what each is worth to the bot is the
  // number it improves: a body's health, a weapon's damage, the wheels' drive.
  std::vector<Offer> offers;
  for (const auto& b : state->AllBodies)
    offers.push_back(
        {PartKind::Body, b.index, b.price, b.isFreeItem, static_cast<float>(b.BodyHealth)});
  for (const auto& w : state->AllWeapons)
    offers.push_back({PartKind::Weapon, w.index, w.price, w.isFreeItem,
                      static_cast<float>(w.Damage * (w.isFlameThrower ? kFlameWorth : 1))});
  for (const auto& w : state->AllWheels)
    offers.push_back(
        {PartKind::Wheels, w.index, w.price, w.isFreeItem, static_cast<float>(w.speed)});
  auto owned = [](const Offer& o) { return o.free || SavedProgress::Unlocked(o.kind, o.index); };
  auto worthOfSelected = [&offers](PartKind kind) {
    const int selected = SavedProgress::Selected(kind);
    for (const Offer& o : offers)
      if (o.kind == kind && o.index == selected) return o.worth;
    return 0.0f;
  };
  for (;;) {
    // The best affordable upgrade: the largest gain over the part in use, cheaper on a tie.
    const Offer* best = nullptr;
    float bestGain = 1;
    const int balance = Wallet::Balance();
    for (const Offer& o : offers) {
      const bool mine = owned(o);
      if (!mine && o.price > balance) continue;
      const float current = worthOfSelected(o.kind);
      const float gain = current > 0 ? o.worth / current : o.worth > 0 ? 2.0f : 0.0f;
      if (gain > bestGain || (best && gain == bestGain && o.price < best->price)) {
        best = &o;
        bestGain = gain;
      }
    }
    if (!best) return;
    if (!owned(*best)) {
      Wallet::Add(-best->price);
      SavedProgress::SetUnlocked(best->kind, best->index);
    }
    SavedProgress::SetSelected(best->kind, best->index);
  }
}

void Autoplay::PlayOnline(Online mode, std::string code) {
  online_ = mode;
  code_ = std::move(code);
}

void Autoplay::DriveOnly(float seconds) { driveFor_ = seconds; }

namespace {

// Where `g` shows on the screen: its rect's centre and half-size in pixels (where a press hits
// it, how far it reaches); false when it is gone, hidden, no UI element or nowhere on screen.
bool ShownRect(GameObject* g, Vector2& centre, Vector2& half) {
  RectTransform* rect = g ? g->GetComponent<RectTransform>() : nullptr;
  return rect && g->activeInHierarchy() && UiLayout::ScreenRect(*rect, centre, half);
}

}  // namespace

bool Autoplay::PressControl(InputScript& script, std::string_view path) {
  GameObject* shown = GameObject::Find(path);  // active objects only
  // A button or a text field.
  Selectable* control = shown ? shown->GetComponent<Selectable>() : nullptr;
  Vector2 centre, half;
  if (!control || !control->IsInteractable() || !ShownRect(shown, centre, half)) return false;
  if (Release(script)) return true;  // the press comes next frame
  Press(script, centre, kAfterPress);
  return true;
}

bool Autoplay::PressShownControl(InputScript& script) {
  if (online_ != Online::None) return PressOnlineControl(script);
  for (std::string_view path : kControls) {
    GameObject* shown = GameObject::Find(path);  // active objects only
    Button* button = shown ? shown->GetComponent<Button>() : nullptr;
    if (!button || !button->IsInteractable()) continue;
    // Between games, before the next one is built from the saved selections.
    if (!idle_) Shop();
    if (PressControl(script, path)) return true;
  }
  return false;
}

bool Autoplay::PressOnlineControl(InputScript& script) {
  if (quitAt_ > 0) {
    if (Time::time() >= quitAt_) Application::Quit();
    return false;
  }
  // A round's result: a rematch, kRematches times, then, once the last has been played out,
  // the leave.
  const char* shown = nullptr;
  for (const char* view : {"MatchCanvas/ResultPanel/WinView", "MatchCanvas/ResultPanel/LoseView"})
    if (GameObject::Find(view)) shown = view;
  if (!shown) rematchesPlayed_ = rematchesAsked_;  // the restart hid the result
  if (shown) {
    const std::string view = shown;
    if (rematchesAsked_ == rematchesPlayed_ && rematchesPlayed_ < kRematches) {
      if (!PressControl(script, view + "/Rematch")) return false;
      if (pressing_) ++rematchesAsked_;  // not yet when the joystick had to be let go first
      return true;
    }
    if (rematchesAsked_ > rematchesPlayed_) return false;  // waiting for the other's answer
    if (!PressControl(script, view + "/Leave")) return false;
    if (pressing_) {
      Debug::Log("Autoplay: left the room after the rematches");
      quitAt_ = Time::time() + 2.0;
    }
    return true;
  }
  // A room server lost on the way into a room or during the match: once the connection is
  // back, a player asks again (which the room directory sends to a server that is up).
  if (roomAsked_) {
    const game::PhotonConnect* room = game::PhotonConnect::_instance.get();
    if (room && room->connectionLost()) roomLost_ = true;
    NetworkClient* net = NetworkClient::Find();
    if (roomLost_ && room && !room->connectionLost() && net && net->IsConnected()) {
      Debug::Log("Autoplay: the room server was lost, asking for a room again");
      roomAsked_ = roomLost_ = false;
      if (online_ == Online::Create) codeTyped_ = false;
    }
  }
  if (roomAsked_) {
    // The creator's code, for whoever is to join (a friend reads it off the screen).
    if (online_ == Online::Create && !codeTyped_)
      if (GameObject* label = GameObject::Find("MatchCanvas/Online/RoomID"))
        if (Text* text = label->GetComponent<Text>(); text && !text->text.empty()) {
          Debug::Log("Autoplay: created the private room, " + text->text);
          codeTyped_ = true;
        }
    return false;
  }
  // Rooms are asked for once the room service is reached, as a player waits for the menu's
  // online button to turn usable.
  NetworkClient* net = NetworkClient::Find();
  if (!net || !net->IsConnected()) return false;
  switch (online_) {
    case Online::Random:
      if (!PressControl(script, "MatchCanvas/Online/Buttons/Random")) return false;
      roomAsked_ = pressing_;
      return true;
    case Online::Create:
      if (!PressControl(script, "MatchCanvas/Online/Buttons/Private")) return false;
      roomAsked_ = pressing_;
      return true;
    case Online::Join: {
      // The menu's join button, the code typed into the panel's field, then its join button.
      GameObject* field = GameObject::Find("MatchCanvas/Online/JoinPanel/Code");
      if (!field) return PressControl(script, "MatchCanvas/Online/Buttons/Join");
      if (!fieldPressed_) {
        if (!PressControl(script, "MatchCanvas/Online/JoinPanel/Code")) return false;
        fieldPressed_ = pressing_;
        return true;
      }
      if (!codeTyped_) {
        script.Type(code_);  // into the field the tap focused
        codeTyped_ = true;
        return true;
      }
      if (!PressControl(script, "MatchCanvas/Online/JoinPanel/JoinButton")) return false;
      roomAsked_ = pressing_;
      return true;
    }
    case Online::None:
      break;
  }
  return false;
}

void Autoplay::Press(InputScript& script, Vector2 at, float answer) {
  script.PointerDown(at);
  pressing_ = true;
  pressedAt_ = at;
  answer_ = answer;
}

bool Autoplay::VisitShop(InputScript& script) {
  Vector2 at, half;
  switch (shopVisit_) {
    case ShopVisit::NotYet:
      if (!ShownRect(GameObject::Find("MatchCanvas/Menu/GarageButton"), at, half)) return false;
      if (Release(script)) return true;
      shopVisit_ = ShopVisit::Open;
      break;
    case ShopVisit::Open: {
      GameManager* state = GameManager::_instance.get();
      if (!state) return false;
      // The cheapest locked part the balance affords, among the items the lists show.
      shopItem_ = nullptr;
      for (auto* list : {&state->allShopBodies, &state->allShopWeapons, &state->allShopWheels})
        for (const Ref<game::ShopItemSeam>& seam : *list) {
          auto* item = seam.As<game::BodyShopItem>().get();
          Vector2 centre, viewCentre, viewHalf;
          Transform* view = item ? item->transform()->parent() : nullptr;
          view = view ? view->parent() : nullptr;
          if (!item || item->isUnlocked || item->myPrice > Wallet::Balance() ||
              !ShownRect(item->gameObject(), centre, half) || !view ||
              !ShownRect(view->gameObject(), viewCentre, viewHalf) ||
              std::fabs(centre.y - viewCentre.y) > viewHalf.y)
            continue;
          if (!shopItem_ || item->myPrice < shopItem_->myPrice) shopItem_ = item;
        }
      shopVisit_ = shopItem_ ? ShopVisit::Bought : ShopVisit::Selected;
      if (!shopItem_) return VisitShop(script);  // nothing to buy: straight back
      ShownRect(shopItem_->gameObject(), at, half);
      break;
    }
    case ShopVisit::Bought:  // the second tap selects it
      if (!shopItem_ || !ShownRect(shopItem_->gameObject(), at, half)) {
        shopVisit_ = ShopVisit::Selected;
        return VisitShop(script);
      }
      shopVisit_ = ShopVisit::Selected;
      break;
    case ShopVisit::Selected:
      if (!ShownRect(GameObject::Find("Shop/ShopCanvas/Back"), at, half)) {
        shopVisit_ = ShopVisit::Done;
        return false;
      }
      shopVisit_ = ShopVisit::Done;
      break;
    case ShopVisit::Done:
      return false;
  }
  Press(script, at, kAfterShopTap);
  return true;
}

void Autoplay::Steer(InputScript& script) {
  GameplayManager* match = GameplayManager::instance.get();
  Joystick* stick = match ? match->myJoystick.get() : nullptr;
  if (!stick || !stick->isActiveAndEnabled()) return;

  const Vector3 me = match->GeneratedRobot->transform()->position();
  const bool online = match->myGameType != GameplayManager::GameType::SINGLEPLAYER;
  Vector3 nearest;
  float best = std::numeric_limits<float>::max();
  std::vector<Ref<GameObject>> enemies = match->GeneratedAI;
  if (online) enemies = {match->OtherPlayerGeneratedRobot};
  for (const Ref<GameObject>& enemy : enemies) {
    if (!enemy || !enemy->activeSelf()) continue;
    const Vector3 d = enemy->transform()->position() - me;
    if (d.sqrMagnitude() < best) {
      best = d.sqrMagnitude();
      nearest = d;
    }
  }
  if (best == std::numeric_limits<float>::max()) return;
  const Vector3 facing = match->GeneratedRobot->transform()->forward();
  // Online robots keep the default tyres, which slide instead of scrubbing (see below): the
  // bot turns as hard as the robot steers.
  float maxTurn = kMaxTurn;
  // While the robot backs off (see RobotController::kStuckTime) its steering is mirrored and
  // it moves slowly: the stick points the whole way round, so the nose swings round the most.
  const auto* own = match->GeneratedRobot->GetComponent<game::RobotController>();
  if (own && own->BackingOff()) maxTurn = 180;
  if (online) {
    nearest = OnlineHeading(*match, nearest, facing);
    maxTurn = 180;
  }
  // Like a player who minds the edges: when the way ahead leaves the floor or runs into a
  // hazard, head for the arena's middle instead of the enemy.
  // Scrubbing to a halt is better than going over, so the turn away is as hard as it gets.
  const ArenaGround ground = ArenaGround::Of(match->currentbase.get(), 0);
  if (!ground.Safe(me + facing * kLookAhead)) {
    const GroundRect& f = ground.floor;
    nearest = Vector3((f.minX + f.maxX) * 0.5f, me.y, (f.minZ + f.maxZ) * 0.5f) - me;
    maxTurn = 180;
  }
  // The joystick's up is the arena's +z. A hard turn on the player's grippy tyres scrubs the
  // robot nearly to a halt, so, like a player who has learnt that, the bot turns gradually:
  // it holds the stick at most kMaxTurn degrees off the way the robot faces.
  const float yaw = std::atan2(facing.x, facing.z);
  float turn = std::atan2(nearest.x, nearest.z) - yaw;
  turn = std::remainder(turn, 2 * Mathf::PI);
  const float limit = maxTurn * Mathf::Deg2Rad;
  turn = Mathf::Clamp(turn, -limit, limit);
  const Vector2 at = StickPoint(*stick, yaw + turn);
  if (hold_ != Hold::Joystick) {
    if (Release(script)) return;
    script.PointerDown(stick->ScreenPoint({0, 0}));
    hold_ = Hold::Joystick;
    return;
  }
  script.PointerMove(at);
}

Vector2 Autoplay::StickPoint(const Joystick& stick, float way) {
  Vector2 heading{std::sin(way), std::cos(way)};
  // The robot drives only while the stick leans up or down at all.
  if (std::fabs(heading.y) < kMinLean) heading.y = heading.y < 0 ? -kMinLean : kMinLean;
  return stick.ScreenPoint(heading.normalized() * kStickReach);
}

Vector3 Autoplay::OnlineHeading(const GameplayManager& match, Vector3 toOther, Vector3 facing) {
  // Pinned (against the other robot's side, a wall), the robot backs off on its own (see
  // RobotController::kStuckTime), its steering mirrored: the stick held across, away from the
  // other robot, swings its nose out of the clinch; then it chases again.
  const auto* own = match.GeneratedRobot->GetComponent<game::RobotController>();
  if (own && own->BackingOff()) {
    const Vector3 right = Vector3::Cross(Vector3::up(), facing);
    return Vector3::Dot(right, toOther) > 0 ? right * -1.0f : right;
  }
  const Rigidbody* body = match.GeneratedRobot->GetComponent<Rigidbody>();
  const float speed = body ? body->velocity().magnitude() : 0.0f;
  // Aim where the other robot will be when this one gets there, so that a robot crossing
  // ahead is met instead of chased round in circles.
  const Rigidbody* other = match.OtherPlayerGeneratedRobot->GetComponent<Rigidbody>();
  if (!other) return toOther;
  const float lead = std::min(toOther.magnitude() / std::max(speed, kMinClosingSpeed), kMaxLead);
  Vector3 ahead = toOther + other->velocity() * lead;
  ahead.y = 0;
  return ahead;
}

Vector2 Autoplay::StrokePoint(float t, Vector2 half) const {
  const Vector2 straight = strokeFrom_ + (strokeTo_ - strokeFrom_) * t;
  switch (strokeShape_) {
    case 0:  // a bent line from one side of the box to the other
      return straight + strokeBend_ * (4 * t * (1 - t));
    case 1: {  // a zigzag of two teeth
      const float tooth = std::fabs(std::fmod(t * 4, 2.0f) - 1) * 2 - 1;
      return straight + strokeBend_ * tooth;
    }
    case 2:  // a hook: down one side, then across the bottom
      return t < 0.5f
                 ? strokeCentre_ + Vector2{-half.x * 0.6f, half.y * (0.6f - 2.4f * t)}
                 : strokeCentre_ + Vector2{half.x * (-0.6f + 2.4f * (t - 0.5f)), -half.y * 0.6f};
    case 3: {  // an arch over the box's middle
      const float a = Mathf::PI * (1 - t);
      return strokeCentre_ + Vector2{std::cos(a) * half.x * 0.7f, std::sin(a) * half.y * 0.6f};
    }
    default:  // a wave of one and a half periods
      return straight + strokeBend_ * std::sin(t * 3 * Mathf::PI);
  }
}

void Autoplay::Draw(InputScript& script) {
  InputManager* box = InputManager::instance.get();
  RectTransform* rect =
      box && box->DrawingArea ? box->DrawingArea->GetComponent<RectTransform>() : nullptr;
  Vector2 centre, half;
  if (!rect || !UiLayout::ScreenRect(*rect, centre, half)) {
    nextStroke_ = Time::time() + kStrokeEvery;
    return;
  }
  if (strokeStep_ == 0) {
    // The joystick is let go a frame before the box is pressed.
    if (Release(script)) return;
    strokeShape_ = Random::autoplay().Range(0, kShapes);
    strokeCentre_ = centre;
    strokeFrom_ = centre + Vector2{-half.x * 0.7f, Random::autoplay().Range(-0.6f, 0.6f) * half.y};
    strokeTo_ = centre + Vector2{half.x * 0.7f, Random::autoplay().Range(-0.6f, 0.6f) * half.y};
    strokeBend_ = Vector2{0, Random::autoplay().Range(-0.5f, 0.5f) * half.y};
    script.PointerDown(StrokePoint(0, half));
    hold_ = Hold::Stroke;
  } else if (strokeStep_ <= kStrokeFrames) {
    script.PointerMove(StrokePoint(static_cast<float>(strokeStep_) / kStrokeFrames, half));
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
    nextPress_ = Time::time() + answer_;
    return;
  }
  if (hold_ != Hold::Stroke && Time::time() >= nextPress_ &&
      ((!idle_ && VisitShop(script)) || PressShownControl(script)))
    return;
  if (idle_) return;

  GameplayManager* match = GameplayManager::instance.get();
  LevelManager* levels = LevelManager::instance.get();
  const bool fighting = match && match->isGameStarted() && match->GeneratedRobot &&
                        match->GeneratedRobot->activeSelf() && !(levels && levels->isLevelFailed());
  if (!fighting) {
    if (hold_ != Hold::Stroke) Release(script);
    nextStroke_ = std::max(nextStroke_, static_cast<double>(Time::time()) + 1.0);
    if (hold_ == Hold::Stroke) Draw(script);
    return;
  }
  if (driveFor_ > 0) {
    Drive(script, *match);
    return;
  }
  if (hold_ == Hold::Stroke || Time::time() >= nextStroke_)
    Draw(script);
  else
    Steer(script);
}

void Autoplay::Drive(InputScript& script, const GameplayManager& match) {
  Joystick* stick = match.myJoystick.get();
  if (!stick || !stick->isActiveAndEnabled()) return;
  if (driveFrom_ < 0) driveFrom_ = Time::time();
  if (Time::time() - driveFrom_ >= driveFor_) {
    if (Release(script)) Debug::Log("Autoplay: let go of the joystick after the drive");
    return;
  }
  // A press can miss: in the frame the robots are built the stick may not be laid out yet.
  // The press lands a frame after it is scripted; one that has not taken kAfterShopTap later
  // is let go and made again.
  if (hold_ == Hold::Joystick && !stick->pressed() &&
      Time::time() >= stickPressedAt_ + kAfterShopTap) {
    Release(script);
    return;
  }
  if (hold_ != Hold::Joystick) {
    script.PointerDown(stick->ScreenPoint({0, 0}));
    hold_ = Hold::Joystick;
    stickPressedAt_ = Time::time();
    return;
  }
  // A steady turn to the right: the robot drives a circle round its start.
  const Vector3 facing = match.GeneratedRobot->transform()->forward();
  script.PointerMove(
      StickPoint(*stick, std::atan2(facing.x, facing.z) + kDriveTurn * Mathf::Deg2Rad));
}

}  // namespace ra::app
