#pragma once
// The `camera_target` trace shared by the four followers of the match scenes (the scene
// camera, the minimap camera, the minimap heading marker and the fog follower):
//   {"kind": "camera_target", "camera": "scene"|"minimap"|"marker"|"fog", "target": name|null}
// Each follower calls it once a frame with its current target; it writes a line only when the
// target differs from the last one written (or on the first call with a target), so it costs a
// handle comparison per frame and nothing more while tracing is off.
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"
#include "engine/core/runtime/Context.h"

namespace game {

inline void TraceCameraTarget(const char* camera, const engine::Ref<engine::Transform>& target,
                              engine::Ref<engine::Transform>& traced, bool& tracedOnce) {
    if (target == traced && (tracedOnce || !target)) return;
    traced = target;
    tracedOnce = true;
    engine::TraceWriter& trace = engine::Context::Current().Trace();
    if (!trace.Enabled()) return;
    nlohmann::json name = target ? nlohmann::json(target->gameObject().name()) : nlohmann::json();
    trace.Emit("camera_target", {{"camera", camera}, {"target", std::move(name)}});
}

}  // namespace game
