#pragma once
// Bullet: removes its object 0.05 s after it starts.
#include "engine/core/objects/Component.h"

namespace engine {
class TypeRegistry;
}  // namespace engine

namespace game {

class Bullet : public engine::Component {
  public:
    static constexpr float Lifetime = 0.05f;
    void Start() override;
};

// Registers Bullet's configurable fields and the methods called on it by name.
void RegisterBullet(engine::TypeRegistry& registry);

}  // namespace game
