#pragma once
// DuQuanTrigger: the trigger volume of the poison circle. The match controllers move and scale
// its object; this component tells the characters that enter or leave it whether they are safe
// or poisoned, gives the circle's radius and picks candidate centres for the next safe area.
//
// Contacts (the tests run independently, so one contact can match several):
// - Enter: a collider tagged "Player" carrying a CharacterControl is made safe
//   (SetPosionTimer(100, damage)); so is the rider of a car or bike (TransportationBase with
//   m_Player) or of a horse (HorseControl with _charCon) whose collider enters: a rider's own
//   collider is off while it rides.
// - Leave: the same characters are poisoned (SetPosionTimer(1, damage): `damage` once a second
//   from about a second later, the damage being the one handed over at leaving). Then, inside a
//   room, a bot (AIMotor) that leaves starts its SendSafeStatus routine.
// A character created outside the circle stays safe until it enters and leaves it.
//
// RandomPos(index, end): of pos[index] .. pos[end - 1], the candidates with layer-15 ground
// below and no layer-18 object below (rays straight down from 250 m above each); one drawn
// uniformly, or the trigger's own position when there is none. The range is clamped to `pos`:
// fewer entries give fewer candidates, never a read past the end.
//
// Trace:
// - `poison` {view, name, inside, damage} on a character's local copy when the circle makes it
//   safe (inside true) or poisoned (view: its network view id, 0 offline).
// - `circle` {shown, pos, radius, safePos, safeRadius} when the circle is shown or hidden, and
//   at most once a second while it or the safe area moves or scales (pos and safePos as
//   [x, y, z] centres, radii in metres; safePos null without a safe area). Nothing is sampled
//   while tracing is off.
#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/Transform.h"
#include "engine/core/runtime/Context.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class CharacterControl;

class DuQuanTrigger : public engine::Component {
  public:
    static engine::Ref<DuQuanTrigger>& Instance() { return engine::InstanceSlot<DuQuanTrigger>(); }

    engine::Ref<engine::Transform> centerPoint;       // the circle's centre
    engine::Ref<engine::Transform> edgePoint;         // a point on its edge
    std::vector<engine::Ref<engine::Transform>> pos;  // candidate centres of the next safe area
    float damage = 1.0f;                              // poison damage per second outside

    // Layers of RandomPos's two rays: the ground loot lands on, and where no circle may centre.
    static constexpr int GroundLayer = 15;
    static constexpr int NoCircleLayer = 18;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    // Distance between the world positions of centerPoint and edgePoint (0 without them).
    float duQuanRadius() const;
    engine::Vector3 RandomPos(int index, int end);

  private:
    void HandOver(CharacterControl& character, float timer);
    void HandOverToRider(engine::GameObject& object, float timer);
    void TraceCircle(bool shown);

    float lastCircleTrace_ = -1.0e9f;
    uint64_t tracedOwnChange_ = 0;
    uint64_t tracedSafeChange_ = 0;
};

// Registers DuQuanTrigger's configurable fields.
void RegisterDuQuanTrigger(engine::TypeRegistry& registry);

}  // namespace game
