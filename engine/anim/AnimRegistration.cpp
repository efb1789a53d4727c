/*
 * Binds three public Animator members to content keys, leaving rootMotionWritesTransform for code
 * to set at run time.
 */
#include "engine/anim/Anim.h"
#include "engine/core/reflection/TypeRegistry.h"

namespace engine {

void RegisterAnim(TypeRegistry& reg) {
    reg.Component<Animator>("Animator")
        .Field("controller", &Animator::controller)
        .Field("applyRootMotion", &Animator::applyRootMotion)
        .Field("speed", &Animator::speed);
}

}  // namespace engine
