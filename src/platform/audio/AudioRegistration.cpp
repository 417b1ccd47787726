/*
 * Makes the audio components buildable from content. The codec turns a sound name into a shared
 * clip while the field is being read, so a bad name or file shows up at load and not at the first
 * Play.
 */
#include "platform/audio/AudioRegistration.h"

#include <string>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/content/ComponentRegistry.h"

namespace ra {

bool FieldCodec<std::shared_ptr<AudioClip>>::Read(const nlohmann::json& j,
                                                  std::shared_ptr<AudioClip>& out,
                                                  LoadContext& ctx) {
  // Cleared first, so a failed read leaves no earlier clip behind.
  out.reset();
  // An explicit null is valid and means no sound.
  if (j.is_null()) return true;
  if (!j.is_string()) return ctx.Expected("a sound name from content/sounds.json", j);
  std::string error;
  out = AudioClip::Find(j.get<std::string>(), error);
  if (!out) ctx.Error(error);
  return out != nullptr;
}

void RegisterAudioComponents() {
  // These strings are what content writes for "output"; renaming one breaks existing files.
  RegisterEnum<AudioOutput>({{"Effects", static_cast<int>(AudioOutput::Effects)},
                             {"Music", static_cast<int>(AudioOutput::Music)}});
  auto& r = ComponentRegistry::Get();
  r.Add<AudioSource>("AudioSource")
      .Field("clip", &AudioSource::clip)
      .Field("volume", &AudioSource::volume)
      .Field("pitch", &AudioSource::pitch)
      .Field("loop", &AudioSource::loop)
      .Field("playOnAwake", &AudioSource::playOnAwake)
      .Field("spatialBlend", &AudioSource::spatialBlend)
      .Field("minDistance", &AudioSource::minDistance)
      .Field("maxDistance", &AudioSource::maxDistance)
      .Field("output", &AudioSource::output)
      .Method("Play", &AudioSource::Play)
      .Method("Stop", &AudioSource::Stop);
  r.Add<AudioListener>("AudioListener");
}

}  // namespace ra
