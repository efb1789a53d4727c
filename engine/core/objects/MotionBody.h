#pragma once
// A body that root motion moves: the animator hands each frame's root displacement to the
// first MotionBody of its object (the character-controller body), so collisions hold.
#include "engine/core/base/Math.h"

namespace engine {

class MotionBody {
  public:
    virtual ~MotionBody() = default;
    // Moves by `delta` (world, metres), colliding as the body does.
    virtual void MoveBody(Vector3 delta) = 0;
};

}  // namespace engine
