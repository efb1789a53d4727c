#pragma once
// Scene loading of one context: requested loads, asynchronous loads with held activation,
// and the activation itself (teardown of what is not kept, creation of the new objects, the
// scene-loaded event).
//
// A synchronous load takes effect at the scene-load step of the frame that asked for it (the
// old scene runs until then) and cancels a held asynchronous one. An asynchronous load is
// prepared at the first scene-load step (progress 0.9) and activates at a later one once
// allowed. A load asked for at once outside a frame (the host's first scene) builds
// immediately; inside a frame or a build it waits for the scene-load step, as tearing the
// scene down would free objects the running code still walks.
//
// Teardown also takes what OnDestroy callbacks create on the way (a few rounds at most; a
// callback that keeps creating objects is cut off and logged).
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/scenes/Scene.h"

namespace engine {

class Context;

class SceneLoader {
  public:
    explicit SceneLoader(Context& context) : context_(context) {}
    SceneLoader(const SceneLoader&) = delete;
    SceneLoader& operator=(const SceneLoader&) = delete;

    bool LoadScene(std::string_view name);
    bool LoadScene(int buildIndex);
    std::shared_ptr<AsyncSceneLoad> LoadSceneAsync(std::string_view name);
    bool LoadSceneNow(std::string_view name);
    // The scene-load step of the frame (step 10).
    void RunSceneLoad();
    const Scene& ActiveScene() const { return activeScene_; }
    // What went wrong building the active scene from its content (file and field named), empty
    // when it built cleanly.
    const std::string& SceneError() const { return sceneError_; }
    // A synchronous load is requested, or an asynchronous one may activate.
    bool ActivationPending() const {
        return requestedLoad_.has_value() || (asyncLoad_ && asyncLoad_->allowSceneActivation);
    }

  private:
    void ActivateScene(const std::string& name);

    Context& context_;
    Scene activeScene_;
    std::string sceneError_;
    int nextSceneHandle_ = 1;
    std::optional<std::string> requestedLoad_;
    std::shared_ptr<AsyncSceneLoad> asyncLoad_;
};

}  // namespace engine
