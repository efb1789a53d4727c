#pragma once
// The per-context physics world (see Physics.h for the semantics). Game code uses the static
// Physics functions and the components; this class is their back end and the frame hook. The
// Bullet world behind it is made when the context's first collider or body appears, so a
// context that never loads a physical scene (a lobby) holds only the layer settings.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/runtime/Context.h"
#include "engine/physics/Physics.h"

namespace engine {

class CharacterController;

class PhysicsWorld final : public System {
  public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    void FixedStep(Context& ctx, float dt) override;
    void OnObjectDestroying(Context& ctx, GameObject& object) override;
    void Shutdown(Context& ctx) override;

    Vector3 gravity() const;
    void SetGravity(Vector3 g);

    // --- Layers ---------------------------------------------------------------------------------
    std::string LayerName(int layer) const;
    void SetLayerName(int layer, std::string name);
    int NameToLayer(std::string_view name) const;
    void IgnoreLayerCollision(int a, int b, bool ignore);
    bool GetIgnoreLayerCollision(int a, int b) const;

    // --- Queries (see Physics) ------------------------------------------------------------------
    bool Raycast(Vector3 origin, Vector3 direction, RaycastHit* hit, float maxDistance, int layerMask,
                 const std::vector<const GameObject*>* ignore = nullptr);
    std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, int layerMask);
    bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit* hit, float maxDistance,
                    int layerMask);
    std::vector<Collider*> OverlapSphere(Vector3 center, float radius, int layerMask);
    // Whether OverlapSphere would find anything; stops at the first collider found.
    bool CheckSphere(Vector3 center, float radius, int layerMask);
    void SyncTransforms();

    // --- Used by the components -------------------------------------------------------------------
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);
    int MoveCharacter(CharacterController& controller, Vector3 delta);

    // For tests and diagnostics.
    size_t ColliderCount() const;
    size_t BodyCount() const;
    int StepCount() const;

    // The back end (engine/physics only; defined in PhysicsWorldImpl.h).
    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
