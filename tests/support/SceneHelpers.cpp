/*
 * Turns a failed content load into a recorded test failure plus a usable empty library, forwards
 * path lookups to the engine, and runs a bounded check-then-step loop.
 */
#include "tests/support/SceneHelpers.h"

#include <gtest/gtest.h>

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/ObjectPath.h"

namespace testsupport {

std::shared_ptr<engine::ContentLibrary> LoadContentOrEmpty(const std::string& folder) {
    std::string error;
    std::shared_ptr<engine::ContentLibrary> content = engine::ContentLibrary::LoadFolder(folder, &error);
    EXPECT_TRUE(content) << error;
    return content ? content : std::make_shared<engine::ContentLibrary>();
}

engine::GameObject* ObjectAt(engine::Context& ctx, std::string_view path) {
    return engine::FindObjectAtPath(ctx, path);
}

bool StepUntil(const std::function<bool()>& condition, int maxFrames, const std::function<void()>& step) {
    for (int f = 0; f < maxFrames; ++f) {
        if (condition()) return true;
        step();
    }
    // With maxFrames 0 this is the sole check and step is not called.
    return condition();
}

}  // namespace testsupport
