#pragma once
// DownCreat: an online paratrooper body, gliding from the plane to its landing point.
//
// The master client's paratrooper schedule creates the body as a room object at the plane, sets
// moveTo and index on its own copy and sends GetMoveToAndIndex to All. Every copy builds its
// own parachute (a random look of parachuteMaterial on the parachute's child 1) and draws its
// own glide time t, 12-16 s. The copy that controls the body (the master client; outside a
// room the only copy) moves it straight toward moveTo at disToMove / t metres per second, never
// past it, facing moveTo; the others follow the body's network mirror. Once it is within 1 m
// of moveTo it has landed: the master creates the bot as a room object,
// "EnemyPrefabs/" + the name of enemyPrefabs[index], at moveTo with no rotation, arms it 8 s
// later (AIMotor::SetWeaponOnActive(true)) and removes the body from the room.
//
// Choices and safe forms:
// - A body lands once (isDestory): a copy that keeps running until the removal takes effect
//   creates no second bot.
// - GetMoveToAndIndex is accepted from the master only, with a finite point within the match
//   controller's wire bounds and an index within both the bot templates and the body templates
//   of the controller (when there is one); anything else is refused and logged. When it
//   arrives after the body started, the glide distance is measured again from where it is.
// - A master that takes over a gliding body (hand-over) moves it on from its mirrored pose.
// - A body created in the lobby scene "BeginScene" disables itself and never moves.
// Trace: "paratrooper_land" {mode: "online", body, index, pos, bot} on the master at landing
// (body and bot are view ids).
#include <vector>

#include "engine/core/base/Math.h"
#include "engine/core/objects/Component.h"
#include "engine/core/reflection/FieldCodec.h"
#include "engine/render/Material.h"
#include "net/NetworkView.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class EnemyCreatTrigger;

class DownCreat : public engine::Component {
  public:
    static constexpr float kLandDistance = 1.0f;  // metres from moveTo that count as landed
    static constexpr float kMinGlideSeconds = 12.0f;
    static constexpr float kMaxGlideSeconds = 16.0f;
    static constexpr float kBodyScale = 0.8f;

    engine::Template parachute;  // template data
    int index = 0;               // position of the bot template in the controller's enemyPrefabs
    engine::Vector3 moveTo;      // landing point
    engine::Ref<EnemyCreatTrigger> enemyCreatTrigger;  // no behaviour
    std::vector<engine::Material> parachuteMaterial;   // parachute looks (template data)
    engine::Ref<engine::GameObject> parachuteTemp;     // the created parachute
    bool hasParachute = false;
    bool isDestory = false;                       // landed
    bool downCreated = false;                     // no behaviour
    float disToMove = 0;                          // metres from the start to moveTo
    float downFlyTimer = 0;                       // no behaviour
    float t = 21;                                 // glide seconds; drawn at the first frame
    engine::Ref<engine::Transform> parachutePos;  // where the parachute hangs (template data)
    engine::Ref<net::NetworkView> photonView;

    void Awake() override;
    void Start() override;
    void Update() override;

    // Remote-call receiver (master, All): where the body lands and which bot it becomes.
    void GetMoveToAndIndex(engine::Vector3 AIMoveTo, int AIIndex);

    // Whether this copy moves the body (its view is this client's, or no room is joined).
    bool ControlsBody() const;

  private:
    void Land();
    bool inLobby_ = false;
    bool started_ = false;
};

void RegisterDownCreat(engine::TypeRegistry& registry);

}  // namespace game
