/*
 * Steps the registered animators after each update and hands out parsed controllers by name,
 * keeping each lookup's result so that a file is read at most once per system.
 */
#include "engine/anim/AnimatorSystem.h"

#include "engine/anim/Animator.h"

namespace engine {

void AnimatorSystem::Register(Animator& animator) {
    // A repeated registration is ignored; otherwise the animator would be stepped twice a frame.
    for (auto& a : animators_)
        if (a.Get() == &animator) return;
    animators_.emplace_back(&animator);
}

void AnimatorSystem::AfterUpdate(Context&, float dt) {
    std::erase_if(animators_, [](const Ref<Animator>& a) { return !a; });
    std::vector<Ref<Animator>> snapshot = animators_;  // animators created by events wait a frame
    // Checked again for each entry, because an earlier Step may have destroyed or disabled a later
    // animator.
    for (auto& a : snapshot)
        if (a && a->isActiveAndEnabled() && !a->IsDestroyPending()) a->Step(dt);
}

std::shared_ptr<const AnimatorController> AnimatorSystem::Controller(Context& ctx, std::string_view name) {
    auto it = cache_.find(name);
    if (it != cache_.end()) return it->second;
    std::shared_ptr<const AnimatorController> ctl;
    std::string path = "animators/" + std::string(name);
    const ContentFile* file = ctx.Content().Data(path);
    if (!file) {
        LogError("Animator controller \"" + std::string(name) + "\" not found (data \"" + path + "\")");
    } else {
        std::string error;
        ctl = AnimatorController::Parse(std::string(name), file->root, file->file, &error);
        if (!ctl) LogError("Animator controller \"" + std::string(name) + "\": " + error);
    }
    // Failures are stored too, as null.
    cache_.emplace(std::string(name), ctl);
    return ctl;
}

}  // namespace engine
