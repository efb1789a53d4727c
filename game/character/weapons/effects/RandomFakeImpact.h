#pragma once
// RandomFakeImpact: near-miss marks around the character. GetFakePos picks one of the points
// `Pos` at random, casts a ray straight down from it onto the ground layer (15) and, when the
// ground hit is not on a layer that takes no marks (9, 13, 14), places a bullet mark from
// PoolController there. With no points listed it places nothing (logged once).
#include <vector>

#include "engine/core/objects/Component.h"

namespace engine {
class TypeRegistry;
class GameObject;
}  // namespace engine

namespace game {

class RandomFakeImpact : public engine::Component {
  public:
    std::vector<engine::Ref<engine::GameObject>> Pos;  // points around the character
    engine::Ref<engine::GameObject> bulletMark;        // the latest mark placed

    static constexpr int GroundMask = 1 << 15;

    void GetFakePos();

  private:
    bool warned_ = false;
};

// Registers RandomFakeImpact's configurable fields and the methods called on it by name.
void RegisterRandomFakeImpact(engine::TypeRegistry& registry);

}  // namespace game
