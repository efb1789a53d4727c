#pragma once
// test0820: a colour probe; each frame the material colour "_Color" becomes `a`.
#include "engine/core/base/Color.h"
#include "engine/core/objects/Component.h"
#include "engine/render/Material.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class test0820 : public engine::Component {
  public:
    engine::Material* test = nullptr;
    engine::Color a;

    void Start() override;
    void Update() override;
};

void Registertest0820(engine::TypeRegistry& registry);

}  // namespace game
