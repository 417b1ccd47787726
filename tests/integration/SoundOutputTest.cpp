// What a player hears, read back from the sound itself: the whole game plays on SDL's "disk"
// sound driver (SDL_AUDIODRIVER=disk, SDL_DISKAUDIOFILE=<file>; SDL opens it only when asked by
// name, and says so on standard error), which writes the mixed device output to the file a
// buffer (1024 frames) at a time, sleeping a buffer's length between, so at about the pace a
// sound card takes it. The file holds the device's format as it was opened (checked below):
// signed 16-bit little-endian samples, left and right interleaved, 44100 frames a second, no
// header.
//
// Every event is tied to the output by the file's length when it happens: nothing mixed after
// that moment lies before it. The game takes a frame each time the output has grown, as long
// as it grew, so game time and output time run alike on a fast machine or a loaded one and a
// voice lasts in the output what it lasts in the game (frames of a fixed length, run faster
// than the speakers, would stop a click before it was ever mixed).
//
// A sound is found by its own samples: the clip as the mixer plays it at pitch 1 (resampled
// linearly to the device's rate) is matched against the output after the event; the best
// match within kWithin of the event, correlated above kMatch and at kAudible of the clip's own
// level or more, is the sound heard. The music's level is taken the same way, projecting a
// stretch of output onto the music loop where it stands then; the motors and the hits, being
// unlike the music, hardly move it.

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "game/robot/Damage.h"
#include "game/robot/RobotController.h"
#include "integration/GameRunFixture.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "support/TempDir.h"

namespace ra::app {
namespace {

using game::RobotController;

constexpr int kRate = 44100;       // device frames a second
constexpr int kFrameBytes = 4;     // a frame: left and right, 16 bits each
constexpr double kWithin = 0.3;    // seconds from an event to its sound
constexpr double kMatch = 0.6;     // normalised correlation of output and clip
constexpr double kAudible = 0.05;  // of the clip's own level
constexpr double kLag = 0.03;      // seconds: a mixed buffer (23 ms) and some

std::size_t FramesOf(double seconds) { return static_cast<std::size_t>(seconds * kRate); }

// The clip as the mixer plays it at pitch 1: linear interpolation between the clip's samples,
// stepping by its rate over the device's; `frames` long, wrapping when it loops.
std::vector<double> Rendered(const AudioClip& clip, std::size_t frames, bool loop) {
  std::vector<double> out;
  const double step = static_cast<double>(clip.frequency) / kRate;
  const double count = static_cast<double>(clip.samples.size());
  double position = 0;
  for (std::size_t f = 0; f < frames; ++f, position += step) {
    if (position >= count) {
      if (!loop) break;
      position = std::fmod(position, count);
    }
    const auto i = static_cast<std::size_t>(position);
    const std::size_t j = i + 1 < clip.samples.size() ? i + 1 : (loop ? 0 : i);
    const double frac = position - static_cast<double>(i);
    out.push_back(clip.samples[i] + (clip.samples[j] - clip.samples[i]) * frac);
  }
  return out;
}

// Each sample less the one before: a matched filter that leans on what rings above a few
// hundred hertz, where hits, clicks and chimes lie and the motors' hum and the music's bass do not.
std::vector<double> Differenced(const std::vector<double>& x) {
  std::vector<double> out(x.size());
  for (std::size_t i = 0; i < x.size(); ++i) out[i] = x[i] - (i > 0 ? x[i - 1] : 0);
  return out;
}

std::shared_ptr<AudioClip> Clip(const char* name) {
  std::string error;
  auto clip = AudioClip::Find(name, error);
  EXPECT_TRUE(clip) << error;
  return clip;
}

struct Match {
  std::size_t at = 0;      // output frame the clip starts at
  double correlation = 0;  // -1..1
  double level = 0;        // the clip's amplitude there, 1 = as recorded
};

class SoundOutputTest : public GameRunFixture {
 protected:
  SoundOutputTest() {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file_.c_str(), 1);
    sound_ = true;
    game::OnDamageApplied.Add(this, &SoundOutputTest::Hit);
  }
  ~SoundOutputTest() override {
    game::OnDamageApplied.Remove(this, &SoundOutputTest::Hit);
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
  }
  void Hit(const RobotController&, game::DamageSource, int) { hits_.push_back(Written()); }

  // Output frames written so far.
  std::size_t Written() const {
    std::error_code error;
    const auto bytes = std::filesystem::file_size(file_, error);
    return error ? 0 : static_cast<std::size_t>(bytes / kFrameBytes);
  }

  // Runs the game until `done` holds or `seconds` of output have been written: a frame each
  // time the output has grown, as long as the output grew (as the app's frames take the time
  // that passed), a short sleep otherwise. Returns the output frame `done` first held at (the
  // end, when it never did). The guard is against a driver that stopped writing, never a
  // measure of time.
  template <class Done>
  std::size_t PlayUntil(double seconds, Done done) {
    const std::size_t until = Written() + FramesOf(seconds);
    auto grew = std::chrono::steady_clock::now();
    for (std::size_t now = Written(); now < until && !done(); now = Written()) {
      if (now == heardUpTo_) {
        if (std::chrono::steady_clock::now() - grew > std::chrono::seconds(10)) {
          ADD_FAILURE() << "the disk sound driver stopped writing " << file_;
          break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        continue;
      }
      grew = std::chrono::steady_clock::now();
      const double dt = static_cast<double>(now - heardUpTo_) / kRate;
      heardUpTo_ = now;
      EngineFixture::Frames(1, static_cast<float>(std::min(dt, 0.1)));
      ++frames_;
    }
    return Written();
  }
  void Play(double seconds) {
    PlayUntil(seconds, [] { return false; });
  }
  // The game's clock runs with the output from here.
  void Listen() { heardUpTo_ = Written(); }

  // A tap on the shown control at `path` (pressed and let go over two frames), then the game
  // until the click's 50 ms are over; the output frame it was made at.
  std::size_t Tap(const char* path) {
    SCOPED_TRACE(path);
    const std::size_t at = Written();
    GameRunFixture::Tap(FindIn("MatchCanvas", path), 0);
    const int tapped = frames_ + 2;
    PlayUntil(1, [&] { return frames_ >= tapped; });
    const double over = engine().realTime() + 0.06;
    PlayUntil(1, [&] { return engine().realTime() >= over; });
    return at;
  }

  // The whole output: the samples as written, and left + right per frame, differenced.
  void ReadOutput() {
    std::ifstream in(file_, std::ios::binary);
    raw_.assign(Written() * 2, 0);
    in.read(reinterpret_cast<char*>(raw_.data()), static_cast<std::streamsize>(raw_.size() * 2));
    raw_.resize(static_cast<std::size_t>(in.gcount()) / 2);
    std::vector<double> mono(raw_.size() / 2);
    for (std::size_t f = 0; f < mono.size(); ++f) mono[f] = raw_[2 * f] + raw_[2 * f + 1];
    heard_ = Differenced(mono);
  }

  // Where `clip`'s `seconds` from `offset` on (round its loop, for music) best match the
  // output, for clip starts within kWithin of `from`.
  Match Find(const char* name, std::size_t from, double seconds = 0.1, double offset = 0,
             bool loop = false) const {
    auto clip = Clip(name);
    if (!clip) return {};
    const std::size_t skip = FramesOf(offset);
    std::vector<double> t = Differenced(Rendered(*clip, skip + FramesOf(seconds), loop));
    t.erase(t.begin(), t.begin() + static_cast<std::ptrdiff_t>(std::min(skip, t.size())));
    double tt = 0;
    for (double s : t) tt += s * s;
    Match best;
    const std::size_t last = std::min(from + FramesOf(kWithin), heard_.size() - skip - t.size());
    for (std::size_t at = from; at <= last; ++at) {
      double xt = 0, xx = 0;
      for (std::size_t k = 0; k < t.size(); ++k) {
        const double x = heard_[at + skip + k];
        xt += x * t[k];
        xx += x * x;
      }
      const double correlation = xx > 0 ? xt / std::sqrt(xx * tt) : 0;
      if (correlation > best.correlation) best = {at, correlation, xt / tt / 2};
    }
    return best;
  }
  // Takes the sound `name` found at `m` out of the output, all of it.
  void Subtract(const char* name, const Match& m) {
    auto clip = Clip(name);
    if (!clip) return;
    const std::vector<double> t = Differenced(Rendered(*clip, FramesOf(clip->length()) + 1, false));
    for (std::size_t k = 0; k < t.size() && m.at + k < heard_.size(); ++k)
      heard_[m.at + k] -= 2 * m.level * t[k];
  }
  Match ExpectHeard(const char* name, std::size_t event) const {
    const Match m = Find(name, event);
    EXPECT_GT(m.correlation, kMatch) << name << " not heard after frame " << event;
    EXPECT_GT(m.level, kAudible) << name << " barely heard at frame " << m.at;
    return m;
  }

  // The level of the music loop `name`, started at output frame `start`, over the output's
  // frames [from, to).
  double MusicLevel(const char* name, std::size_t start, std::size_t from, std::size_t to) const {
    auto clip = Clip(name);
    if (!clip || from < start) return 0;
    to = std::min(to, heard_.size());
    const std::vector<double> m = Differenced(Rendered(*clip, to - start, true));
    double xm = 0, mm = 0;
    for (std::size_t f = from; f < to; ++f) {
      xm += heard_[f] * m[f - start];
      mm += m[f - start] * m[f - start];
    }
    return mm > 0 ? xm / mm / 2 : 0;
  }

  test::TempDir dir_{"ra-sound"};
  std::string file_ = (dir_.path() / "output.raw").string();
  std::size_t heardUpTo_ = 0;      // the output frame the game's clock stands at
  int frames_ = 0;                 // frames run in step with the output
  std::vector<std::size_t> hits_;  // output frames of every hit the game made
  std::vector<std::int16_t> raw_;  // as written: left, right, left...
  std::vector<double> heard_;      // left + right per frame, differenced
};

// A button, a diamond and a hit are each heard within kWithin of their moment; the music dips
// under the hit and comes back; muted, the game is silent.
TEST_F(SoundOutputTest, EventsAreHeardTheMusicDucksUnderAHitAndMuteIsSilent) {
  Start(1, 3, false);
  ASSERT_TRUE(AudioSystem::Current() && AudioSystem::Current()->deviceOpen());
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  ASSERT_EQ(Mix_QuerySpec(&frequency, &format, &channels), 1);
  ASSERT_EQ(frequency, kRate);
  ASSERT_EQ(format, AUDIO_S16LSB);
  ASSERT_EQ(channels, 2);
  Listen();

  Play(0.3);
  const std::size_t play = Tap("Menu/PlayButton");
  // The level's loading is not listened to: the game runs ahead to the fight.
  std::size_t started = Written();  // no later than the fight's first frame
  for (int i = 0; i < 600 && !match()->isGameStarted(); ++i) {
    started = Written();
    EngineFixture::Frames(1);
  }
  ASSERT_TRUE(match()->isGameStarted());
  Listen();
  Play(0.4);

  // A diamond where the player's robot stands is picked up at once.
  GameObject* robot = match()->GeneratedRobot.get();
  ASSERT_TRUE(robot);
  const std::size_t diamond = Written();
  ASSERT_TRUE(
      Instantiate(match()->diamondPrefab, robot->transform()->position(), Quaternion::identity()));
  Play(0.4);

  const std::size_t pause = Tap("PauseButton");
  ASSERT_TRUE(Shown("Pause/Box"));
  Play(0.5);
  ASSERT_TRUE(hits_.empty()) << "the robots met before the test's own hit: try another seed";

  // A hit, and the music's duck as the game has it, in output frames: down, rising, back.
  auto* player = robot->GetComponent<RobotController>();
  ASSERT_FALSE(match()->GeneratedAI.empty());
  auto* cpu = match()->GeneratedAI[0]->GetComponent<RobotController>();
  ASSERT_TRUE(player && cpu);
  game::ApplyDamage(*player, game::DamageSource::Weapon, *cpu);
  ASSERT_EQ(hits_.size(), 1u);
  const AudioSystem& audio = *AudioSystem::Current();
  const std::size_t down = PlayUntil(1, [&] { return audio.duck() == AudioSystem::kDuckLevel; });
  const std::size_t rising = PlayUntil(2, [&] { return audio.duck() > AudioSystem::kDuckLevel; });
  const std::size_t back = PlayUntil(2, [&] { return audio.duck() == 1; });
  Play(0.4);

  Tap("Pause/Box/Settings");
  const std::size_t mute = Tap("SettingsPanel/Mute/Change");
  ASSERT_TRUE(AudioSystem::Current()->mute());
  Play(0.8);
  EXPECT_EQ(hits_.size(), 1u);

  ReadOutput();
  ExpectHeard("button_click", play);
  ExpectHeard("button_click", pause);
  ExpectHeard("pickup", diamond);
  const Match hitHeard = ExpectHeard("weapon_hit", hits_[0]);

  // The fight's music found where it started, by the stretch of it just before the hit (where
  // only the motors hum with it); its level before, under and after the hit, with the hit
  // itself taken out (its partials share the music's notes). A buffer's margin (kLag) after
  // each change of the duck lets the mixer take it up.
  const std::size_t hit = hits_[0], lag = FramesOf(kLag);
  ASSERT_GT(hit, started + FramesOf(0.5));
  const Match music =
      Find("music_fight", started, 0.3, static_cast<double>(hit - started) / kRate - 0.45, true);
  ASSERT_GT(music.correlation, kMatch) << "the fight's music is not heard";
  Subtract("weapon_hit", hitHeard);
  ASSERT_LT(down + lag, rising);
  const double before = MusicLevel("music_fight", music.at, hit - FramesOf(0.4), hit);
  const double under = MusicLevel("music_fight", music.at, down + lag, rising);
  const double after = MusicLevel("music_fight", music.at, back + lag, back + FramesOf(0.4));
  EXPECT_GT(before, 0.1) << "the music plays";
  EXPECT_NEAR(under, AudioSystem::kDuckLevel * before, 0.1 * before)
      << "the music ducks under the hit";
  EXPECT_NEAR(after, before, 0.1 * before) << "and comes back";

  // Muted: not a sample from kWithin after the tap to the end.
  const std::size_t silentFrom = mute + FramesOf(kWithin);
  ASSERT_LT(silentFrom, heard_.size());
  const auto loud = std::find_if(raw_.begin() + static_cast<std::ptrdiff_t>(2 * silentFrom),
                                 raw_.end(), [](std::int16_t s) { return s != 0; });
  EXPECT_EQ(loud, raw_.end()) << "sound at frame " << (loud - raw_.begin()) / 2
                              << " after the mute at " << mute;
  for (const auto& line : log_.lines()) EXPECT_NE(line.type, LogType::Error) << line.text;
}

}  // namespace
}  // namespace ra::app
