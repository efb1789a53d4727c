#include "tests/support/SceneHelpers.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"

namespace testsupport {

std::shared_ptr<engine::ContentLibrary> LoadContentOrEmpty(const std::string& folder) {
    std::string error;
    std::shared_ptr<engine::ContentLibrary> content = engine::ContentLibrary::LoadFolder(folder, &error);
    EXPECT_TRUE(content) << error;
    return content ? content : std::make_shared<engine::ContentLibrary>();
}

engine::GameObject* ObjectAt(engine::Context& ctx, std::string_view path) {
    size_t slash = path.find('/');
    std::string_view root = path.substr(0, slash);
    for (engine::GameObject* go : ctx.RootObjects()) {
        if (go->name() != root || go->IsDestroyPending()) continue;
        if (slash == std::string_view::npos) return go;
        engine::Transform* t = go->transform().Find(path.substr(slash + 1));
        return t ? &t->gameObject() : nullptr;
    }
    return nullptr;
}

bool StepUntil(const std::function<bool()>& condition, int maxFrames, const std::function<void()>& step) {
    for (int f = 0; f < maxFrames; ++f) {
        if (condition()) return true;
        step();
    }
    return condition();
}

}  // namespace testsupport
