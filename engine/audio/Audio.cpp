/*
 * Publishes the audio components to the type registry by pairing field names with member pointers;
 * playback state such as the position and the play counts is not registered, so it is not part of
 * that data.
 */
#include "engine/audio/Audio.h"

namespace engine {

void RegisterAudio(TypeRegistry& registry) {
    registry.Component<AudioSource>("AudioSource")
        .Field("clip", &AudioSource::clip)
        .Field("volume", &AudioSource::volume)
        .Field("pitch", &AudioSource::pitch)
        .Field("loop", &AudioSource::loop)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("mute", &AudioSource::mute)
        .Field("spatialBlend", &AudioSource::spatialBlend)
        .Field("minDistance", &AudioSource::minDistance)
        .Field("maxDistance", &AudioSource::maxDistance);
    registry.Component<AudioListener>("AudioListener");
}

}  // namespace engine
