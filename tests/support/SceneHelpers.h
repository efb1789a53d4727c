#pragma once
// Small helpers the scenario tests share: loading the shipped content, finding an object by its
// path in the active scene, and stepping a multi-client fixture until something holds.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/runtime/Context.h"
#include "engine/core/scenes/Content.h"

namespace testsupport {

// The content folder's library; a load failure is a (non-fatal) test failure with the loader's
// error, and the test goes on with an empty library so it fails on what it then misses.
std::shared_ptr<engine::ContentLibrary> LoadContentOrEmpty(const std::string& folder);

// The object at `path` ("LobbyCanvas/MainPanel/StartGameButton"), found as the host finds it
// (engine::FindObjectAtPath): a root, then the children below it; inactive objects are found
// too, roots being destroyed are not; of several roots of that name, the first holding the rest
// of the path.
engine::GameObject* ObjectAt(engine::Context& ctx, std::string_view path);

// Calls `step` until `condition` holds (true) or `maxFrames` steps pass (false); the condition
// is checked before each step and once more after the last.
bool StepUntil(const std::function<bool()>& condition, int maxFrames, const std::function<void()>& step);

}  // namespace testsupport
