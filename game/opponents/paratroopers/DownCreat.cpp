/*
 * Glides a paratrooper body to its landing point and swaps it for a bot there. Start measures the
 * distance and draws a duration, which together fix the speed; Update moves the body on the
 * controlling copy until it is close enough, then Land runs once. GetMoveToAndIndex supplies the
 * target and the bot's index, and may arrive before or after Start, so both measure the distance.
 * Land reads the match controller's template list at that moment, not earlier.
 */
#include "game/opponents/paratroopers/DownCreat.h"

#include <cmath>
#include <string>

#include "engine/core/base/Log.h"
#include "engine/core/base/Random.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/core/runtime/Context.h"
#include "engine/render/Renderer.h"
#include "game/flow/match/SrealControlSyem.h"
#include "game/flow/startup/RPCSender.h"
#include "game/opponents/AIMotor.h"
#include "game/opponents/paratroopers/EnemyCreatTrigger.h"
#include "net/NetworkService.h"

namespace game {

namespace {
// Keeps a received point usable: each coordinate must be finite and lie within the bound on both
// sides of zero, the bound itself included.
bool SaneWirePoint(engine::Vector3 p) {
    constexpr float bound = SrealControlSyem::MaxWirePosition;
    return p.IsFinite() && std::fabs(p.x) <= bound && std::fabs(p.y) <= bound && std::fabs(p.z) <= bound;
}

// The object name of a template path ("EnemyPrefabs/Enemy1" -> "Enemy1").
std::string NameOf(const engine::Template& t) {
    size_t slash = t.path.find_last_of('/');
    return slash == std::string::npos ? t.path : t.path.substr(slash + 1);
}
}  // namespace

void DownCreat::Awake() {
    if (engine::Context::Current().ActiveScene().name == "BeginScene") {
        // The flag is kept beside the disabling because Start and Update test it themselves and so
        // stay idle even if the component is enabled again.
        inLobby_ = true;
        SetEnabled(false);
    }
}

void DownCreat::Start() {
    if (inLobby_) return;
    started_ = true;
    photonView = GetComponent<net::NetworkView>();
    transform().SetLocalScale({kBodyScale, kBodyScale, kBodyScale});
    // Needs moveTo to be set already; if it arrives later, GetMoveToAndIndex measures again
    // because started_ is true by then.
    disToMove = engine::Vector3::Distance(transform().position(), moveTo);
    t = engine::Random::Range(kMinGlideSeconds, kMaxGlideSeconds);
    // hasParachute is set only after a successful creation, so a body that already has one gets no
    // second, and an empty template leaves the body without.
    if (!hasParachute && !parachute.empty()) {
        engine::Transform* hang = parachutePos ? parachutePos.Get() : &transform();
        engine::GameObject* chute =
            engine::Context::Current().Instantiate(parachute, hang->position(), hang->rotation(), hang);
        if (chute) {
            parachuteTemp = chute;
            // Child 1 exists only when there are at least two children, and an empty material list
            // would leave nothing to draw from.
            if (chute->transform().childCount() > 1 && !parachuteMaterial.empty()) {
                engine::GameObject& canopy = chute->transform().GetChild(1)->gameObject();
                if (auto* renderer = canopy.GetComponent<engine::MeshRenderer>()) {
                    int pick = engine::Random::Range(0, static_cast<int>(parachuteMaterial.size()) - 1);
                    renderer->SetMaterial(parachuteMaterial[static_cast<size_t>(pick)]);
                }
            }
            hasParachute = true;
        }
    }
}

bool DownCreat::ControlsBody() const {
    if (!RPCSender::InRoom()) return true;
    return photonView && photonView->isMine();
}

// The speed is constant over the glide: 280 m drawn with 14 s gives 20 m/s, so a frame of 0.02 s
// moves the body 0.4 m. The distance is tested before the step, so landing is noticed in the frame
// after the body comes within range.
void DownCreat::Update() {
    if (inLobby_ || isDestory || !ControlsBody()) return;
    engine::Transform& tr = transform();
    const engine::Vector3 at = tr.position();
    if (engine::Vector3::Distance(at, moveTo) > kLandDistance) {
        // A duration of zero or less would break the division, so the whole distance is then
        // covered in one second.
        const float speed = t > 0 ? disToMove / t : disToMove;
        tr.SetPosition(
            engine::Vector3::MoveTowards(at, moveTo, speed * engine::Context::Current().Time().deltaTime));
        engine::Vector3 ahead = moveTo - at;
        if (ahead.SqrMagnitude() > 1e-6f) tr.LookAt(moveTo);
        return;
    }
    Land();
}

void DownCreat::Land() {
    // Set before anything else, since Update tests it and the body may still get frames before its
    // removal takes effect.
    isDestory = true;
    engine::Context& ctx = engine::Context::Current();
    net::NetworkService* service = net::NetworkService::Of(ctx);
    // Without a room or a network service the body is destroyed locally and no bot is created.
    if (!RPCSender::InRoom() || !service) {
        ctx.Destroy(gameObject());
        return;
    }
    if (!SrealControlSyem::IsMasterClient()) return;
    SrealControlSyem* controller = SrealControlSyem::Instance().Get();
    engine::GameObject* bot = nullptr;
    if (controller && index >= 0 && index < static_cast<int>(controller->enemyPrefabs.size())) {
        // Only the last part of the template's path is kept and put under the fixed folder, so
        // "Bots/Enemy2" would become "EnemyPrefabs/Enemy2".
        const std::string path =
            "EnemyPrefabs/" + NameOf(controller->enemyPrefabs[static_cast<size_t>(index)]);
        bot = service->InstantiateRoomObject(path, moveTo, engine::Quaternion::identity());
        if (bot)
            if (AIMotor* motor = bot->GetComponent<AIMotor>()) motor->SetWeaponOnActive(true);
    } else {
        engine::LogWarning("DownCreat: no bot template at index " + std::to_string(index) +
                           "; the body lands empty");
    }
    if (ctx.Trace().Enabled()) {
        net::NetworkView* botView = bot ? bot->GetComponent<net::NetworkView>() : nullptr;
        // Emitted before the body is removed, while its view can still be read; a bot id of 0
        // means that no bot was created.
        ctx.Trace().Emit("paratrooper_land", {{"mode", "online"},
                                              {"body", photonView ? photonView->ViewId() : 0},
                                              {"index", index},
                                              {"pos", {moveTo.x, moveTo.y, moveTo.z}},
                                              {"bot", botView ? botView->ViewId() : 0}});
    }
    service->Destroy(gameObject());
}

// Both arguments are checked before either field is written, so a refused call leaves the earlier
// target and index in force.
void DownCreat::GetMoveToAndIndex(engine::Vector3 AIMoveTo, int AIIndex) {
    if (!SaneWirePoint(AIMoveTo)) {
        engine::LogWarning("DownCreat.GetMoveToAndIndex: refused a landing point outside the wire bounds");
        return;
    }
    bool inLists = AIIndex >= 0;
    // The index must fit both lists: with three bot templates and two body templates, 2 is
    // refused. Without a controller only the sign is checked here, and Land tests the range again.
    if (SrealControlSyem* c = SrealControlSyem::Instance().Get())
        inLists = inLists && AIIndex < static_cast<int>(c->enemyPrefabs.size()) &&
                  AIIndex < static_cast<int>(c->downPlayerPrefabs.size());
    if (!inLists) {
        engine::LogWarning("DownCreat.GetMoveToAndIndex: refused template index " + std::to_string(AIIndex));
        return;
    }
    index = AIIndex;
    moveTo = AIMoveTo;
    // The duration is not drawn again, so the remaining distance is spread over the full t from
    // this moment.
    if (started_) disToMove = engine::Vector3::Distance(transform().position(), moveTo);
}

void RegisterDownCreat(engine::TypeRegistry& reg) {
    // A value of t loaded through this field lasts only until Start draws a new one.
    reg.Component<DownCreat>("DownCreat")
        .Field("parachute", &DownCreat::parachute)
        .Field("index", &DownCreat::index)
        .Field("parachuteMaterial", &DownCreat::parachuteMaterial)
        .Field("t", &DownCreat::t)
        .Field("parachutePos", &DownCreat::parachutePos);
    reg.Remote<&DownCreat::GetMoveToAndIndex>("GetMoveToAndIndex", engine::ReceivePolicy::MasterOnly);
}

}  // namespace game
