#pragma once
// GameSounds: what the game sounds like. One component in the main scene; it follows the
// match's and the level table's events, the damage contacts, the wallet and the buttons, and
// turns them into sounds, so no game class plays a sound itself:
//
//   a game starts, a stage starts        the fight music; the motor hum of every robot there
//                                        starts the next frame
//   every frame                          each motor's pitch follows its robot's speed
//   a robot starts a swing               the swing (a flame thrower: its flame, while it lasts)
//   a weapon touch, a ram, a wall hit    the hit, the ram, the wall crash, where the robot is
//   a robot is destroyed                 the destruction, where it was
//   diamonds paid in                     the pickup
//   a stage cleared, a level cleared     their jingles; the level results bring back the
//   or failed, a game ended or left      menu music
//   each second of an online countdown   the tick
//   any button clicked                   the click
//
// Diamond bursts sound from the diamond template itself (content places an AudioSource that
// plays on wake), so the sound is where each diamond appears.
//
// Clips are content fields (names from content/sounds.json); a clip left empty stays silent.
// The music plays on the AudioSource `music` (a looping 2D source on the Music output); the
// other sounds are one-off voices, 3D where the thing happened, 2D for jingles and clicks.

#include <memory>
#include <vector>

#include "game/robot/Damage.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

namespace ra::game {

class RobotController;
class WeaponManager;

class GameSounds : public Behaviour {
 public:
  // Motor pitch: idle at rest, rising by kPitchPerSpeed per m/s up to kMaxPitch.
  static constexpr float kIdlePitch = 0.7f;
  static constexpr float kPitchPerSpeed = 0.08f;
  static constexpr float kMaxPitch = 2.0f;

  std::shared_ptr<AudioClip> motorHum, weaponSwing, weaponHit, ram, wallCrash, destruction, flame,
      pickup, stageCleared, levelCleared, levelFailed, countdownTick, buttonClick, menuMusic,
      fightMusic;
  Ref<AudioSource> music;

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

 private:
  struct Robot {
    Ref<RobotController> controller;
    Ref<WeaponManager> weapons;
    Ref<AudioSource> motor, flame;
    bool swinging = false;
    bool destroyed = false;
  };

  // Handlers.
  void GameStarted();
  void BackToMenu();
  void StageCleared();
  void LevelCleared();
  void LevelFailed();
  void Damaged(const RobotController& target, DamageSource source, int amount);
  void DiamondsChanged(int amount);
  void CountdownTick(int secondsLeft);
  void Clicked();

  void FollowRobots();
  void PlayMusic(const std::shared_ptr<AudioClip>& clip);
  static void Play2D(const std::shared_ptr<AudioClip>& clip);
  // A looping 3D source on the robot's root, started now.
  AudioSource* AddLoop(GameObject* robot, const std::shared_ptr<AudioClip>& clip, bool start);

  std::vector<Robot> robots_;
  bool lookForRobots_ = false;
};

}  // namespace ra::game
