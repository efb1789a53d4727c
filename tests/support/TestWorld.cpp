/*
 * Builds contexts over one registry and one content library, fills the registry before a context
 * can exist, and steps the contexts together in creation order.
 */
#include "tests/support/TestWorld.h"

namespace testsupport {

TestWorld::TestWorld(const std::function<void(engine::TypeRegistry&)>& registerTypes,
                     std::shared_ptr<engine::ContentLibrary> content)
    : content_(content ? std::move(content) : std::make_shared<engine::ContentLibrary>()) {
    if (registerTypes) registerTypes(registry_);
}

engine::Context& TestWorld::AddContext(uint64_t seed, std::string label) {
    engine::ContextOptions options;
    options.seed = seed;
    options.label = label.empty() ? std::to_string(contexts_.size()) : std::move(label);
    options.content = content_;
    contexts_.push_back(std::make_unique<engine::Context>(registry_, options));
    // Made once, so later contexts do not become current; declared last in the class, it is
    // destroyed before the contexts.
    if (!scope_) scope_ = std::make_unique<engine::ContextScope>(*contexts_.front());
    return *contexts_.back();
}

void TestWorld::Step(int frames) {
    for (int f = 0; f < frames; ++f)
        for (auto& c : contexts_) c->StepFrame();
}

}  // namespace testsupport
