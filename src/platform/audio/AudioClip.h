#pragma once
// A sound the game can play: mono 16-bit samples at the file's own rate, and how the mixer
// treats it. Clips are named in content/sounds.json:
//
//   { "weapon_hit": { "file": "sounds/weapon_hit.wav", "volume": 0.8, "maxVoices": 3,
//                     "ducksMusic": true },
//     "click":      {} }
//
//   file        a WAV file under content/ (default "sounds/<name>.wav"); stereo files are
//               mixed down to mono, since every voice is placed by its own panning
//   volume      0..1, the clip's own level under every other volume (default 1)
//   maxVoices   how many copies may sound at once (default 4): a fifth start stops the oldest
//               copy, so a burst of hits never stacks into clipping
//   ducksMusic  the music dips while this clip sounds (default false)
//
// Find returns one shared clip per name and content folder. Thread-safe: content checks
// resolve clips on the scene-loading thread.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ra {

class AudioClip {
 public:
  std::string name;
  std::vector<std::int16_t> samples;  // mono
  int frequency = 22050;              // samples per second
  float volume = 1.0f;
  int maxVoices = 4;
  bool ducksMusic = false;

  // Seconds at pitch 1.
  float length() const {
    return frequency > 0 ? static_cast<float>(samples.size()) / static_cast<float>(frequency) : 0;
  }

  // Null with `error` set (naming content/sounds.json, the entry, and the file) when the
  // name is not defined or its entry or file is broken.
  static std::shared_ptr<AudioClip> Find(std::string_view name, std::string& error);
};

}  // namespace ra
