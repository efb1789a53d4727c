/*
 * Derives an effect's state from the context's clock instead of ticking it each frame. Play stores
 * a start time, and time() and isPlaying() compare the clock with it; Pause stores the elapsed
 * time instead.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/core/runtime/Context.h"

namespace engine {

template <class F>
void ParticleSystem::Each(bool withChildren, F f) {
    if (!withChildren) {
        f(*this);
        return;
    }
    for (ParticleSystem* p : gameObject().GetComponentsInChildren<ParticleSystem>(true)) f(*p);
}

double ParticleSystem::Clock() const {
    return GetContext().Time().clock;
}

float ParticleSystem::time() const {
    if (paused_) return static_cast<float>(pausedElapsed_);
    return started_ ? static_cast<float>(Clock() - startClock_) : 0.0f;
}

bool ParticleSystem::isPlaying() const {
    if (!started_ || paused_) return false;
    // Running out clears no flag: started_ stays true, and this comparison alone ends a
    // non-looping effect.
    return loop || Clock() - startClock_ < static_cast<double>(duration);
}

void ParticleSystem::Play(bool withChildren) {
    Each(withChildren, [](ParticleSystem& p) {
        if (p.paused_) {
            // Shifts the start so the pause does not count: paused after 2 s and resumed at clock
            // 20, the start becomes 18. A resume is not a new play, so playCount_ stays.
            p.startClock_ = p.Clock() - p.pausedElapsed_;
            p.paused_ = false;
            return;
        }
        if (p.isPlaying()) return;
        p.started_ = true;
        p.startClock_ = p.Clock();
        ++p.playCount_;
    });
}

void ParticleSystem::Stop(bool withChildren) {
    Each(withChildren, [](ParticleSystem& p) {
        if (p.started_ || p.paused_) ++p.stopCount_;
        p.started_ = false;
        p.paused_ = false;
    });
}

void ParticleSystem::Pause(bool withChildren) {
    Each(withChildren, [](ParticleSystem& p) {
        if (!p.isPlaying()) return;
        p.pausedElapsed_ = p.Clock() - p.startClock_;
        p.paused_ = true;
    });
}

void ParticleSystem::Clear(bool withChildren) {
    Each(withChildren, [](ParticleSystem& p) { p.emitted_ = 0; });
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
    Stop(false);
}

}  // namespace engine
