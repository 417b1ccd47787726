/*
 * Connects an object's sound settings to voices in the AudioSystem. The source keeps only the id
 * of its own voice, with 0 for none; one-shots are tied to it by the source pointer passed along.
 */
#include "platform/audio/AudioSource.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

namespace ra {

VoiceParams AudioSource::voiceParams() const {
  VoiceParams p;
  p.volume = volume;
  p.pitch = pitch;
  p.loop = loop;
  p.spatialBlend = spatialBlend;
  p.minDistance = minDistance;
  p.maxDistance = maxDistance;
  p.output = output;
  p.position = transform()->position();
  return p;
}

void AudioSource::Play() {
  AudioSystem* audio = AudioSystem::Current();
  if (!audio) return;
  // The old voice goes first, so a restart does not leave two copies running.
  audio->Stop(voice_);
  voice_ = audio->Play(clip, voiceParams(), this);
}

void AudioSource::Stop() {
  if (AudioSystem* audio = AudioSystem::Current()) audio->Stop(voice_);
  voice_ = 0;
}

bool AudioSource::isPlaying() const {
  AudioSystem* audio = AudioSystem::Current();
  return audio && voice_ && audio->IsPlaying(voice_);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
  if (AudioSystem* audio = AudioSystem::Current()) {
    VoiceParams p = voiceParams();
    p.loop = false;
    // `volumeScale` travels apart from the settings, because the system rereads those from the
    // source while the voice plays.
    audio->Play(oneShot, p, this, volumeScale);
  }
}

void AudioSource::PlayClipAtPoint(const std::shared_ptr<AudioClip>& oneShot, Vector3 position,
                                  float volume) {
  if (AudioSystem* audio = AudioSystem::Current()) {
    VoiceParams p;
    p.volume = volume;
    p.spatialBlend = 1;
    p.position = position;
    // With no source the voice keeps these settings, and no source's StopAll reaches it.
    audio->Play(oneShot, p, nullptr);
  }
}

void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
  // StopAll also ends the one-shots, whose ids were not kept.
  if (AudioSystem* audio = AudioSystem::Current()) audio->StopAll(this);
  voice_ = 0;
}

}  // namespace ra
