/*
 * Turns an entry of the named sound list into a clip whose samples are ready in memory. Find hands
 * the name to a shared library, which uses Build to read the entry's settings; Build then has
 * ReadWav decode the file to mono 16-bit samples. Faults in the entry go to the load context,
 * those of the WAV file to the `error` string.
 */
#include "platform/audio/AudioClip.h"

#include <SDL.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/content/FieldCodec.h"
#include "platform/content/LoadContext.h"
#include "platform/content/NamedLibrary.h"

namespace ra {

namespace {

// Reads a WAV file into mono 16-bit samples at its own rate; false with `error` set.
bool ReadWav(const std::filesystem::path& path, const std::string& shown, AudioClip& clip,
             std::string& error) {
  SDL_AudioSpec spec;
  Uint8* data = nullptr;
  Uint32 bytes = 0;
  if (!SDL_LoadWAV(path.string().c_str(), &spec, &data, &bytes)) {
    error = shown + ": not a readable WAV file (" + SDL_GetError() + ")";
    return false;
  }
  SDL_AudioCVT cvt;
  // Source and target rate are both `spec.freq`, so only format and channel count change; pitch
  // and device rate are dealt with at playback.
  if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS, 1, spec.freq) <
      0) {
    error = shown + ": a sample format the mixer cannot convert (" + SDL_GetError() + ")";
    SDL_FreeWAV(data);
    return false;
  }
  // SDL converts in place, and the data may grow on the way (8-bit to 16-bit doubles it), so the
  // buffer is `len_mult` times the input.
  std::vector<Uint8> buffer(static_cast<std::size_t>(bytes) *
                            static_cast<std::size_t>(cvt.len_mult > 0 ? cvt.len_mult : 1));
  SDL_memcpy(buffer.data(), data, bytes);
  SDL_FreeWAV(data);
  cvt.buf = buffer.data();
  cvt.len = static_cast<int>(bytes);
  if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
    error = shown + ": the samples could not be converted (" + SDL_GetError() + ")";
    return false;
  }
  // When no conversion is needed `len_cvt` is not the size to use. One second of 16-bit stereo at
  // 22050 Hz is 88200 bytes, converts to 44100 and gives 22050 samples.
  const std::size_t out = static_cast<std::size_t>(cvt.needed ? cvt.len_cvt : cvt.len);
  clip.samples.resize(out / sizeof(std::int16_t));
  SDL_memcpy(clip.samples.data(), buffer.data(), clip.samples.size() * sizeof(std::int16_t));
  clip.frequency = spec.freq;
  return true;
}

std::shared_ptr<AudioClip> Build(std::string_view name, const nlohmann::json& def, LoadContext& ctx,
                                 std::string& error) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::string(name);
  // The default path, replaced below if the entry has a "file" key.
  std::string file = "sounds/" + clip->name + ".wav";
  for (auto& [key, value] : def.items()) {
    LoadContext::PathScope p(ctx, key);
    if (key == "file") {
      if (value.is_string())
        file = value.get<std::string>();
      else
        ctx.Expected("a WAV file under content/", value);
    } else if (key == "volume") {
      // Written as a negated range so that a NaN is refused as well.
      if (FieldCodec<float>::Read(value, clip->volume, ctx) &&
          !(clip->volume >= 0 && clip->volume <= 1))
        ctx.Expected("a volume from 0 to 1", value);
    } else if (key == "maxVoices") {
      if (FieldCodec<int>::Read(value, clip->maxVoices, ctx) && clip->maxVoices < 1)
        ctx.Expected("1 or more voices", value);
    } else if (key == "ducksMusic") {
      FieldCodec<bool>::Read(value, clip->ducksMusic, ctx);
    } else {
      ctx.Error("unknown key; a sound has \"file\", \"volume\", \"maxVoices\", \"ducksMusic\"");
    }
  }
  // A fault in the entry itself is the one reported, should the WAV be unreadable too.
  ReadWav(LoadContext::contentRoot() / file, "content/" + file, *clip, error);
  return clip;
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::Find(std::string_view name, std::string& error) {
  // Built on the first call and shared by all later ones; C++ makes this initialisation
  // thread-safe.
  static NamedLibrary<AudioClip> library(
      {"sounds.json", "name the game's sounds there", "named sounds", "sound",
       "an object with \"file\", \"volume\", \"maxVoices\", \"ducksMusic\""},
      Build);
  return library.Find(name, error);
}

}  // namespace ra
