#pragma once
// collidePhysics: a hedge or loose prop that reacts once to a hard hit. On a collision with a
// relative speed above 1: a high hedge is replaced by its broken copy, anything else gets a
// rigid body so that physics takes it over. Later hits are ignored.
#include "engine/core/objects/Component.h"
#include "engine/core/reflection/FieldCodec.h"

namespace engine {
class TypeRegistry;
class Transform;
}  // namespace engine

namespace game {

class collidePhysics : public engine::Component {
  public:
    bool collided = false;
    engine::Transform* myTransf = nullptr;
    bool thisIsHedgeHigh = false;
    engine::Template HedgeHighpBrokPref;

    void Start() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
};

void RegistercollidePhysics(engine::TypeRegistry& registry);

}  // namespace game
