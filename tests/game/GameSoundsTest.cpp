// The game's sounds for a scripted fight, mixed on SDL's dummy sound driver: which sounds each
// event of the fight starts, at the volumes the player set, with the game's own sound files.

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "game/RobotFixture.h"
#include "game/net/PhotonConnect.h"
#include "game/robot/WeaponManager.h"
#include "game/seams/LevelEvents.h"
#include "game/seams/MatchEvents.h"
#include "game/shell/GameSounds.h"
#include "game/shell/PlayerSettings.h"
#include "game/state/Wallet.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/install/InstallLayout.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Button.h"

namespace ra::game {
namespace {

class GameSoundsTest : public test::RobotFixture {
 protected:
  GameSoundsTest() {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const std::filesystem::path real(install::ContentDir());
    std::filesystem::copy(real / "sounds", content_.path() / "sounds");
    std::filesystem::copy_file(real / "sounds.json", content_.path() / "sounds.json");
    audio_ = InstallAudio(engine(), true);
    // The player's settings, as the settings panel saves them and start-up applies them.
    PlayerSettings settings;
    settings.masterVolume = 80;
    settings.effectsVolume = 50;
    settings.musicVolume = 20;
    settings.Save();
    PlayerSettings::Load().Apply();
    match_ = Make<GameplayManager>("GameplayManager");
    // A diamond sounds its burst as it appears, as the game's diamond template does.
    Write("prefabs/TGem.json", R"({"name": "TGem", "components": [
        {"type": "AudioSource", "clip": "diamond_burst", "playOnAwake": true,
         "spatialBlend": 1}]})");
    match_->diamondPrefab = Prefab::Load("TGem");
    sounds_ = Make<GameSounds>("Sounds", [this](GameSounds& s) {
      AudioSource* music = s.gameObject()->AddComponent<AudioSource>();
      music->output = AudioOutput::Music;
      music->loop = true;
      s.music = music;
      s.motorHum = Clip("motor_hum");
      s.weaponSwing = Clip("weapon_swing");
      s.weaponHit = Clip("weapon_hit");
      s.ram = Clip("ram");
      s.wallCrash = Clip("wall_crash");
      s.destruction = Clip("destruction");
      s.flame = Clip("flame");
      s.pickup = Clip("pickup");
      s.stageCleared = Clip("stage_cleared");
      s.levelCleared = Clip("level_cleared");
      s.levelFailed = Clip("level_failed");
      s.countdownTick = Clip("countdown_tick");
      s.buttonClick = Clip("button_click");
      s.menuMusic = Clip("music_menu");
      s.fightMusic = Clip("music_fight");
    });
  }
  static std::shared_ptr<AudioClip> Clip(const char* name) {
    std::string error;
    auto clip = AudioClip::Find(name, error);
    EXPECT_TRUE(clip) << error;
    return clip;
  }
  // The clips sounding now, in start order.
  std::vector<std::string> Playing() const {
    std::vector<std::string> out;
    for (const auto& v : audio_->voices()) out.push_back(v.clip);
    return out;
  }
  int Count(const std::string& clip) const {
    auto p = Playing();
    return static_cast<int>(std::count(p.begin(), p.end(), clip));
  }
  // The newest voice of `clip`; its gain and pitch, as the mixer's channel has them.
  AudioSystem::VoiceInfo Voice(const std::string& clip) const {
    auto voices = audio_->voices();
    for (auto v = voices.rbegin(); v != voices.rend(); ++v)
      if (v->clip == clip) {
        EXPECT_EQ(Mix_Volume(v->channel, -1), std::lround(v->gain * MIX_MAX_VOLUME)) << clip;
        return *v;
      }
    ADD_FAILURE() << clip << " is not playing";
    return {};
  }

  AudioSystem* audio_ = nullptr;
  GameplayManager* match_ = nullptr;
  GameSounds* sounds_ = nullptr;
};

TEST_F(GameSoundsTest, AScriptedFightSoundsEveryEventAtTheSetVolumes) {
  ASSERT_TRUE(audio_->deviceOpen());
  Steps(1);
  EXPECT_EQ(Playing(), std::vector<std::string>{"music_menu"});
  // music 0.2 of master 0.8, times the loop's own 0.5
  EXPECT_FLOAT_EQ(Voice("music_menu").gain, 0.8f * 0.2f * 0.5f);

  // The player's right blade over the computer robot's body, as in the combat tests.
  RobotController* player = BuildAs(RobotControllerType::PLAYER, "Player", {0, 5, 0});
  RobotController* cpu = BuildAs(RobotControllerType::CPU, "CPU", {0.9f, 5, 2.5f});
  cpu->transform()->SetRotation(Quaternion::identity());
  MatchEvents::OnGameStarted.Raise();
  EXPECT_EQ(Count("music_fight"), 1);
  EXPECT_EQ(Count("music_menu"), 0);

  Steps(1);  // the motors start; the blade touches: a hit, which ducks the music
  EXPECT_EQ(Count("motor_hum"), 2);
  EXPECT_EQ(Count("weapon_hit"), 1);
  // effects 0.5 of master 0.8, times the hit's own 0.9; no listener, so no distance fall-off
  EXPECT_FLOAT_EQ(Voice("weapon_hit").gain, 0.8f * 0.5f * 0.9f);
  EXPECT_LT(Voice("music_fight").duck, 1);

  player->OnCollisionEnter(Contact(cpu->gameObject(), {0.5f, 5, 1.5f}));
  cpu->OnCollisionEnter(Contact(player->gameObject(), {0.5f, 5, 1.5f}));
  EXPECT_EQ(Count("ram"), 2);
  EXPECT_EQ(Count("diamond_burst"), 2) << "3 to 7 diamonds, but two voices of their burst";
  for (int i = 0; i < 3; ++i) player->OnCollisionEnter(Contact(cpu->gameObject(), {0, 5, 1}));
  EXPECT_EQ(Count("ram"), 2) << "a pile-up of rams is held to the ram's two voices";

  GameObject* wall = StaticBox("Wall", {0, 5, -20}, {40, 4, 1}, "wall");
  cpu->OnCollisionEnter(Contact(wall, {0.9f, 5, 1.3f}));
  EXPECT_EQ(Count("wall_crash"), 1);

  player->Attack();
  Steps(1);
  EXPECT_EQ(Count("weapon_swing"), 1);

  // Motors follow speed: idle pitch at rest, rising with speed, held at the top.
  player->myBody->SetVelocity({0, 0, 10});
  cpu->myBody->SetVelocity({0, 0, 0});
  cpu->myBody->SetIsKinematic(true);
  engine().Frame(0);
  std::vector<float> pitches;
  for (const auto& v : audio_->voices())
    if (v.clip == "motor_hum") pitches.push_back(v.pitch);
  ASSERT_EQ(pitches.size(), 2u);
  std::sort(pitches.begin(), pitches.end());
  EXPECT_NEAR(pitches[0], GameSounds::kIdlePitch, 0.05f);
  EXPECT_NEAR(pitches[1], GameSounds::kIdlePitch + 10 * GameSounds::kPitchPerSpeed, 0.1f);

  Wallet::Add(4);
  EXPECT_EQ(Count("pickup"), 1);
  Wallet::Add(-4);  // a purchase makes no pickup sound
  EXPECT_EQ(Count("pickup"), 1);

  cpu->SetHealth(0);
  Steps(1);
  EXPECT_EQ(Count("destruction"), 1);
  EXPECT_EQ(Count("motor_hum"), 1) << "the destroyed robot's motor stops";

  MatchEvents::OnStageCleared.Raise();
  EXPECT_EQ(Count("stage_cleared"), 1);
  // The next stage's wave is built after its start is raised, and heard all the same.
  MatchEvents::OnStageStarted.Raise();
  BuildAs(RobotControllerType::CPU, "CPU", {20, 5, 0});
  Steps(1);
  EXPECT_EQ(Count("motor_hum"), 2);
  LevelEvents::OnLevelCleared.Raise();
  EXPECT_EQ(Count("level_cleared"), 1);
  EXPECT_EQ(Count("music_menu"), 1);
  EXPECT_EQ(Count("music_fight"), 0);

  GameObject* b = GameObject::Create("Next");
  b->AddComponent<Button>()->OnSubmit();
  EXPECT_EQ(Count("button_click"), 1);
  EXPECT_FALSE(log_.Contains("sound")) << ::testing::PrintToString(log_.texts());
}

TEST_F(GameSoundsTest, AFlameThrowerRoarsWhileItsSwingLasts) {
  RobotController* player = BuildAs(RobotControllerType::PLAYER, "Player", {0, 5, 0});
  player->GetComponentInChildren<WeaponManager>()->isFlameThrower = true;
  MatchEvents::OnGameStarted.Raise();
  player->Attack();
  Steps(1);
  EXPECT_EQ(Count("flame"), 1);
  EXPECT_EQ(Count("weapon_swing"), 0);
  player->StopAttack();
  Steps(1);
  EXPECT_EQ(Count("flame"), 0);

  LevelEvents::OnLevelFailed.Raise();
  EXPECT_EQ(Count("level_failed"), 1);

  // An online match's countdown ticks each second.
  PhotonConnect::OnCountdownTick.Raise(3);
  EXPECT_EQ(Count("countdown_tick"), 1);
  EXPECT_EQ(Count("music_menu"), 1);
}

}  // namespace
}  // namespace ra::game
