#include "platform/audio/AudioSystem.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Strings.h"
#include "platform/engine/Transform.h"

namespace ra {

namespace {

constexpr int kFrequency = 44100;
constexpr int kDeviceFrame = 2 * sizeof(std::int16_t);  // stereo, 16-bit
constexpr int kCarrierFrames = 4096;
// Pitch outside this range is content's mistake; it is held to the range rather than
// stalling a voice forever (0) or running it backwards.
constexpr float kMinPitch = 0.05f, kMaxPitch = 4.0f;

double Now() { return Engine::HasCurrent() ? Engine::Current().realTime() : 0.0; }

void Silent(const char*, int, const char*, int, const char*, ...) {}

// ALSA writes its own complaints to standard error before SDL reports a failed open: on a
// machine without a sound card, four lines of noise at every start on top of our one warning.
// SDL has loaded libasound by the time it has chosen ALSA; its error handler is made silent.
void QuietAlsa() {
  const char* driver = SDL_GetCurrentAudioDriver();
  if (!driver || std::string_view(driver) != "alsa") return;
  // RTLD_NOLOAD only finds a library already in the process, so this never loads ALSA itself.
  void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_NOLOAD);
  if (!alsa) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
    set(&Silent);
  dlclose(alsa);  // SDL keeps its own reference
}

}  // namespace

AudioSystem::AudioSystem(bool openDevice) {
  if (!openDevice) return;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Debug::LogWarning(
        Str("no sound device could be opened (", SDL_GetError(), "); the game plays silent"));
    return;
  }
  QuietAlsa();
  if (Mix_OpenAudioDevice(kFrequency, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
    Debug::LogWarning(
        Str("no sound device could be opened (", Mix_GetError(), "); the game plays silent"));
    // Balances the SDL_InitSubSystem above, as the destructor does nothing when `device_` is
    // false.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  Mix_AllocateChannels(kChannels);
  Uint16 format = 0;
  int channels = 0;
  // The rate the mixer reports, not the one requested, is what playback steps are computed from.
  Mix_QuerySpec(&frequency_, &format, &channels);
  silence_.assign(static_cast<std::size_t>(kCarrierFrames) * kDeviceFrame, 0);
  // The chunk points at `silence_` without copying it, so that buffer must stay in place and
  // unchanged until the chunk is freed.
  carrier_ = Mix_QuickLoad_RAW(silence_.data(), static_cast<Uint32>(silence_.size()));
  device_ = true;
}

AudioSystem::~AudioSystem() {
  if (!device_) return;
  // Channels stop before the carrier they play is freed, and the chunk is freed before the mixer
  // closes.
  Mix_HaltChannel(-1);
  Mix_FreeChunk(carrier_);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

AudioSystem* AudioSystem::Current() {
  return Engine::HasCurrent() ? Engine::Current().GetSystem<AudioSystem>() : nullptr;
}

AudioSystem* InstallAudio(Engine& engine, bool openDevice) {
  // A second call returns the system already there and ignores `openDevice`.
  if (AudioSystem* existing = engine.GetSystem<AudioSystem>()) return existing;
  return engine.AddSystem(std::make_unique<AudioSystem>(openDevice));
}

// --- volumes ---------------------------------------------------------------------------------

void AudioSystem::SetMasterVolume(float v) {
  master_ = Mathf::Clamp01(v);
  // Mixing again at once makes the change heard without waiting for the next Render.
  for (Voice& voice : voices_) Mix(voice);
}

void AudioSystem::SetVolume(AudioOutput output, float v) {
  groups_[static_cast<int>(output)] = Mathf::Clamp01(v);
  for (Voice& voice : voices_) Mix(voice);
}

void AudioSystem::SetMute(bool mute) {
  mute_ = mute;
  for (Voice& voice : voices_) Mix(voice);
}

// --- voices ----------------------------------------------------------------------------------

int AudioSystem::Play(const std::shared_ptr<AudioClip>& clip, const VoiceParams& params,
                      Ref<AudioSource> source, float volumeScale) {
  if (!clip || clip->samples.empty()) return 0;
  // The clip's voice limit: the oldest copies give way.
  auto sameClip = [&clip](const Voice& v) { return v.clip == clip; };
  while (std::count_if(voices_.begin(), voices_.end(), sameClip) >= clip->maxVoices)
    Release(static_cast<std::size_t>(std::find_if(voices_.begin(), voices_.end(), sameClip) -
                                     voices_.begin()));
  int channel = FreeChannel();
  if (channel < 0) {
    auto taken = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) {
      return v.params.output == AudioOutput::Effects && !v.params.loop;
    });
    if (taken == voices_.end()) return 0;
    channel = taken->channel;
    Release(static_cast<std::size_t>(taken - voices_.begin()));
  }

  Voice v;
  v.id = nextId_++;
  v.channel = channel;
  v.clip = clip;
  v.source = source;
  v.hasSource = source != nullptr;
  v.volumeScale = volumeScale;
  v.params = params;
  if (device_) {
    // The channel is halted (free), so its effect is not running: the plain fields are safe
    // to write, and the mixer's own lock in the calls below publishes them.
    Generator& g = generators_[channel];
    g.samples = clip->samples.data();
    g.count = clip->samples.size();
    g.position = 0;
    g.step = static_cast<double>(clip->frequency) / frequency_;
    g.loop = params.loop;
    g.duckHeard = params.output == AudioOutput::Music ? duck_ : 1.0f;
    g.duck = g.duckHeard;
    Mix_RegisterEffect(channel, &AudioSystem::Generate, nullptr, &g);
    Mix_PlayChannel(channel, carrier_, -1);
  }
  voices_.push_back(std::move(v));
  Mix(voices_.back());
  return voices_.back().id;
}

void AudioSystem::Stop(int voice) {
  for (std::size_t i = 0; i < voices_.size(); ++i)
    if (voices_[i].id == voice) return Release(i);
}

void AudioSystem::StopAll(const AudioSource* source) {
  const Ref<AudioSource> ref(const_cast<AudioSource*>(source));
  // Runs backwards because Release erases from the list, which would make a forward loop skip
  // voices.
  for (std::size_t i = voices_.size(); i-- > 0;)
    if (voices_[i].hasSource && voices_[i].source == ref) Release(i);
}

bool AudioSystem::IsPlaying(int voice) const {
  return voice && std::any_of(voices_.begin(), voices_.end(),
                              [voice](const Voice& v) { return v.id == voice; });
}

std::vector<AudioSystem::VoiceInfo> AudioSystem::voices() const {
  std::vector<VoiceInfo> out;
  for (const Voice& v : voices_)
    out.push_back({v.clip->name, v.channel, v.gain, v.duck, v.pan, v.params.pitch, v.params.output,
                   v.params.loop});
  return out;
}

void AudioSystem::Render() {
  const double now = Now();
  const float dt = static_cast<float>(std::max(0.0, now - lastTime_));
  lastTime_ = now;
  for (std::size_t i = 0; i < voices_.size();) {
    Voice& v = voices_[i];
    if (v.hasSource) {
      AudioSource* s = v.source.get();
      if (!s) {
        Release(i);
        continue;
      }
      const bool loop = v.params.loop;  // fixed when the voice started
      v.params = s->voiceParams();
      v.params.loop = loop;
    }
    v.elapsed += dt * std::clamp(v.params.pitch, kMinPitch, kMaxPitch);
    if (!v.params.loop && v.elapsed >= v.clip->length()) {
      Release(i);
      continue;
    }
    Mix(v);
    ++i;
  }
  // The duck follows the effects' gains just mixed; the music is mixed again with it.
  const bool ducking = std::any_of(voices_.begin(), voices_.end(),
                                   [](const Voice& v) { return v.clip->ducksMusic && v.gain > 0; });
  const float duck = ducking ? std::max(kDuckLevel, duck_ - dt * (1 - kDuckLevel) / kDuckAttack)
                             : std::min(1.0f, duck_ + dt * (1 - kDuckLevel) / kDuckRelease);
  if (duck == duck_) return;
  duck_ = duck;
  for (Voice& v : voices_)
    if (v.params.output == AudioOutput::Music) Mix(v);
}

void AudioSystem::Mix(Voice& v) {
  const VoiceParams& p = v.params;
  float distance = 1, pan = 0;
  if (p.spatialBlend > 0)
    if (AudioListener* listener = AudioListener::current()) {
      const Transform* ears = listener->transform();
      const Vector3 to = p.position - ears->position();
      const float d = to.magnitude();
      const float span = std::max(p.maxDistance - p.minDistance, 1e-3f);
      const float fall = Mathf::Clamp01(1 - (d - p.minDistance) / span);
      const float blend = Mathf::Clamp01(p.spatialBlend);
      distance = 1 + (fall - 1) * blend;
      if (d > 1e-4f) pan = Vector3::Dot(to / d, ears->right()) * blend;
    }
  // The channel's volume carries all but the duck, which the generator ramps in.
  v.gain = Mathf::Clamp01((mute_ ? 0.0f : master_) * groups_[static_cast<int>(p.output)] *
                          p.volume * v.volumeScale * v.clip->volume * distance);
  v.duck = p.output == AudioOutput::Music ? duck_ : 1.0f;
  v.pan = pan;
  if (!device_) return;
  Mix_Volume(v.channel, static_cast<int>(std::lround(v.gain * MIX_MAX_VOLUME)));
  // Full on the near side, fading on the far one: a centred voice keeps its whole level.
  const auto side = [](float f) {
    return static_cast<Uint8>(std::lround(255 * Mathf::Clamp01(f)));
  };
  Mix_SetPanning(v.channel, side(1 - pan), side(1 + pan));
  Generator& g = generators_[v.channel];
  g.pitch.store(std::clamp(p.pitch, kMinPitch, kMaxPitch), std::memory_order_relaxed);
  g.duck.store(v.duck, std::memory_order_relaxed);
}

void AudioSystem::Release(std::size_t index) {
  // The channel halts before the voice goes, since erasing it may drop the last hold on the
  // samples Generate reads.
  if (device_) Mix_HaltChannel(voices_[index].channel);
  voices_.erase(voices_.begin() + static_cast<std::ptrdiff_t>(index));
}

int AudioSystem::FreeChannel() {
  // Occupancy is judged from `voices_` and not the mixer, so the channel limit also holds without
  // a device.
  for (int c = 0; c < kChannels; ++c)
    if (std::none_of(voices_.begin(), voices_.end(),
                     [c](const Voice& v) { return v.channel == c; }))
      return c;
  return -1;
}

// Runs on the audio thread for each playing channel, over the carrier's silence.
void AudioSystem::Generate(int, void* stream, int bytes, void* generator) {
  auto& g = *static_cast<Generator*>(generator);
  auto* out = static_cast<std::int16_t*>(stream);
  const int frames = bytes / kDeviceFrame;
  const double step = g.step * g.pitch.load(std::memory_order_relaxed);
  const bool loop = g.loop.load(std::memory_order_relaxed);
  const double count = static_cast<double>(g.count);
  // The duck moves from where the last buffer left it to its new value across this buffer.
  const float duckFrom = g.duckHeard, duckTo = g.duck.load(std::memory_order_relaxed);
  g.duckHeard = duckTo;
  for (int f = 0; f < frames; ++f) {
    if (g.position >= count) {
      if (!loop) {
        out[2 * f] = out[2 * f + 1] = 0;
        continue;
      }
      g.position = std::fmod(g.position, count);
    }
    const auto i = static_cast<std::size_t>(g.position);
    const std::size_t j = i + 1 < g.count ? i + 1 : (loop ? 0 : i);
    const double frac = g.position - static_cast<double>(i);
    const double duck = duckFrom + (duckTo - duckFrom) * (f + 1.0) / frames;
    const double s = (g.samples[i] + (g.samples[j] - g.samples[i]) * frac) * duck;
    out[2 * f] = out[2 * f + 1] = static_cast<std::int16_t>(s);
    g.position += step;
  }
}

}  // namespace ra
