#pragma once
// A sound placed on an object. Content sets its fields (see AudioRegistration.h); the game
// changes them at any time and the playing voice follows within the frame: a motor hum's
// pitch set from its robot's speed every step is heard as it is set.
//
//   Play()          (re)starts `clip` on this source's own voice
//   PlayOneShot()   starts another voice of any clip that follows this source's place and
//                   settings but leaves its own voice alone (several hits at once)
//   PlayClipAtPoint a voice at a fixed place that outlives whoever started it (a robot's
//                   destruction is heard after the robot is gone)
//
// A source that is disabled or destroyed stops its voices. Without an AudioSystem in the
// engine every call here does nothing.

#include <memory>

#include "platform/audio/AudioSystem.h"
#include "platform/engine/Behaviour.h"

namespace ra {

class AudioSource : public Behaviour {
 public:
  std::shared_ptr<AudioClip> clip;
  float volume = 1.0f;  // 0..1
  float pitch = 1.0f;   // playback rate: 2 is an octave up and twice as fast
  bool loop = false;    // read when the voice starts
  bool playOnAwake = false;
  float spatialBlend = 0.0f;  // 0: heard the same everywhere (music, UI), 1: placed in 3D
  float minDistance = 1.0f;   // full volume up to here
  float maxDistance = 50.0f;  // silent from here
  AudioOutput output = AudioOutput::Effects;

  void Play();
  void Stop();
  bool isPlaying() const;
  void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1.0f);
  static void PlayClipAtPoint(const std::shared_ptr<AudioClip>& oneShot, Vector3 position,
                              float volume = 1.0f);

  // The settings a voice of this source plays with now.
  VoiceParams voiceParams() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  int voice_ = 0;
};

}  // namespace ra
