/*
 * Manages the plane's object across scenes and makes it the target that the cameras and markers
 * follow. Awake claims the singleton slot and sets the collision row, OnSceneLoaded adjusts the
 * volume or destroys the object by scene name, and the followers are aimed by Start offline or by
 * Init online. Init reads the flight line that SetFlyPointa stores, so the line has to arrive
 * first.
 */
#include "game/flow/plane/Plane.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/base/Log.h"
#include "engine/core/objects/Transform.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/physics/Physics.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/character/PlayerCamera.h"
#include "game/character/camera/MiniMapCamera.h"
#include "game/character/camera/PlayerConvas.h"
#include "game/flow/circle/WuXiaoControl.h"
#include "game/flow/match/SrealControlSyem.h"
#include "game/flow/profile/PrefKeys.h"

namespace game {

namespace {
nlohmann::json Json(engine::Vector3 v) {
    return nlohmann::json::array({v.x, v.y, v.z});
}

// Depth first, so the last match in child order wins.
void FindLastNamed(engine::Transform& t, std::string_view name, engine::Transform*& found) {
    for (engine::Transform* child : t.children()) {
        if (!child) continue;
        // The match is stored before the descent, so a nested child of the same name replaces its
        // parent as the result.
        if (child->gameObject().name() == name) found = child;
        FindLastNamed(*child, name, found);
    }
}

// The fog follower, the minimap camera and the heading marker follow `t`.
void AimFollowers(engine::Transform& t) {
    // Each follower is looked up separately and may be absent, so a scene without a minimap still
    // gets its fog and marker aimed.
    if (WuXiaoControl* fog = WuXiaoControl::Instance().Get()) fog->targetMove = &t;
    if (MiniMapCamera* map = MiniMapCamera::Instance().Get()) map->SetTarget(&t);
    if (PlayerConvas* marker = PlayerConvas::Instance().Get()) marker->SetTarget(&t);
}
}  // namespace

void Plane::Awake() {
    Instance() = this;
    engine::Context& ctx = engine::Context::Current();
    // The waiting room's plane flies in the match scene.
    if (ctx.ActiveScene().name == "WaitScene") ctx.DontDestroyOnLoad(gameObject());
    // The third argument means "ignore": it is true for 31 of the 32 layers, 29 against itself
    // included, and false for 28, which switches that one pair on.
    if (gameObject().layer() == PlaneLayer)
        for (int layer = 0; layer < 32; ++layer)
            engine::Physics::IgnoreLayerCollision(PlaneLayer, layer, layer != DropZoneLayer);
}

void Plane::Start() {
    // Elsewhere the aiming waits for Init, because the flight line and the online controller
    // belong to that path.
    if (engine::Context::Current().ActiveScene().name != "MainScene_Offline") return;
    SetVolume(0.0f);
    AimFollowers(transform());
}

void Plane::OnSceneLoaded(const engine::Scene& scene) {
    // Scenes not named in either branch, such as "WaitScene", leave the volume and the object as
    // they are.
    if (scene.name == "MainScene" || scene.name == "MainScene_Offline") {
        SetVolume(1.0f);
    } else if (scene.name == "LoadingScene" || scene.name == "BeginScene") {
        engine::Context::Current().Destroy(gameObject());
    }
}

void Plane::SetFlyPointa(engine::Vector3 _left, engine::Vector3 _right) {
    // Both points are checked before either is stored, so a bad right cannot leave a new left
    // paired with the old right. A NaN let through would reach SetPosition in Init.
    if (!_left.IsFinite() || !_right.IsFinite()) {
        engine::LogWarning("Plane.SetFlyPointa: refused a flight line that is not finite");
        return;
    }
    left = _left;
    right = _right;
}

void Plane::Init() {
    SetVolume(0.0f);
    AimFollowers(transform());
    if (PlayerCamera* cam = PlayerCamera::Instance().Get()) cam->target = &transform();
    // The jump point is a descendant of the plane, so the move comes before its position is
    // traced; the other order would report where it was before the plane reached left.
    transform().SetPosition(left);
    engine::Transform* jump = JumpPoint();
    // Without a matching child this stores null, replacing any earlier jump point.
    if (SrealControlSyem* control = SrealControlSyem::Instance().Get()) control->playerPos = jump;
    engine::Context::Current().Trace().Emit(
        "plane_init", {{"left", Json(left)},
                       {"right", Json(right)},
                       {"jumpPoint", jump ? Json(jump->position()) : nlohmann::json()}});
}

engine::Transform* Plane::JumpPoint() const {
    engine::Transform* found = nullptr;
    // The search starts at the children, so the plane's own object is not a candidate even if it
    // carries the name.
    FindLastNamed(transform(), "PlayerCreatPos", found);
    return found;
}

void Plane::SetVolume(float whenAbsent) {
    // A plane without an audio source is left silent and nothing is logged.
    if (auto* audio = GetComponent<engine::AudioSource>())
        audio->volume = engine::PlayerPrefs::GetFloat(PrefKeys::Volume, whenAbsent);
}

void RegisterPlane(engine::TypeRegistry& reg) {
    using engine::ReceivePolicy;
    reg.Component<Plane>("Plane");
    reg.Remote<&Plane::SetFlyPointa>("SetFlyPointa", ReceivePolicy::MasterOnly);
}

}  // namespace game
