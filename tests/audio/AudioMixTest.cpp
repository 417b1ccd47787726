#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

#include "AudioFixture.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"

namespace ra {
namespace {

class AudioMixTest : public test::AudioFixture {
 protected:
  AudioMixTest() {
    const auto none = nlohmann::json::object();
    WriteSounds({{"hum", none},
                 {"hit", {{"maxVoices", 2}, {"ducksMusic", true}}},
                 {"quiet", {{"volume", 0.5}}},
                 {"song", none},
                 {"pad", {{"maxVoices", 64}}}});
  }
  AudioSource* Source(const std::string& clip, Vector3 at = {}) {
    GameObject* g = GameObject::Create(clip + "-source");
    g->transform()->SetPosition(at);
    auto* s = g->AddComponent<AudioSource>();
    s->clip = Clip(clip);
    return s;
  }
  // The mixer's own view of a voice's channel.
  static int ChannelVolume(const AudioSystem::VoiceInfo& v) { return Mix_Volume(v.channel, -1); }
  // Waits for the audio thread, a frame at a time, until `done` or two seconds; whether done.
  template <class Done>
  bool FramesUntilMixed(Done done) {
    for (int i = 0; i < 400 && !done(); ++i) {
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
  }
};

TEST_F(AudioMixTest, AVoicePlaysOnAMixerChannelUntilItsClipEnds) {
  AudioSystem& audio = Audio();
  ASSERT_TRUE(audio.deviceOpen());
  AudioSource* once = Source("hum");
  AudioSource* looped = Source("quiet");
  looped->loop = true;
  once->Play();
  looped->Play();

  // Kept as a copy, so the channel of the first voice can still be looked up after that voice has
  // ended.
  auto voices = audio.voices();
  ASSERT_EQ(voices.size(), 2u);
  EXPECT_NE(voices[0].channel, voices[1].channel);
  for (const auto& v : voices) {
    EXPECT_EQ(Mix_Playing(v.channel), 1) << v.clip;
    // The mixer takes whole steps up to MIX_MAX_VOLUME, which is 128: the "quiet" voice with gain
    // 0.5 sits at 64.
    EXPECT_EQ(ChannelVolume(v), std::lround(v.gain * MIX_MAX_VOLUME)) << v.clip;
  }
  EXPECT_FLOAT_EQ(voices[1].gain, 0.5f);  // the clip's own level

  Seconds(1.1f);  // the one-second clip is over; the loop goes on
  EXPECT_FALSE(once->isPlaying());
  EXPECT_EQ(Mix_Playing(voices[0].channel), 0);
  EXPECT_TRUE(looped->isPlaying());
  EXPECT_FALSE(log_.HasErrors());
}

TEST_F(AudioMixTest, PitchSetsThePlaybackRate) {
  Audio();
  AudioSource* fast = Source("hum");
  fast->pitch = 2;
  fast->Play();
  // One second of sound at pitch 2 lasts 0.5 s, so the voice still plays at 0.45 s and is over at
  // 0.55 s.
  Seconds(0.45f);
  EXPECT_TRUE(fast->isPlaying());
  Seconds(0.1f);  // half of the clip's second at twice the rate
  EXPECT_FALSE(fast->isPlaying());
}

// gain = master · (muted ? 0 : 1) · output volume · source volume · clip volume.
TEST_F(AudioMixTest, VolumesMultiplyAndApplyAtOnce) {
  struct Case {
    float master, effects, music;
    bool mute;
    AudioOutput output;
    float sourceVolume;
    const char* clip;
    float gain;
  };
  // The volume of the output a source does not use must have no effect: the second row plays an
  // effect with music at 0 and still gets 0.5, the fourth plays music at 0.8 despite effects at
  // 0.2. In the last row master 2 is held to 1 and effects -1 to 0, which gives 0.
  const Case cases[] = {
      {1, 1, 1, false, AudioOutput::Effects, 1, "hum", 1},
      {0.5f, 1, 0, false, AudioOutput::Effects, 1, "hum", 0.5f},
      {0.5f, 0.5f, 1, false, AudioOutput::Effects, 1, "hum", 0.25f},
      {1, 0.2f, 0.8f, false, AudioOutput::Music, 1, "hum", 0.8f},
      {1, 1, 1, false, AudioOutput::Effects, 0.5f, "quiet", 0.25f},
      {1, 1, 1, true, AudioOutput::Music, 1, "hum", 0},
      {2, -1, 1, false, AudioOutput::Effects, 1, "hum", 0},  // held to 0..1
  };
  AudioSystem& audio = Audio();
  for (const Case& c : cases) {
    AudioSource* s = Source(c.clip);
    s->output = c.output;
    s->volume = c.sourceVolume;
    s->loop = true;
    s->Play();
    // Set after the start: a playing voice follows without waiting for a frame.
    audio.SetMasterVolume(c.master);
    audio.SetVolume(AudioOutput::Effects, c.effects);
    audio.SetVolume(AudioOutput::Music, c.music);
    audio.SetMute(c.mute);
    const auto v = audio.voices().back();
    EXPECT_FLOAT_EQ(v.gain, c.gain) << c.clip << " master " << c.master;
    // The channel must have followed too, rounded to a whole step: gain 0.8 gives 102.4, so 102.
    EXPECT_EQ(ChannelVolume(v), std::lround(c.gain * MIX_MAX_VOLUME));
    // Stopped so that looping voices do not pile up from case to case; the volumes need no reset,
    // as each case sets all of them.
    s->Stop();
  }
}

TEST_F(AudioMixTest, PlacedSourcesFadeWithDistanceFromTheActiveCamerasListener) {
  AudioSystem& audio = Audio();
  GameObject* cam = GameObject::Create("Main Camera");
  cam->tag = "MainCamera";
  cam->AddComponent<Camera>();
  cam->AddComponent<AudioListener>();
  // A listener elsewhere, on no active camera, does not hear.
  GameObject::Create("Other")->AddComponent<AudioListener>()->transform()->SetPosition({0, 0, 100});
  struct Case {
    Vector3 at;
    float blend;
    float gain;
    int side;  // -1 left, 0 centre, 1 right
  };
  // Gain falls in a straight line from 1 at distance 1 to 0 at distance 50. At 25.5 that is 1 -
  // 24.5 / 49 = 0.5, at 10 it is 1 - 9 / 49, about 0.82. The blend mixes this with the unplaced
  // gain of 1, so a source out of range at blend 0.5 still gets 0.5. Were the listener at z = 100
  // the one heard, the source at z = 60 would not be silent.
  const Case cases[] = {
      {{0, 0, 0.5f}, 1, 1, 0},      // inside minDistance
      {{0, 0, 25.5f}, 1, 0.5f, 0},  // half-way from min (1) to max (50)
      {{0, 0, 60}, 1, 0, 0},        // beyond maxDistance
      {{0, 0, 60}, 0, 1, 0},        // not placed: heard everywhere
      {{0, 0, 60}, 0.5f, 0.5f, 0},
      {{10, 0, 0}, 1, 1 - 9 / 49.0f, 1},
      {{-10, 0, 0}, 1, 1 - 9 / 49.0f, -1},
  };
  for (const Case& c : cases) {
    AudioSource* s = Source("hum", c.at);
    s->spatialBlend = c.blend;
    s->Play();
    const auto v = audio.voices().back();
    EXPECT_NEAR(v.gain, c.gain, 1e-4) << c.at.x << "," << c.at.z;
    // Turns the pan into -1, 0 or 1, counting anything within 0.01 of the middle as centre.
    EXPECT_EQ((v.pan > 0.01f) - (v.pan < -0.01f), c.side) << c.at.x;
    s->Stop();
  }

  // The voice follows its source as it moves.
  AudioSource* moving = Source("hum", {0, 0, 60});
  moving->spatialBlend = 1;
  // Starts out of range at gain 0, yet must keep its voice, because moving to distance 1 brings it
  // to full gain on the next frame.
  moving->Play();
  moving->transform()->SetPosition({0, 0, 1});
  Frames(1);
  EXPECT_FLOAT_EQ(audio.voices().back().gain, 1);
}

TEST_F(AudioMixTest, AClipSoundsAtMostItsVoiceLimitOldestGivingWay) {
  AudioSystem& audio = Audio();
  AudioSource* s = Source("hit");
  // Played through the system rather than the source to get the voice's id, which IsPlaying needs
  // later.
  int first = audio.Play(s->clip, s->voiceParams(), s);
  // Four starts in all against a limit of 2: the third pushes out the first voice, the fourth the
  // second.
  for (int i = 0; i < 3; ++i) s->PlayOneShot(s->clip);
  int hits = 0;
  for (const auto& v : audio.voices()) hits += v.clip == "hit";
  EXPECT_EQ(hits, 2);
  EXPECT_FALSE(audio.IsPlaying(first));
}

TEST_F(AudioMixTest, WhenEveryChannelIsBusyTheOldestOneOffEffectGivesWay) {
  AudioSystem& audio = Audio();
  std::vector<AudioSource*> loops;
  for (int i = 0; i < AudioSystem::kChannels; ++i) {
    loops.push_back(Source("pad"));
    loops.back()->loop = true;
    loops.back()->Play();
  }
  // An id of 0 means that no voice was started.
  EXPECT_EQ(audio.Play(Clip("hum"), {}, nullptr), 0);  // loops are never cut off

  // Two channels come free and two one-off voices take them, so everything is busy again. The next
  // sound must then cut off the older one-off, although the remaining loops have been playing for
  // longer.
  loops[0]->Stop();
  loops[1]->Stop();
  const int oldest = audio.Play(Clip("pad"), {}, nullptr);
  const int second = audio.Play(Clip("pad"), {}, nullptr);
  ASSERT_NE(oldest, 0);
  // A different clip from the two before it, so it is the lack of channels and not a clip's voice
  // limit that forces one out.
  const int third = audio.Play(Clip("quiet"), {}, nullptr);
  EXPECT_NE(third, 0);
  EXPECT_FALSE(audio.IsPlaying(oldest));
  EXPECT_TRUE(audio.IsPlaying(second));
  EXPECT_EQ(audio.voices().size(), static_cast<std::size_t>(AudioSystem::kChannels));
}

// The music glides down while a ducking clip sounds (its one second here), and back up after.
TEST_F(AudioMixTest, HitsDuckTheMusicWhileTheySoundWhichThenRecovers) {
  AudioSystem& audio = Audio();
  AudioSource* music = Source("song");
  music->output = AudioOutput::Music;
  music->loop = true;
  music->Play();
  auto musicGain = [&audio] { return audio.voices()[0].gain * audio.voices()[0].duck; };
  audio.Play(Clip("hum"), {}, nullptr);  // an ordinary effect: no dip
  Frames(2);
  EXPECT_FLOAT_EQ(musicGain(), 1);

  audio.Play(Clip("hit"), {}, nullptr);
  Frames(1);  // on its way down, not dropped at once
  EXPECT_GT(musicGain(), AudioSystem::kDuckLevel);
  EXPECT_LT(musicGain(), 1);
  Seconds(AudioSystem::kDuckAttack);
  EXPECT_FLOAT_EQ(musicGain(), AudioSystem::kDuckLevel);
  Seconds(0.8f);  // held while the hit lasts
  EXPECT_FLOAT_EQ(musicGain(), AudioSystem::kDuckLevel);
  Seconds(0.2f + AudioSystem::kDuckRelease / 2);
  EXPECT_GT(musicGain(), AudioSystem::kDuckLevel);
  EXPECT_LT(musicGain(), 1);
  Seconds(AudioSystem::kDuckRelease / 2 + 0.05f);
  EXPECT_FLOAT_EQ(musicGain(), 1);

  // A hit nobody hears (the effects turned off) leaves the music alone.
  audio.SetVolume(AudioOutput::Effects, 0);
  audio.Play(Clip("hit"), {}, nullptr);
  Seconds(0.2f);
  EXPECT_FLOAT_EQ(musicGain(), 1);
}

TEST_F(AudioMixTest, ASourceStopsWithItsObjectButAVoiceAtAPointOutlivesIt) {
  AudioSystem& audio = Audio();
  AudioSource* s = Source("hum");
  s->loop = true;
  s->Play();
  s->PlayOneShot(Clip("quiet"));
  AudioSource::PlayClipAtPoint(Clip("hit"), {0, 0, 0});
  // Ends both the loop and the one-shot started through the source; only the voice placed at a
  // point belongs to no source. The frame after it lets the destruction take effect.
  Destroy(s->gameObject());
  Frames(1);
  ASSERT_EQ(audio.voices().size(), 1u);
  EXPECT_EQ(audio.voices()[0].clip, "hit");

  AudioSource* off = Source("hum");
  off->playOnAwake = true;
  // playOnAwake was set after the component had been added, so the object is switched off and on
  // to trigger the start.
  off->gameObject()->SetActive(false);
  off->gameObject()->SetActive(true);
  EXPECT_TRUE(off->isPlaying());
  off->SetEnabled(false);
  EXPECT_FALSE(off->isPlaying());
}

// The samples reach the device: a post-mix hook sees them, and sees silence once muted.
TEST_F(AudioMixTest, TheDeviceHearsTheVoicesSamples) {
  AudioSystem& audio = Audio();
  static std::atomic<int> peak{0};
  Mix_SetPostMix(
      [](void*, Uint8* stream, int bytes) {
        auto* s = reinterpret_cast<const std::int16_t*>(stream);
        int p = 0;
        for (int i = 0; i < bytes / 2; ++i) p = std::max(p, std::abs(static_cast<int>(s[i])));
        peak = p;
      },
      nullptr);
  AudioSource* s = Source("hum");
  s->loop = true;
  s->pitch = 1.5f;
  s->Play();
  EXPECT_TRUE(FramesUntilMixed([] { return peak > 6000; })) << "peak " << peak;
  audio.SetMute(true);
  EXPECT_TRUE(FramesUntilMixed([] { return peak == 0; })) << "peak " << peak;
  Mix_SetPostMix(nullptr, nullptr);
}

// The dip glides: a steady tone ducked by a hit never jumps from one sample to the next, as it
// would under a channel volume stepped once a frame (by up to 0.65 of the tone's 12000).
TEST_F(AudioMixTest, TheDuckGlidesWithoutAStepInTheSamples) {
  AudioSystem& audio = Audio();
  static std::atomic<int> jump{0};
  static std::atomic<long> mixed{0};
  static int last;  // the audio thread's once the hook is in
  jump = 0;
  last = 0;
  Mix_SetPostMix(
      [](void*, Uint8* stream, int bytes) {
        auto* s = reinterpret_cast<const std::int16_t*>(stream);
        for (int i = 0; i < bytes / 2; i += 2) {  // the left side
          jump = std::max(jump.load(), std::abs(s[i] - last));
          last = s[i];
        }
        mixed += bytes / 4;
      },
      nullptr);
  AudioSource* music = Source("song");
  music->output = AudioOutput::Music;
  music->loop = true;
  music->Play();
  const long settled = mixed + 4096;
  ASSERT_TRUE(FramesUntilMixed([settled] { return mixed > settled; }));
  // A 440 Hz tone of 12000 moves by up to 2π · 440 / 44100 · 12000 ≈ 750 a sample.
  EXPECT_LT(jump, 1000) << "the tone alone";

  audio.SetVolume(AudioOutput::Effects, 0.1f);  // heard, so it ducks, but hardly adds
  audio.Play(Clip("hit"), {}, nullptr);
  ASSERT_TRUE(FramesUntilMixed([&audio] { return audio.duck() == AudioSystem::kDuckLevel; }));
  const long ducked = mixed + 4096;
  ASSERT_TRUE(FramesUntilMixed([ducked] { return mixed > ducked; }));
  EXPECT_LT(jump, 1200) << "through the dip";
  Mix_SetPostMix(nullptr, nullptr);
}

TEST_F(AudioMixTest, WithoutADeviceTheSameVoicesRunSilently) {
  AudioSystem& audio = Audio(false);
  EXPECT_FALSE(audio.deviceOpen());
  AudioSource* s = Source("hum");
  s->Play();
  EXPECT_TRUE(s->isPlaying());
  EXPECT_FLOAT_EQ(audio.voices()[0].gain, 1);
  Seconds(1.1f);
  EXPECT_FALSE(s->isPlaying());
  // Running without a device by choice logs nothing at all, unlike a device that fails to open,
  // which warns.
  EXPECT_TRUE(log_.lines().empty());
}

TEST_F(AudioMixTest, ADeviceThatWillNotOpenLeavesTheGameSilentWithAWarning) {
  // Replaces the "dummy" driver chosen by the fixture's constructor, and must come before Audio()
  // opens the device. The next fixture sets "dummy" again.
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  AudioSystem& audio = Audio();
  EXPECT_FALSE(audio.deviceOpen());
  EXPECT_TRUE(log_.Contains("no sound device could be opened"));
  EXPECT_FALSE(log_.HasErrors());
  AudioSource* s = Source("hum");
  s->Play();
  EXPECT_TRUE(s->isPlaying());
}

}  // namespace
}  // namespace ra
