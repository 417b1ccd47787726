#pragma once
// A headless engine whose audio system mixes on SDL's "dummy" sound driver (it runs the
// real mixer with no speaker behind it), and a content folder of generated sounds.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/content/Content.h"
#include "platform/install/InstallLayout.h"
#include "support/EngineFixture.h"

namespace ra::test {

// A 16-bit PCM WAV file of a sine at `hertz`, `seconds` long.
inline void WriteWav(const std::filesystem::path& path, float seconds, int frequency = 22050,
                     int channels = 1, float hertz = 440) {
  const auto frames = static_cast<std::uint32_t>(seconds * static_cast<float>(frequency));
  std::vector<std::int16_t> pcm;
  for (std::uint32_t i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      pcm.push_back(static_cast<std::int16_t>(
          12000 * std::sin(6.2831853 * hertz * i / static_cast<double>(frequency))));
  auto u32 = [](std::ofstream& o, std::uint32_t v) { o.write(reinterpret_cast<char*>(&v), 4); };
  auto u16 = [](std::ofstream& o, std::uint16_t v) { o.write(reinterpret_cast<char*>(&v), 2); };
  std::filesystem::create_directories(path.parent_path());
  std::ofstream o(path, std::ios::binary);
  const auto data = static_cast<std::uint32_t>(pcm.size() * 2);
  o.write("RIFF", 4);
  u32(o, 36 + data);
  o.write("WAVEfmt ", 8);
  u32(o, 16);
  u16(o, 1);
  u16(o, static_cast<std::uint16_t>(channels));
  u32(o, static_cast<std::uint32_t>(frequency));
  u32(o, static_cast<std::uint32_t>(frequency * channels * 2));
  u16(o, static_cast<std::uint16_t>(channels * 2));
  u16(o, 16);
  o.write("data", 4);
  u32(o, data);
  o.write(reinterpret_cast<const char*>(pcm.data()), data);
}

class AudioFixture : public EngineFixture {
 protected:
  AudioFixture() {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Content::SetRoot(content_.path());
  }
  ~AudioFixture() override { Content::SetRoot(install::ContentDir()); }

  // Writes content/sounds.json, and a one-second WAV for each entry without a "file".
  void WriteSounds(const nlohmann::json& manifest) {
    for (const auto& [name, def] : manifest.items())
      if (!def.contains("file")) WriteWav(content_.path() / "sounds" / (name + ".wav"), 1.0f);
    std::ofstream(content_.path() / "sounds.json") << manifest.dump(2);
  }
  std::shared_ptr<AudioClip> Clip(const std::string& name) {
    std::string error;
    auto clip = AudioClip::Find(name, error);
    EXPECT_TRUE(clip) << error;
    return clip;
  }
  AudioSystem& Audio(bool device = true) { return *InstallAudio(engine(), device); }

  TempDir content_{"ra-sounds"};
};

}  // namespace ra::test
