#pragma once
// AudioSystem: the engine system that owns the sound device and the voices playing on it.
//
// SDL_mixer mixes 32 channels into a 44.1 kHz stereo device. Each voice holds one channel:
// the channel plays a silent looping carrier, and our effect on it writes the clip's samples
// resampled by pitch, so pitch follows the source every frame (a motor hum rising with its
// robot's speed). SDL_mixer's channel volume carries the voice's gain and its panning the
// voice's side of the listener.
//
// Once a frame (Render, after LateUpdate, when cameras have moved) every voice takes its
// source's settings and position and gets
//   gain = master · (muted ? 0 : 1) · (effects | music) · source volume · clip volume
//          · distance factor
// and the music's samples are scaled by the duck besides.
// The distance factor falls linearly from 1 at the source's minDistance to 0 at its
// maxDistance from the listener (AudioListener::current), blended with 1 by spatialBlend.
//
// Loud events do not stack into clipping: a clip sounds at most maxVoices times at once (the
// oldest copy stops). While a clip marked ducksMusic sounds (heard: its gain is above 0), the
// music dips to kDuckLevel over kDuckAttack seconds, and once the last such clip has ended it
// comes back over kDuckRelease seconds. The duck is applied by the music channels' own
// generators, ramped over each mixed buffer, so the music glides down and up without the
// steps of a channel volume set once a frame. When all channels are busy, the oldest one-off
// effect gives its channel up; music and loops are never taken.
//
// Without a device (headless runs, machines without sound, a device that fails to open) the
// same voices are kept and timed, silently, so the game behaves the same with and without
// sound. Tests open SDL's "dummy" driver (SDL_AUDIODRIVER=dummy), which mixes for real, or
// its "disk" driver, which writes what was mixed to a file to be listened to.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/EngineSystem.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Vector.h"

struct Mix_Chunk;

namespace ra {

class AudioClip;
class AudioSource;
class Engine;

// Which volume setting a source answers to.
enum class AudioOutput { Effects, Music };

// What a voice plays with; taken from its source every frame while the source lives.
struct VoiceParams {
  float volume = 1.0f;
  float pitch = 1.0f;
  bool loop = false;
  float spatialBlend = 0.0f;  // 0: the same everywhere, 1: placed in the world
  float minDistance = 1.0f;
  float maxDistance = 50.0f;
  AudioOutput output = AudioOutput::Effects;
  Vector3 position;
};

class AudioSystem final : public EngineSystem {
 public:
  static constexpr int kChannels = 32;
  static constexpr float kDuckLevel = 0.35f;
  static constexpr float kDuckAttack = 0.05f;  // seconds from 1 down to kDuckLevel
  static constexpr float kDuckRelease = 0.5f;  // seconds from kDuckLevel back up to 1

  // With `openDevice`, opens the default sound device (logging a warning and staying silent
  // when there is none); without, stays silent.
  explicit AudioSystem(bool openDevice);
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  // The running engine's audio system, or null when it has none (sources stay quiet).
  static AudioSystem* Current();

  bool deviceOpen() const { return device_; }

  // --- volumes (0..1), applied to every voice at once -----------------------------------
  void SetMasterVolume(float v);
  void SetVolume(AudioOutput output, float v);
  void SetMute(bool mute);
  float masterVolume() const { return master_; }
  float volume(AudioOutput output) const { return groups_[static_cast<int>(output)]; }
  bool mute() const { return mute_; }
  // The music's current duck factor (1 when no ducking clip sounded lately).
  float duck() const { return duck_; }

  // --- voices ------------------------------------------------------------------------------
  // Starts `clip`; its settings come from `source` every frame while `source` lives (a
  // one-off voice with no source keeps `params`). `volumeScale` multiplies the source's
  // volume. Returns the voice's id, or 0 when the clip is empty or no channel is free.
  int Play(const std::shared_ptr<AudioClip>& clip, const VoiceParams& params,
           Ref<AudioSource> source, float volumeScale = 1.0f);
  void Stop(int voice);
  // Stops every voice of `source` (it was disabled or destroyed).
  void StopAll(const AudioSource* source);
  bool IsPlaying(int voice) const;

  // What the mixer is doing, for tests and the debug view.
  struct VoiceInfo {
    std::string clip;
    int channel = -1;
    float gain = 0;  // 0..1, what the channel's volume was set to
    float duck = 1;  // what the music's generator ramps its samples to; 1 for the rest
    float pan = 0;   // -1 left .. 1 right
    float pitch = 1;
    AudioOutput output = AudioOutput::Effects;
    bool loop = false;
  };
  std::vector<VoiceInfo> voices() const;

  void Render() override;

 private:
  // The channel's effect state; written by the main thread only while its channel is halted,
  // except the atomics.
  struct Generator {
    const std::int16_t* samples = nullptr;
    std::size_t count = 0;
    double position = 0;  // in clip samples
    double step = 1;      // clip samples per device frame at pitch 1
    std::atomic<float> pitch{1.0f};
    std::atomic<bool> loop{false};
    // The music's duck factor (1 for every other voice) and the factor the last buffer
    // ended at: each buffer ramps from the one to the other.
    std::atomic<float> duck{1.0f};
    float duckHeard = 1;  // the audio thread's own
  };
  struct Voice {
    int id = 0;
    int channel = -1;
    std::shared_ptr<AudioClip> clip;
    Ref<AudioSource> source;
    bool hasSource = false;
    float volumeScale = 1;
    VoiceParams params;
    double elapsed = 0;  // clip seconds played, at the pitches it played at
    float gain = 0, duck = 1, pan = 0;
  };

  static void Generate(int channel, void* stream, int bytes, void* generator);
  void Mix(Voice& v);
  void Release(std::size_t index);
  int FreeChannel();

  bool device_ = false;
  int frequency_ = 44100;
  std::vector<std::uint8_t> silence_;
  Mix_Chunk* carrier_ = nullptr;
  std::array<Generator, kChannels> generators_;
  std::vector<Voice> voices_;  // in start order
  int nextId_ = 1;
  float master_ = 1, groups_[2] = {1, 1};
  bool mute_ = false;
  float duck_ = 1;
  double lastTime_ = 0;
};

// Adds the audio system to `engine` and returns it (the existing one if there is one).
AudioSystem* InstallAudio(Engine& engine, bool openDevice);

}  // namespace ra
