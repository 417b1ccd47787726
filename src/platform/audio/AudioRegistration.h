#pragma once
// Makes the audio components available to content files:
//
//   {"type": "AudioSource", "clip": "motor_hum", "volume": 1, "pitch": 1, "loop": true,
//    "playOnAwake": false, "spatialBlend": 1, "minDistance": 1, "maxDistance": 50,
//    "output": "Effects"}                       ("Effects" or "Music": which volume it obeys)
//   {"type": "AudioListener"}                   (on the camera that hears)
//
// "clip" names a sound of content/sounds.json (see AudioClip.h), or null for none; a missing
// sound or a broken WAV file is reported against the field. Every field may be left out and
// both components take "enabled". AudioSource's Play and Stop can be wired to buttons.

#include <memory>
#include <nlohmann/json.hpp>

#include "platform/audio/AudioClip.h"
#include "platform/content/FieldCodec.h"

namespace ra {

void RegisterAudioComponents();

template <>
struct FieldCodec<std::shared_ptr<AudioClip>> {
  static bool Read(const nlohmann::json& j, std::shared_ptr<AudioClip>& out, LoadContext& ctx);
};

}  // namespace ra
