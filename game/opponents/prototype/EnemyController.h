#pragma once
// EnemyController: a stand-alone wandering enemy, independent of the bots and the offline
// enemies. It stands, idles ("escape") or walks about its home point by random actions drawn
// every actRestTme seconds (weights actionWeight: STAND, ESCAPE, MOVE), turns to face the player
// once the player comes within alertRadius (ATTACK), chases within defendRadius (CHASE) and
// runs home when the player is lost or it strays beyond chaseRadius (RETURN), drawing a new
// action once home. Nothing in the game hurts it: TakeDamage is there for whoever is given it.
//
// The bands are ordered before the first frame: defendRadius <= alertRadius, attackRange <=
// defendRadius, wanderRadius <= chaseRadius. Turning slerps toward targetRotation by turnSpeed
// every frame (not scaled by the frame time); moving translates along the object's forward.
//
// Choices and safe forms:
// - The player is looked up by the tag "Player" before the first frame, and while none is
//   found, again at most once a second (the legacy player exists only after its jump). Until
//   then no distance to the player is measured and no check that needs one runs; the home
//   distance still turns a wandering enemy back.
// - Facing the player or the home point turns about the vertical axis only, so a target on a
//   slope never tilts the body off the ground.
// - TakeDamage at 0 health or below does nothing: the death runs once. Damage that is not a
//   finite positive number is ignored.
// - The kill is credited (AddKillCount) only when hurtTarget carries a legacy player; the alive
//   count and the death body need the online match controller and are skipped without one
//   (the enemy is still removed); the body gets its push only when hurtTarget is set, and an
//   enemyID outside enemyDeathPrefabs gives no body (logged).
//
// Trace: "proto_state" {enemy (the object's serial), state (AIState number)} on every change.
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/base/Math.h"
#include "engine/core/objects/Component.h"
#include "engine/core/objects/Object.h"
#include "engine/physics/Rigidbody.h"

namespace engine {
class TypeRegistry;
class GameObject;
class NavMeshAgent;
}  // namespace engine

namespace game {

class EnemyController : public engine::Component {
  public:
    enum class AIState : int { STAND = 0, ESCAPE = 1, MOVE = 2, CHASE = 3, ATTACK = 4, RETURN = 5 };

    static constexpr float kPlayerLookInterval = 1.0f;  // seconds between searches for the player
    static constexpr float kHomeReach = 0.5f;           // metres: home reached
    static constexpr float kDeathPush = 25.0f;          // m/s velocity change of the death push
    static constexpr float kBodyLifetime = 4.0f;        // seconds before the death body goes

    float maxHp = 100;
    float hp = 0;
    engine::Ref<engine::Transform> hurtTarget;
    std::vector<engine::Ref<engine::GameObject>> enemyWeapons;
    int enemyID = 0;
    engine::Ref<engine::Animator> enemyAni;
    engine::Ref<engine::Rigidbody> enemyRigi;
    engine::Ref<engine::NavMeshAgent> enemyAgent;
    engine::Ref<engine::GameObject> playerUnit;
    engine::Ref<engine::Animator> thisAnimator;
    engine::Vector3 initialPosition{};
    float wanderRadius = 15;
    float alertRadius = 40;
    float defendRadius = 25;
    float chaseRadius = 60;
    float attackRange = 10;
    float walkSpeed = 1.5f;
    float runSpeed = 4;
    float turnSpeed = 0.1f;
    AIState currentState = AIState::STAND;
    std::vector<float> actionWeight{3000, 3000, 4000};
    float actRestTme = 3;
    float lastActTime = 0;
    float diatanceToPlayer = 0;
    float diatanceToInitial = 0;
    engine::Quaternion targetRotation = engine::Quaternion::identity();
    bool is_Warned = false;
    bool is_Running = false;

    void Awake() override;
    void Start() override;
    void Update() override;

    void RandomAction();
    void TakeDamage(float damage);

    // The checks, each measuring the distances first (public for tests).
    void EnemyDistanceCheck();
    void WanderRadiusCheck();
    void WarningCheck();
    void ChaseRadiusCheck();
    void ReturnCheck();

  private:
    void SetState(AIState state);
    // Looks for the player when due; true when one is known.
    bool HavePlayer();
    // Refreshes diatanceToPlayer (when a player is known) and diatanceToInitial.
    bool Measure();
    engine::Quaternion FacingFlat(engine::Vector3 point) const;
    void Die();
    float nextPlayerLook_ = 0;
};

void RegisterEnemyController(engine::TypeRegistry& reg);

}  // namespace game
