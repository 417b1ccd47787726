// RobotController, set-up: type, stats, vehicle, grip, rematch reset and the stage events.

#include "game/robot/RobotController.h"

#include <string>

#include "game/seams/LevelEvents.h"
#include "game/seams/MatchEvents.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Random.h"
#include "platform/engine/Strings.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace ra::game {

namespace {

// A part of the health bar by name, inactive parts too; null when the bar lacks it.
template <class T>
T* PanelPart(GameObject* panel, std::string_view name) {
  GameObject* part = panel ? FindDeepChild(panel->transform(), name) : nullptr;
  return part ? part->GetComponent<T>() : nullptr;
}

}  // namespace

// Tied to the active state: DestroyRobot deactivates the robot, which unsubscribes it, and
// ResetToDefault subscribes it again by activating it. Both "cleared" events lead to the same
// handler.
void RobotController::OnEnable() {
  MatchEvents::OnStageCleared.Add(this, &RobotController::StageClear);
  LevelEvents::OnLevelCleared.Add(this, &RobotController::StageClear);
  MatchEvents::OnStageStarted.Add(this, &RobotController::StageStarted);
}

void RobotController::OnDisable() {
  // A robot put away mid-flash (destroyed, to come back at a rematch) keeps its own colours.
  CancelInvoke(&RobotController::EndFlash);
  EndFlash();
  MatchEvents::OnStageCleared.Remove(this, &RobotController::StageClear);
  LevelEvents::OnLevelCleared.Remove(this, &RobotController::StageClear);
  MatchEvents::OnStageStarted.Remove(this, &RobotController::StageStarted);
}

void RobotController::Start() {
  // The marker's offset within the body part is used as an offset from the root. The two agree
  // because the builder places the body at the root's origin.
  if (Rigidbody* body = myBody.get(); body && centerofMass)
    body->SetCenterOfMass(centerofMass->localPosition());
  // Taken here and not during the build, so that ResetToDefault restores what the caller finally
  // set: 200 health raised by ImproveHealth(1.5) restarts at 300.
  startPos = transform()->position();
  startingHealth = health;
}

void RobotController::SetControllerType(RobotControllerType _myType) {
  myType = _myType;
  if (myType == RobotControllerType::PLAYER) return;
  // The player's own robot is the one with the marker and its parts' own colours: the others
  // (the computer robots, the other player's copy online) carry no marker and a tint of
  // their own, so the same body never looks like the player's.
  if (Transform* indicator = myParts.indicator.get())
    if (auto* renderer = indicator->GetComponent<MeshRenderer>()) renderer->SetEnabled(false);
  Tint(myType == RobotControllerType::CPU ? kComputerTint : kOpponentTint);
  if (myType != RobotControllerType::CPU) return;
  transform()->SetRotation(
      Quaternion::Euler(0, static_cast<float>(Random::gameplay().Range(0, 360)), 0));
}

void RobotController::Flash() {
  if (!RenderSystem::effectsEnabled() || !flashedFrom_.empty()) return;
  ForEachBodyMaterial([this](MeshRenderer* r, Material* m) {
    const Color c = m->color();
    flashedFrom_.emplace_back(r, c);
    m->SetColor(Color::Lerp(c, kFlashColor, kFlashShare));
  });
  if (!flashedFrom_.empty()) Invoke(&RobotController::EndFlash, kFlashSeconds);
}

void RobotController::EndFlash() {
  for (auto& [renderer, colour] : flashedFrom_)
    if (MeshRenderer* r = renderer.get())
      if (Material* m = r->material()) m->SetColor(colour);
  flashedFrom_.clear();
}

void RobotController::Tint(Color factor) {
  ForEachBodyMaterial([factor](MeshRenderer*, Material* m) {
    const Color c = m->color();
    m->SetColor({c.r * factor.r, c.g * factor.g, c.b * factor.b, c.a});
  });
}

void RobotController::ForEachBodyMaterial(
    const std::function<void(MeshRenderer*, Material*)>& visit) {
  GameObject* body = myParts.bodyRef.get();
  if (!body) return;
  const Transform* indicator = myParts.indicator.get();
  for (MeshRenderer* r : body->GetComponentsInChildren<MeshRenderer>(true)) {
    if (r->transform() == indicator) continue;
    if (Material* m = r->material()) visit(r, m);
  }
}

// Finds the bar's parts first, because SetHealth below writes through them. Without a panel the
// stats still apply and nothing is shown.
void RobotController::SetRobotStats(const robotStats& _robotStats) {
  GameObject* panel = Healthpanel.get();
  healthbar = PanelPart<Image>(panel, "FillBar");
  healthText = PanelPart<Text>(panel, "HealthText");
  DamageText = PanelPart<Text>(panel, "Damage");
  throbackForceText = PanelPart<Text>(panel, "PullBackForce");
  if (panel && !(healthbar && healthText && DamageText && throbackForceText))
    Debug::LogError("RobotController on '" + name() + "': the health bar '" + panel->name +
                    "' lacks one of FillBar, HealthText, Damage, PullBackForce; fix the "
                    "template RobotBuilder.health names");

  // Copied afresh before the doubling, so a repeated call does not double twice: 100 gives 200
  // each time.
  myStats = _robotStats;
  // Every controller starts as PLAYER, so every robot the builder makes doubles here.
  if (myType == RobotControllerType::PLAYER) myStats.myHealth *= 2;
  // Starts at full health, "200/200" for a body of 100. The value must be above 0, since SetHealth
  // treats 0 as the robot's end.
  SetHealth(static_cast<float>(myStats.myHealth));
  if (Text* t = throbackForceText.get()) t->text = std::to_string(myStats.ThrowBackForce);
  if (Text* t = DamageText.get()) t->text = std::to_string(myStats.Damage);
}

// Needs the wheel mounts, radii and stats in place, and is meant to run once per robot, as it adds
// a new rigid body on each call.
void RobotController::MakeRobot() {
  Rigidbody* body = gameObject()->AddComponent<Rigidbody>();
  myBody = body;
  // A wheel set's template may carry its wheel colliders, with the suspension (travel, spring,
  // damper) it was tuned for; the rest get the engine's defaults.
  auto wheelOn = [](const Ref<GameObject>& mount) -> WheelCollider* {
    GameObject* g = mount.get();
    if (!g) return nullptr;
    WheelCollider* c = g->GetComponent<WheelCollider>();
    return c ? c : g->AddComponent<WheelCollider>();
  };
  WheelCollider* fl = wheelOn(myParts.wheelFL);
  WheelCollider* fr = wheelOn(myParts.wheelFR);
  WheelCollider* bl = wheelOn(myParts.wheelBL);
  WheelCollider* br = wheelOn(myParts.wheelBR);

  // Front-wheel drive: the front axle both drives and steers, the rear one just rolls. A missing
  // wheel leaves a null in its axle.
  AxleInfo front;
  front.leftWheel = fl;
  front.rightWheel = fr;
  front.motor = true;
  front.steering = true;
  AxleInfo back;
  back.leftWheel = bl;
  back.rightWheel = br;
  back.motor = false;
  back.steering = false;
  // The radius comes from the wheel set even when the template brought its own collider; only its
  // other settings survive.
  if (fl) fl->radius = myParts.wheelRadius1;
  if (fr) fr->radius = myParts.wheelRadius1;
  if (bl) bl->radius = myParts.wheelRadius2;
  if (br) br->radius = myParts.wheelRadius2;
  myParts.axleInfos = {front, back};
  body->SetMass(static_cast<float>(myStats.mass));
}

void RobotController::ImproveControls() {
  WheelFrictionCurve grip;
  // The curve reaches 1 almost at once and then climbs to 10000 at a slip of 0.8, so a sliding
  // wheel grips harder instead of letting go.
  grip.extremumSlip = 0.0001f;
  grip.extremumValue = 1;
  grip.asymptoteSlip = 0.8f;
  grip.asymptoteValue = 10000;
  grip.stiffness = 1;
  const Ref<GameObject>* wheels[] = {&myParts.wheelFL, &myParts.wheelFR, &myParts.wheelBL,
                                     &myParts.wheelBR};
  // The same curve serves both directions. Wheels without a collider are skipped, so a call before
  // MakeRobot could have no effect.
  for (const Ref<GameObject>* w : wheels)
    if (WheelCollider* c = Wheel(*w)) c->forwardFriction = grip;
  for (const Ref<GameObject>* w : wheels)
    if (WheelCollider* c = Wheel(*w)) c->sidewaysFriction = grip;
}

void RobotController::ResetToDefault() {
  // Must be cleared, or SetHealth would return early at 0 and the robot could not be destroyed in
  // the new round.
  isDestroyed = false;
  gameObject()->SetActive(true);
  // The heading returns to zero rotation, even for a CPU robot that was given a random one.
  transform()->SetPositionAndRotation(startPos, Quaternion::identity());
  SetHealth(startingHealth);
  if (Rigidbody* body = myBody.get()) {
    // Otherwise the speed and spin of the last round would carry the robot away from its start.
    body->SetVelocity(Vector3::zero());
    body->SetAngularVelocity(Vector3::zero());
  }
}

WheelCollider* RobotController::Wheel(const Ref<GameObject>& wheel) const {
  GameObject* g = wheel.get();
  return g ? g->GetComponent<WheelCollider>() : nullptr;
}

}  // namespace ra::game
