#pragma once
// ParadropOffline: a simpler local crate (no controller makes it by name). It descends like
// Paradrop (straight to `moveTo` at `dropSpeed`, never past it), repeats the landing switch
// (child 0 hidden, child 1 shown) every frame once there, shows the map marker at start, and
// opens at any point of its descent on a collider tagged "PlayerTrigger": a local copy of a
// random entry of `weapons` at every point of `weaponsPos`, with the template's rotation and no
// PlantReset; then it destroys itself.
//
// Choices: it opens once (several contacts in one step would otherwise duplicate the weapons);
// an empty list gives nothing.
#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/Transform.h"
#include "engine/core/reflection/FieldCodec.h"

namespace engine {
class TypeRegistry;
class Collider;
}  // namespace engine

namespace game {

class ParadropOffline : public engine::Component {
  public:
    float dropSpeed = 20.0f;                                 // units per second (template)
    std::vector<engine::Template> weapons;                   // the weapons it can give
    std::vector<engine::Ref<engine::Transform>> weaponsPos;  // every point takes a weapon
    engine::Ref<engine::Transform> moveTo;                   // landing point

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    bool Opened() const { return opened_; }

  private:
    bool opened_ = false;
};

void RegisterParadropOffline(engine::TypeRegistry& registry);

}  // namespace game
