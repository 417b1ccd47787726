/*
 * Sound is driven in two ways here: handlers subscribed while the component is enabled answer
 * single happenings, and Update polls the followed robots for motor speed, swings and destruction.
 * The two meet in lookForRobots_, which a start event sets and the next Update consumes to fill
 * robots_. Loops are AudioSource components added to the robots, while one-off sounds go straight
 * to the audio system. Each entry of robots_ remembers the last frame's state, so that a sound
 * starts on a change and not on every frame.
 */
#include "game/shell/GameSounds.h"

#include <algorithm>

#include "game/net/PhotonConnect.h"
#include "game/robot/RobotController.h"
#include "game/robot/WeaponManager.h"
#include "game/seams/LevelEvents.h"
#include "game/seams/MatchEvents.h"
#include "game/state/Wallet.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Button.h"

namespace ra::game {

namespace {

// 3D one-off voices carry across an arena (40 units) and fade out beyond it.
constexpr float kNear = 4.0f, kFar = 70.0f;

// Without an audio system or with an empty clip nothing plays, so callers pass content fields
// unchecked. The position is read once, at the call: the voice is given a point, not a robot to
// follow.
void PlayAt(const std::shared_ptr<AudioClip>& clip, Vector3 where) {
  AudioSystem* audio = AudioSystem::Current();
  if (!audio || !clip) return;
  VoiceParams p;
  p.spatialBlend = 1;
  p.minDistance = kNear;
  p.maxDistance = kFar;
  p.position = where;
  audio->Play(clip, p, nullptr);
}

// Limits FollowRobots to these three tags. A RobotController with another tag gets no hum, swing
// or destruction sound, but Damaged does not look at the tag and still sounds its hits.
bool IsFightingRobot(const GameObject& g) {
  return g.CompareTag("Player") || g.CompareTag("CPU") || g.CompareTag("OtherPlayer");
}

}  // namespace

// Every Add here needs its Remove with the same handler in OnDisable, or the event would go on
// calling a component that is disabled or gone.
void GameSounds::OnEnable() {
  MatchEvents::OnGameStarted.Add(this, &GameSounds::GameStarted);
  MatchEvents::OnStageStarted.Add(this, &GameSounds::GameStarted);
  MatchEvents::OnStageCleared.Add(this, &GameSounds::StageCleared);
  MatchEvents::OnGameEnded.Add(this, &GameSounds::BackToMenu);
  MatchEvents::onGameLeave.Add(this, &GameSounds::BackToMenu);
  LevelEvents::OnLevelCleared.Add(this, &GameSounds::LevelCleared);
  LevelEvents::OnLevelFailed.Add(this, &GameSounds::LevelFailed);
  OnDamageApplied.Add(this, &GameSounds::Damaged);
  Wallet::OnChanged.Add(this, &GameSounds::DiamondsChanged);
  Button::OnAnyClick.Add(this, &GameSounds::Clicked);
  PhotonConnect::OnCountdownTick.Add(this, &GameSounds::CountdownTick);
}

void GameSounds::OnDisable() {
  MatchEvents::OnGameStarted.Remove(this, &GameSounds::GameStarted);
  MatchEvents::OnStageStarted.Remove(this, &GameSounds::GameStarted);
  MatchEvents::OnStageCleared.Remove(this, &GameSounds::StageCleared);
  MatchEvents::OnGameEnded.Remove(this, &GameSounds::BackToMenu);
  MatchEvents::onGameLeave.Remove(this, &GameSounds::BackToMenu);
  LevelEvents::OnLevelCleared.Remove(this, &GameSounds::LevelCleared);
  LevelEvents::OnLevelFailed.Remove(this, &GameSounds::LevelFailed);
  OnDamageApplied.Remove(this, &GameSounds::Damaged);
  Wallet::OnChanged.Remove(this, &GameSounds::DiamondsChanged);
  Button::OnAnyClick.Remove(this, &GameSounds::Clicked);
  PhotonConnect::OnCountdownTick.Remove(this, &GameSounds::CountdownTick);
}

void GameSounds::Start() { PlayMusic(menuMusic); }

void GameSounds::Update() {
  // The search runs before the loop below, so a robot found now has its pitch set in the same
  // frame.
  if (lookForRobots_) {
    lookForRobots_ = false;
    FollowRobots();
  }
  // Must come before the loop, which dereferences each controller without a check.
  std::erase_if(robots_, [](const Robot& r) { return !r.controller; });
  for (Robot& r : robots_) {
    RobotController& c = *r.controller;
    // r.destroyed still holds the last frame's state here, so the sound plays once, on the change.
    if (c.isDestroyed && !r.destroyed) PlayAt(destruction, c.transform()->position());
    r.destroyed = c.isDestroyed;
    if (AudioSource* motor = r.motor.get()) {
      const Rigidbody* body = c.myBody.get();
      const float speed = body ? body->velocity().magnitude() : 0.0f;
      // At 10 m/s the pitch is 0.7 + 0.08 * 10 = 1.5; the cap of 2.0 is reached at 16.25 m/s.
      motor->pitch = std::min(kMaxPitch, kIdlePitch + kPitchPerSpeed * speed);
    }
    const WeaponManager* weapons = r.weapons.get();
    // A destroyed robot counts as not swinging, which stops its flame loop even if hitting() stays
    // true.
    const bool swinging = weapons && weapons->hitting() && !c.isDestroyed;
    if (swinging && !r.swinging) {
      if (weapons->isFlameThrower) {
        // The flame source is made on the first swing and reused. It is added unstarted, so the
        // Play below is the one start for first and later swings alike.
        if (!r.flame) r.flame = AddLoop(c.gameObject(), flame, false);
        if (AudioSource* f = r.flame.get()) f->Play();
      } else {
        PlayAt(weaponSwing, c.transform()->position());
      }
    } else if (!swinging && r.swinging) {
      if (AudioSource* f = r.flame.get()) f->Stop();
    }
    r.swinging = swinging;
  }
}

// --- handlers --------------------------------------------------------------------------------

void GameSounds::GameStarted() {
  PlayMusic(fightMusic);
  // A stage's wave is built after its start is raised: the robots are looked for next frame.
  lookForRobots_ = true;
}

void GameSounds::BackToMenu() { PlayMusic(menuMusic); }

void GameSounds::StageCleared() { Play2D(stageCleared); }

void GameSounds::LevelCleared() {
  Play2D(levelCleared);
  PlayMusic(menuMusic);
}

void GameSounds::LevelFailed() {
  Play2D(levelFailed);
  PlayMusic(menuMusic);
}

// Only the source picks the sound; the amount is ignored, so light and heavy hits sound the same.
void GameSounds::Damaged(const RobotController& target, DamageSource source, int) {
  const Vector3 at = target.transform()->position();
  switch (source) {
    case DamageSource::Weapon:
      PlayAt(weaponHit, at);
      break;
    case DamageSource::Ram:
      PlayAt(ram, at);
      break;
    case DamageSource::Wall:
      PlayAt(wallCrash, at);
      break;
    case DamageSource::Flame:
      break;  // the flame's own loop is the sound of its every step of contact
  }
}

void GameSounds::DiamondsChanged(int amount) {
  if (amount > 0) Play2D(pickup);
}

void GameSounds::CountdownTick(int) { Play2D(countdownTick); }

void GameSounds::Clicked() { Play2D(buttonClick); }

// --- helpers ---------------------------------------------------------------------------------

void GameSounds::FollowRobots() {
  // Runs after every game or stage start, so robots followed since an earlier stage are met again;
  // the check against robots_ keeps them from getting a second hum.
  for (RobotController* c : Engine::Current().FindObjectsOfType<RobotController>()) {
    if (!IsFightingRobot(*c->gameObject()) || c->isDestroyed) continue;
    const Ref<RobotController> ref(c);
    if (std::any_of(robots_.begin(), robots_.end(),
                    [&ref](const Robot& r) { return r.controller == ref; }))
      continue;
    Robot r;
    r.controller = ref;
    r.weapons = c->GetComponentInChildren<WeaponManager>();
    r.motor = AddLoop(c->gameObject(), motorHum, true);
    robots_.push_back(r);
  }
}

// Returns null for an empty clip, which leaves the Robot's reference empty and makes Update skip
// that loop. With start false the source waits for the caller's Play.
AudioSource* GameSounds::AddLoop(GameObject* robot, const std::shared_ptr<AudioClip>& clip,
                                 bool start) {
  if (!clip) return nullptr;
  auto* s = robot->AddComponent<AudioSource>();
  s->clip = clip;
  s->loop = true;
  s->spatialBlend = 1;
  s->minDistance = kNear;
  s->maxDistance = kFar;
  s->pitch = kIdlePitch;
  if (start) s->Play();
  return s;
}

void GameSounds::PlayMusic(const std::shared_ptr<AudioClip>& clip) {
  AudioSource* player = music.get();
  if (!player || !clip) return;
  // Music already playing is left alone, so a new stage does not restart the fight music.
  if (player->clip == clip && player->isPlaying()) return;
  player->clip = clip;
  player->Play();
}

void GameSounds::Play2D(const std::shared_ptr<AudioClip>& clip) {
  if (AudioSystem* audio = AudioSystem::Current()) audio->Play(clip, {}, nullptr);
}

}  // namespace ra::game
