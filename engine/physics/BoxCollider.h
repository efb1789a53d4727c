#pragma once
// A box collider: `size` (metres, before the transform's scale) around `center` (local).
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
  public:
    BoxCollider() : Collider(ColliderShape::Box) {}
    Vector3 center{};
    Vector3 size{1, 1, 1};
    Bounds LocalBounds() const override { return {center, size * 0.5f}; }
};

}  // namespace engine
