#pragma once
// A small scenario fixture: one registry, one content library built in code, and as many
// contexts as a test needs, each stepped with the fixed 1/30 s frame.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/runtime/Context.h"

namespace testsupport {

class TestWorld {
  public:
    // `registerTypes` fills the registry before any context exists.
    explicit TestWorld(const std::function<void(engine::TypeRegistry&)>& registerTypes = {},
                       std::shared_ptr<engine::ContentLibrary> content = nullptr);

    engine::TypeRegistry& Registry() { return registry_; }
    engine::ContentLibrary& Content() { return *content_; }
    // A new context sharing the registry and content; the first one is made current.
    engine::Context& AddContext(uint64_t seed = 1, std::string label = "");
    engine::Context& Ctx(size_t i = 0) { return *contexts_.at(i); }
    // Steps every context once, in order.
    void Step(int frames = 1);

  private:
    engine::TypeRegistry registry_;
    std::shared_ptr<engine::ContentLibrary> content_;
    std::vector<std::unique_ptr<engine::Context>> contexts_;
    std::unique_ptr<engine::ContextScope> scope_;
};

}  // namespace testsupport
