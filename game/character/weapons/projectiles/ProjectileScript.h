#pragma once
// ProjectileScript: the visible flying bullet a shot effect may launch. It carries its trail
// (created as a child at launch unless the shooter's scope overlay is up), checks its distance
// from the launch point ten times a second ("UpdateActive", not every frame) and is removed past
// its range or at its first collision; the trail outlives a collision by 1 s when it was
// unparented first. Only `projectileParticle`, `oriPoint`, `maxDistance` and
// `projectileParticleCreate` are used by code; the other fields are template settings.
#include <string>
#include <vector>

#include "engine/core/base/Math.h"
#include "engine/core/objects/Component.h"
#include "engine/core/reflection/FieldCodec.h"

namespace engine {
class TypeRegistry;
class GameObject;
}  // namespace engine

namespace game {

class ProjectileScript : public engine::Component {
  public:
    engine::Ref<engine::GameObject> impactParticle;
    engine::Template projectileParticle;  // trail, created as a child at launch
    std::vector<engine::Ref<engine::GameObject>> trailParticles;
    engine::Ref<engine::GameObject> bulletMark;
    engine::Vector3 impactNormal{};
    engine::Vector3 oriPoint{};  // launch point
    engine::Vector3 hitPoint{};
    float maxDistance = 0;  // removal distance from oriPoint
    int explodeRadius = 0;
    bool isLightning = false;
    bool isRocket = false;
    std::string Decal;
    float DecalSize = 2.0f;
    engine::Ref<engine::GameObject> projectileParticleCreate;  // the trail created at launch

    static constexpr float CheckInterval = 0.1f;  // seconds between distance checks
    static constexpr float TrailLinger = 1.0f;    // seconds a trail outlives the bullet's hit

    // Starts the bullet: range, origin, and the trail unless `isParticleInActive`.
    void SetOriPoint(engine::Vector3 OriPoint, float MaxDistance, bool isParticleInActive);
    // Removes the bullet once it is farther than maxDistance from oriPoint.
    void UpdateActive();
    void OnBulletMarkActive(std::string) {}
    void OnCollisionEnter(const engine::Collision&) override;
};

// Registers ProjectileScript's configurable fields and the methods called on it by name.
void RegisterProjectileScript(engine::TypeRegistry& registry);

}  // namespace game
