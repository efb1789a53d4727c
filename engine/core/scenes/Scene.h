#pragma once
// Scenes by name and build index, and the asynchronous load with held activation.
#include <string>

#include "engine/core/runtime/Routine.h"

namespace engine {

struct Scene {
    std::string name;
    int buildIndex = -1;
    int handle = 0;  // changes with every load, also of the same scene
    bool IsValid() const { return handle != 0; }
};

// An asynchronous scene load. Progress climbs to 0.9 while the scene is prepared and stays at
// exactly 0.9 while activation is held (allowSceneActivation false); once allowed, the scene
// activates at the scene-load step of a frame, and then progress reads 1 and isDone true.
class AsyncSceneLoad : public AsyncOperationBase {
  public:
    bool allowSceneActivation = true;
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool IsDone() const override { return done_; }
    bool cancelled() const { return cancelled_; }
    const std::string& sceneName() const { return sceneName_; }

  private:
    friend class SceneLoader;
    std::string sceneName_;
    float progress_ = 0;
    bool done_ = false;
    bool cancelled_ = false;
};

}  // namespace engine
