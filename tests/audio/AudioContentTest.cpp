/*
 * Checks how sounds named in JSON become playing components. The fixture tests write a sound
 * manifest and a prefab into a temporary content folder, instantiate the prefab, then read back
 * the component's fields and the log. One test covers valid settings, the other entries that
 * cannot be loaded. The last test leaves the generated folder aside and loads the installed
 * manifest, so a sound missing from the real content fails here.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "AudioFixture.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioRegistration.h"
#include "platform/audio/AudioSource.h"
#include "platform/content/Prefab.h"
#include "platform/engine/GameObject.h"
#include "platform/install/InstallLayout.h"

namespace ra {
namespace {

class AudioContentTest : public test::AudioFixture {
 protected:
  AudioContentTest() { RegisterAudioComponents(); }
  void WritePrefab(const std::string& json) {
    // An ofstream creates a file but not its folder, so the folder has to exist first. Each call
    // replaces the previous Speaker.json.
    std::filesystem::create_directories(content_.path() / "prefabs");
    std::ofstream(content_.path() / "prefabs" / "Speaker.json") << json;
  }
};

TEST_F(AudioContentTest, ContentPlacesSourcesAndListeners) {
  // "engine" names no file, so WriteSounds generates its one-second WAV; "theme" names one, so the
  // test must write that itself.
  WriteSounds({{"engine", {{"volume", 0.5}, {"maxVoices", 8}, {"ducksMusic", true}}},
               {"theme", {{"file", "music/theme.wav"}}}});
  test::WriteWav(content_.path() / "music" / "theme.wav", 2.0f, 11025, 2);
  WritePrefab(R"({"name": "Speaker", "components": [
      {"type": "AudioSource", "clip": "engine", "volume": 0.8, "pitch": 1.5, "loop": true,
       "spatialBlend": 1, "minDistance": 2, "maxDistance": 30, "output": "Music"},
      {"type": "AudioListener"}],
    "children": [{"name": "Theme", "components": [
      {"type": "AudioSource", "clip": "theme", "playOnAwake": true}]}]})");
  // The audio system has to exist before the prefab is instantiated, because the child source
  // starts playing as it wakes.
  Audio();
  GameObject* g = Instantiate(Prefab::Load("Speaker"));
  ASSERT_NE(g, nullptr);
  EXPECT_FALSE(log_.HasErrors()) << log_.texts().front();

  auto* s = g->GetComponent<AudioSource>();
  ASSERT_TRUE(s && s->clip);
  EXPECT_EQ(s->clip->name, "engine");
  // The clip's own volume (0.5) and the source's (0.8) differ, so a mix-up of the two levels would
  // show.
  EXPECT_FLOAT_EQ(s->clip->volume, 0.5f);
  EXPECT_EQ(s->clip->maxVoices, 8);
  EXPECT_TRUE(s->clip->ducksMusic);
  EXPECT_FLOAT_EQ(s->volume, 0.8f);
  EXPECT_FLOAT_EQ(s->pitch, 1.5f);
  EXPECT_TRUE(s->loop);
  EXPECT_FLOAT_EQ(s->spatialBlend, 1);
  EXPECT_FLOAT_EQ(s->minDistance, 2);
  EXPECT_FLOAT_EQ(s->maxDistance, 30);
  EXPECT_EQ(s->output, AudioOutput::Music);
  EXPECT_EQ(AudioListener::current(), g->GetComponent<AudioListener>());

  // The stereo 11 kHz file is read as mono at its own rate, and plays on wake.
  auto* theme = g->transform()->Find("Theme")->GetComponent<AudioSource>();
  EXPECT_EQ(theme->clip->frequency, 11025);
  // 2 s at 11025 Hz is 22050 frames; counting the two channels' samples as separate frames would
  // give 4 s.
  EXPECT_NEAR(theme->clip->length(), 2.0f, 1e-3);
  EXPECT_TRUE(theme->isPlaying());
}

TEST_F(AudioContentTest, ABrokenSoundIsReportedAgainstItsEntryAndTheFieldStaysEmpty) {
  WriteSounds({{"good", nlohmann::json::object()},
               {"loud", {{"volume", 3}}},
               {"none", {{"maxVoices", 0}}},
               {"typo", {{"volme", 1}}},
               {"gone", {{"file", "sounds/gone.wav"}}},
               {"junk", {{"file", "sounds/junk.wav"}}}});
  // The sounds folder already exists here, since WriteSounds generated WAVs for the entries
  // without a "file". Nothing writes gone.wav, which makes it the missing-file case.
  std::ofstream(content_.path() / "sounds" / "junk.wav") << "not a wav";
  struct Case {
    const char* clip;
    const char* error;
  };
  const Case cases[] = {
      {"loud", "content/sounds.json: /loud/volume: expected a volume from 0 to 1"},
      {"none", "content/sounds.json: /none/maxVoices: expected 1 or more voices"},
      {"typo", "content/sounds.json: /typo/volme: unknown key"},
      {"gone", "content/sounds/gone.wav: not a readable WAV file"},
      {"junk", "content/sounds/junk.wav: not a readable WAV file"},
      {"nameless", "content/sounds.json has no sound 'nameless'"},
  };
  for (const Case& c : cases) {
    // Without this, a message logged for an earlier case could satisfy the checks below.
    log_.Clear();
    WritePrefab(std::string(R"({"name": "Speaker", "components": [
        {"type": "AudioSource", "clip": ")") +
                c.clip + R"(", "volume": 0.25}]})");
    Content::SetRoot(content_.path());  // forget the cached template
    GameObject* g = Instantiate(Prefab::Load("Speaker"));
    ASSERT_NE(g, nullptr) << c.clip;
    EXPECT_TRUE(log_.Contains(c.error)) << c.clip << ": " << ::testing::PrintToString(log_.texts());
    EXPECT_TRUE(log_.Contains("Speaker")) << c.clip;  // the file that named it
    auto* s = g->GetComponent<AudioSource>();
    EXPECT_FALSE(s->clip) << c.clip;
    EXPECT_FLOAT_EQ(s->volume, 0.25f);  // the rest of the component loads
    Destroy(g);
  }
}

// The game's own sounds: every entry of content/sounds.json has its file, and the loops the game
// plays (motor, flame, music) are long enough to loop without a stutter.
TEST(GameSoundsContent, EverySoundLoads) {
  // This test has no audio fixture to set the content root, so it picks the installed folder
  // itself.
  Content::SetRoot(install::ContentDir());
  auto manifest = Content::ReadJson("sounds.json");
  ASSERT_TRUE(manifest);
  EXPECT_GE(manifest->size(), 16u);
  for (const auto& [name, def] : manifest->items()) {
    std::string error;
    auto clip = AudioClip::Find(name, error);
    // Stops at the first sound that fails to load, before the null clip is dereferenced below.
    ASSERT_TRUE(clip) << error;
    EXPECT_GT(clip->length(), 0.03f) << name;
  }
  for (const char* loop : {"motor_hum", "flame", "music_menu", "music_fight"}) {
    std::string error;
    EXPECT_GE(AudioClip::Find(loop, error)->length(), 0.9f) << loop;
  }
}

}  // namespace
}  // namespace ra
