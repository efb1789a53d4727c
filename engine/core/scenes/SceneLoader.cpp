/*
 * Carries scene changes from request to activation. LoadScene and LoadSceneAsync only record a
 * request, a newer one cancelling a pending asynchronous load, and RunSceneLoad serves a plain
 * request before an asynchronous one. LoadSceneNow skips the wait when the context is idle.
 * Activation tears down the old scene, builds the new one and then notifies its receivers.
 */
#include "engine/core/scenes/SceneLoader.h"

#include "engine/core/runtime/Context.h"

namespace engine {

bool SceneLoader::LoadScene(std::string_view name) {
    if (!context_.Content().Scene(name)) {
        LogError("LoadScene: no scene named \"" + std::string(name) + "\"");
        return false;
    }
    requestedLoad_ = std::string(name);
    if (asyncLoad_) {
        asyncLoad_->cancelled_ = true;
        asyncLoad_.reset();
    }
    return true;
}

bool SceneLoader::LoadScene(int buildIndex) {
    const std::string* name = context_.Content().SceneName(buildIndex);
    if (!name) {
        LogError("LoadScene: no scene at build index " + std::to_string(buildIndex));
        return false;
    }
    return LoadScene(*name);
}

std::shared_ptr<AsyncSceneLoad> SceneLoader::LoadSceneAsync(std::string_view name) {
    if (!context_.Content().Scene(name)) {
        LogError("LoadSceneAsync: no scene named \"" + std::string(name) + "\"");
        return nullptr;
    }
    if (asyncLoad_) asyncLoad_->cancelled_ = true;
    asyncLoad_ = std::make_shared<AsyncSceneLoad>();
    asyncLoad_->sceneName_ = std::string(name);
    context_.Trace().Emit("scene_load_async", {{"scene", std::string(name)}});
    return asyncLoad_;
}

void SceneLoader::RunSceneLoad() {
    if (requestedLoad_) {
        std::string name = *requestedLoad_;
        // Cleared before activation, so a load requested by a callback during it is kept for the
        // next run.
        requestedLoad_.reset();
        ActivateScene(name);
        return;
    }
    if (!asyncLoad_) return;
    // The first run only reports 0.9, so activation takes at least a second run even when it is
    // allowed from the start.
    if (asyncLoad_->progress_ < 0.9f) {
        asyncLoad_->progress_ = 0.9f;  // prepared; activation may follow on a later frame
        return;
    }
    if (!asyncLoad_->allowSceneActivation) return;
    // The local reference keeps the operation alive while the slot is freed for a load started
    // during activation.
    auto op = asyncLoad_;
    asyncLoad_.reset();
    ActivateScene(op->sceneName_);
    op->progress_ = 1.0f;
    op->done_ = true;
}

bool SceneLoader::LoadSceneNow(std::string_view name) {
    ContextScope scope(context_);
    // ActivateScene raises buildDepth_, so a call from one of its callbacks becomes a request
    // instead of a nested teardown.
    if (context_.phase_ != Context::Phase::Idle || context_.buildDepth_ > 0) {
        LogWarning("LoadSceneNow: \"" + std::string(name) +
                   "\" asked for inside a frame or a build; it loads at the scene-load step");
        return LoadScene(name);
    }
    if (!context_.Content().Scene(name)) {
        LogError("LoadScene: no scene named \"" + std::string(name) + "\"");
        return false;
    }
    ActivateScene(std::string(name));
    return true;
}

void SceneLoader::ActivateScene(const std::string& name) {
    Context& ctx = context_;
    ++ctx.buildDepth_;  // teardown and creation callbacks count as a build
    // Teardown callbacks may create objects, so passes repeat until no live root is left, giving
    // up when the ninth still finds one. Roots with scene handle -1 are spared.
    for (int round = 0;; ++round) {
        bool any = false;
        for (auto& o : ctx.objects_)
            if (o && !o->IsDestroyPending() && !o->transform().parent() && o->sceneHandle_ != -1) {
                ctx.Destroy(*o);
                any = true;
            }
        if (!any) break;
        if (round == 8) {
            LogError("scene teardown: objects keep being created while the old scene is destroyed");
            break;
        }
        ctx.RunDestroys();
    }

    // Each path here looked the name up beforehand, so file is dereferenced below without a null
    // test.
    const ContentFile* file = ctx.Content().Scene(name);
    activeScene_.name = name;
    activeScene_.buildIndex = ctx.Content().SceneBuildIndex(name);
    activeScene_.handle = nextSceneHandle_++;
    ctx.Trace().Emit("scene_load", {{"scene", name}, {"buildIndex", activeScene_.buildIndex}});
    std::string error;
    ctx.BuildObjects(*file, nullptr, {}, &error);
    // A build error is recorded and logged, but receivers are still notified; a build without
    // error clears the previous text.
    sceneError_ = error.empty() ? std::string() : "scene " + name + ": " + error;
    if (!error.empty()) LogError(sceneError_);

    const Scene scene = activeScene_;
    ctx.ForEachListed(detail::kSceneLoadedReceivers, [&](Component& c) {
        if (!c.IsDestroyPending() && c.awoken_) c.OnSceneLoaded(scene);
    });
    --ctx.buildDepth_;
}

}  // namespace engine
