#pragma once
// BombBoom: the explosion of a bomb ("GameProps/BombPre/BombBoom"): a trigger sphere of radius
// 12 and an audio source. Online it is a room object made by the master; offline a local copy.
//
// Lifetime: 2 s after it starts its creator removes it (the master from the network, which any
// later master also does if the first one left; offline the one client destroys it).
#include "engine/core/Component.h"

namespace engine {
class TypeRegistry;
class Collider;
}  // namespace engine

namespace game {

class BombBoom : public engine::Component {
  public:
    static constexpr float LifeSeconds = 2.0f;

    void Start() override;
    // Delayed call: the creator's removal.
    void RemoveBlast();
};

void RegisterBombBoom(engine::TypeRegistry& registry);

}  // namespace game
