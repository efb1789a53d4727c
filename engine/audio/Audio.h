#pragma once
// engine/audio: sound as far as game logic can observe it.
//
// AudioSource (AudioSource.h): clip, volume, pitch, loop, play/pause/stop/one-shot, and
// isPlaying derived from the clip's length, the pitch and the time played. AudioClip
// (AudioClip.h): a name and a length from the sound bank, content data "audio/clips".
// AudioListener (AudioListener.h): the context's master volume and pause. AudioSystem
// (AudioSystem.h) advances playback at the start of every frame.
//
// RegisterAudio registers the component types "AudioSource" (fields clip, volume, pitch,
// loop, playOnAwake, mute, spatialBlend, minDistance, maxDistance) and "AudioListener".
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/reflection/TypeRegistry.h"

namespace engine {

void RegisterAudio(TypeRegistry& registry);

}  // namespace engine
