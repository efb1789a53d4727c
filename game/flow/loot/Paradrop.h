#pragma once
// Paradrop: the airdrop crate of both match controllers (a room object online, a local copy
// offline), on the templates under "GameProps/Paradrop/".
//
// The controller that makes a crate creates it 200 above a landing point and sets `moveTo` to
// that point's transform. Every frame the crate moves straight towards `moveTo` by `dropSpeed`
// times the frame time, never past it; once there (or with no landing point) child 0 (the
// parachute) is hidden and child 1 shown, once, and an `airdrop_land` {view, pos} is traced.
// After landing, the first qualifying touch opens it: a random entry of `weapons` at every
// point of `weaponsPos` but the last, a random entry of `props` at the last (offline local
// copies with the template's rotation; online room objects "GameProps/Weapons/<name>" and
// "GameProps/Props/<name>" made by the master, which then removes the crate from the network
// when it controls it); every item settles on the ground through its PlantReset.
//
// Choices:
// - Start step: a copy whose `moveTo` nobody set (online, every client but the master's) takes
//   the controller's airdrop point that stands right below it (the crate is made exactly above
//   one), so every copy descends on its own, frame by frame, to the same point with no pose
//   mirror. With no such point (a crate placed by hand, no controller) it lands where a ray
//   straight down first meets the ground layer; with no ground below either it counts as
//   landed where it is. Start then shows the map marker and makes this crate its target, so
//   the marker follows the latest crate.
// - A crate opens once (`opened_`): several contacts in one physics step, or two players at
//   once, would otherwise duplicate its contents. Empty lists and a crate without points give
//   nothing (the crate still goes).
// - The qualifying toucher (IsOpener): a collider tagged "Player", a vehicle (the
//   TransportationBase above the collider) with a driver, or a horse whose `canControll` is set.
//
// Trace: `airdrop_land` {view, pos} on every client; `airdrop_open` {view, items} where the
// crate opens (the master online); `loot_spawn` {source "airdrop", path, pos, view} per item.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/Transform.h"
#include "engine/core/reflection/FieldCodec.h"

namespace engine {
class TypeRegistry;
class Collider;
}  // namespace engine

namespace game {

class Paradrop : public engine::Component {
  public:
    float dropSpeed = 20.0f;                                 // descent, units per second (template)
    std::vector<engine::Template> weapons;                   // names under "GameProps/Weapons/"
    std::vector<engine::Template> props;                     // names under "GameProps/Props/"
    std::vector<engine::Ref<engine::Transform>> weaponsPos;  // content points; the last takes the prop
    engine::Ref<engine::Transform> moveTo;                   // landing point, set by the creator
    bool particleActive = false;                             // the landing switch has been made

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;

    // True while a landing point is set and the crate has not reached it.
    bool Descending() const;
    bool Opened() const { return opened_; }

    // The colliders that open a landed crate.
    static bool IsOpener(engine::Collider& other);

  private:
    void FindLandingPoint();
    // Where the crate is going: `moveTo` when set, else the point Start found.
    std::optional<engine::Vector3> Target() const;
    void Land();
    void Open();

    bool opened_ = false;
    std::optional<engine::Vector3> landing_;  // found by Start when nobody set moveTo
};

void RegisterParadrop(engine::TypeRegistry& registry);

}  // namespace game
