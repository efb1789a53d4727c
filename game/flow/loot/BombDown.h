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
// - A bomb made below the ground under it (layer 15, found by a ray cast down from high above)
//   starts kDropHeight above that ground. The zone's points stand on the ground of their own
//   spot and bombs come within 200 of them, where a hill or a roof can rise above the point:
//   such a bomb would start inside the hill and fall through it for ever, never exploding.
//   Bombs made above the ground keep their place.
// - The creator traces `bomb_blast` {view, pos} (the master online, the one client offline).
#include "engine/core/objects/Component.h"
#include "engine/core/reflection/FieldCodec.h"

namespace engine {
class TypeRegistry;
struct Collision;
}  // namespace engine

namespace game {

class BombDown : public engine::Component {
  public:
    static constexpr int GroundLayer = 15;
    static constexpr float kDropHeight = 50.0f;      // metres above the ground, for a bomb made below it
    static constexpr float kProbeHeight = 10000.0f;  // where the ground probe starts

    engine::Template bombPre;  // the explosion, a template under "GameProps/BombPre/"

    void Start() override;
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
