/*
 * Keeps a list of ring points for a bot and turns their parent on a timer. Start fills the list
 * and launches the routine; GetRandomPath draws from that list.
 */
#include "game/opponents/paths/AIWayPaths.h"

#include "engine/core/base/Random.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/reflection/TypeRegistry.h"

namespace game {

void AIWayPaths::Collect(engine::Transform& under, std::vector<engine::Ref<engine::Transform>>& out) {
    for (engine::Transform* child : under.children()) {
        // The search goes on below a match, so nested matches are listed too; `under` itself is
        // not tested.
        if (child->gameObject().name() == "WayPath") out.emplace_back(child);
        Collect(*child, out);
    }
}

void AIWayPaths::Start() {
    wayPathList.clear();
    engine::Transform* bot = transform().parent();
    Collect(bot ? *bot : transform(), wayPathList);
    started_ = true;
    StartRoutine(Turning(), "Turning");
}

void AIWayPaths::OnEnable() {
    // On the first enabling started_ is still false and Start launches the routine, so two never
    // run together.
    if (started_) StartRoutine(Turning(), "Turning");
}

engine::Routine AIWayPaths::Turning() {
    for (;;) {
        co_await engine::Wait::Seconds(kTurnPeriod);
        engine::Transform& t = transform();
        t.RotateAround(t.position(), engine::Vector3::up(),
                       static_cast<float>(engine::Random::Range(kMinTurn, kMaxTurn)));
    }
}

engine::Transform* AIWayPaths::GetRandomPath() {
    // Covers a call before Start, which later clears this list and collects again from the parent.
    if (wayPathList.empty()) Collect(transform(), wayPathList);
    if (wayPathList.empty()) return nullptr;
    return wayPathList[static_cast<size_t>(
                           engine::Random::Range(0, static_cast<int>(wayPathList.size()) - 1))]
        .Get();
}

void RegisterAIWayPaths(engine::TypeRegistry& reg) {
    reg.Component<AIWayPaths>("AIWayPaths");
}

}  // namespace game
