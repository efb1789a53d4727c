#pragma once
// BombDown: a falling bomb of the bombing zone (the controllers' bomb template,
// "GameProps/BombPre/Bomb"). Every client makes its own local copy of each bomb.
//
// On a collision with the ground layer (15) or an object tagged "Environment", "Player",
// "Enemy", "bike" or "carDoor" the bomb explodes: in a room the master creates the room object
// "GameProps/BombPre/<bombPre's name>" at the bomb's position with no rotation, outside a room a
// local copy of `bombPre` is made there; either way the bomb then destroys its own copy. Any
// other collision leaves it falling.
//
// Choices:
// - A bomb explodes once: several contacts in the same physics step would otherwise make
//   several explosions.
// - The creator traces `bomb_blast` {view, pos} (the master online, the one client offline).
#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"

namespace engine {
class TypeRegistry;
struct Collision;
}  // namespace engine

namespace game {

class BombDown : public engine::Component {
  public:
    static constexpr int GroundLayer = 15;

    engine::Template bombPre;  // the explosion, a template under "GameProps/BombPre/"

    void OnCollisionEnter(const engine::Collision& collision) override;

    // Whether a collision with this object sets the bomb off.
    static bool Detonates(const engine::GameObject& hit);
    bool Exploded() const { return exploded_; }

  private:
    void Explode();
    bool exploded_ = false;
};

void RegisterBombDown(engine::TypeRegistry& registry);

}  // namespace game
