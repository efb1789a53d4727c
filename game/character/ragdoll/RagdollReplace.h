#pragma once
// RagdollReplace: the death body. A match controller creates it from a death template in
// place of the living body; it is removed 3 s after it starts. After DisableDelay seconds the
// body freezes once its root bone has come to rest (squared speed at most 0.01) or when it has
// no root bone: every rigid body of the hierarchy turns kinematic, every collider is removed,
// and the component removes itself. With the default delay of 5 the removal comes first;
// templates set a shorter delay (the game's use 2) so a body at rest stops simulating.
// CopyTransformsRecurse(dir) pushes every bone by the velocity change dir x 5 + (0, 5, 0).
// FindRoot walks the children in order: the first child with a rigid body ends the walk of its
// level, a child without one is searched the same way, and a later sibling's find replaces
// an earlier, deeper one.
//
// Trace: death_body {body, phase: "created"|"pushed"|"frozen"|"removed"}.
#include "engine/core/base/Math.h"
#include "engine/core/objects/Component.h"
#include "engine/core/objects/Object.h"

namespace engine {
class TypeRegistry;
class GameObject;
}  // namespace engine

namespace game {

class RagdollReplace : public engine::Component {
  public:
    static constexpr float kLifetime = 3.0f;

    float DisableDelay = 5.0f;
    engine::Ref<engine::GameObject> RootRagdoll;
    float timeTemp = 0.0f;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void CopyTransformsRecurse(engine::Vector3 dir);
    void FindRoot(engine::GameObject& dst);
    void FindRigidBody(engine::GameObject& dst);

    // Left on a frozen body (whose RagdollReplace is gone) to report its removal.
    class RemovalWatch : public engine::Component {
      public:
        void OnDestroy() override;
    };

  private:
    void Trace(const char* phase);
    bool frozen_ = false;
};

void RegisterRagdollReplace(engine::TypeRegistry& registry);

}  // namespace game
