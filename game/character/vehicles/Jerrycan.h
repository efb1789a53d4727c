#pragma once
// Jerrycan: a fuel can a character may carry to a car. Only its flag; the fuelling steps are
// the character's animation events.
#include "engine/core/objects/Component.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class Jerrycan : public engine::Component {
  public:
    bool hasGas = false;
};

void RegisterJerrycan(engine::TypeRegistry& registry);

}  // namespace game
