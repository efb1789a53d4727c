#pragma once
// SafeArea: the marker of the next safe area, toward which the poison circle shrinks.
//
// The match controllers move it (and the offline one scales it); the online controller shows
// its first child as the minimap marker. Its radius is measured between the world positions of
// `centerPoint` and `edgePoint`, both placed under the scaled object, so the radius follows
// whatever scale the controllers give it. The bots' path choice, the character's guide line
// and the airdrop placement read it.
//
// Choices:
// - Without both points the radius reads 0 (a scene missing them is a content fault, not a
//   reason to crash the readers that ask every frame).
#include "engine/core/objects/Component.h"
#include "engine/core/objects/Transform.h"
#include "engine/core/runtime/Context.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class SafeArea : public engine::Component {
  public:
    static engine::Ref<SafeArea>& Instance() { return engine::InstanceSlot<SafeArea>(); }

    engine::Ref<engine::Transform> centerPoint;  // centre of the next safe area
    engine::Ref<engine::Transform> edgePoint;    // a point on its edge

    void Awake() override;

    // Distance between the two points' world positions, and its square (metres, m²).
    float SafeAreaRadius() const;
    float SafeAreaRadiusSqr() const;
};

// Registers SafeArea's configurable fields.
void RegisterSafeArea(engine::TypeRegistry& registry);

}  // namespace game
