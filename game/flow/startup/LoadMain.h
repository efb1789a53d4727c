#pragma once
// The loading scene's driver: decides, 1 s after the scene starts, between the offline waiting
// scene and a room search, shows the searching dots while the search runs, and moves the
// progress bar while the chosen waiting scene loads in the background.
//
// The decision (delayActiveFun):
//   GameModeStr != "multiple"          -> load "WaitScene_Offline" (and run the time-out)
//   LinkManager exists, soloMode on    -> ToSoloMode(): load "WaitScene_Offline", no time-out
//   LinkManager exists                 -> subscribe StartLoadScence, connect, show "SearchRoom"
//   then (also with no LinkManager)    -> time-out: 10 s later, if nothing loads yet, leave the
//                                         room service and load "WaitScene_Offline"
// Both waiting scenes load asynchronously with activation held; the bar follows the load's
// progress (0.9 while held counts as done) and activation is allowed once it shows 100 %.
// A room joined after a load already started starts nothing (StartLoadScence only loads when
// no load runs).
#include <memory>
#include <string>

#include "engine/core/objects/Component.h"
#include "engine/core/runtime/Routine.h"
#include "engine/core/scenes/Scene.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class LoadMain : public engine::Component {
  public:
    // Scene references: the progress bar (0..1), the status line (a text with a Localization
    // component) and the percentage.
    engine::Ref<engine::Slider> loadSlider;
    engine::Ref<engine::Text> loadText;
    engine::Ref<engine::Text> loadNumText;
    // The play mode: "multiple" means online. Set in the scene or by the host application.
    std::string GameModeStr;
    // The waiting scene's load once started.
    std::shared_ptr<engine::AsyncSceneLoad> operation;
    float targetValue = 0;
    float refreshTextTimer = 0;
    std::string searchRoomStr;

    static constexpr float DecisionDelay = 1.0f;
    static constexpr float ConnectTimeout = 10.0f;
    static constexpr float DotInterval = 0.5f;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // The decision, 1 s after the scene starts (called by name).
    void delayActiveFun();
    // Leaves the room service and loads the offline waiting scene.
    void ToSoloMode();
    // Host-application callback: the play mode. Effective only before the decision.
    void ToGetSetingMode(std::string strmode);
    // Subscribed to LinkManager::OnJoinedRoomEvent: loads "WaitScene" unless a load runs.
    void StartLoadScence();
    // Waits 10 s; if no load started by then, leaves the room service and goes offline.
    engine::Routine ConnectTimeOut();

    // The status line, the percentage text and the bar as shown (the widgets' values when
    // the scene sets them, kept here otherwise).
    const std::string& StatusText() const;
    const std::string& NumText() const;
    float BarValue() const;

  private:
    void StartLoadAsync(const std::string& scene);
    void SetStatusText(std::string text);
    void SetBar(float value);
    void SetNumText(std::string text);

    std::string statusText_;
    std::string numText_;
    float bar_ = 0;
    int joinedToken_ = 0;
};

// Registers LoadMain's configurable fields and the methods called on it by name.
void RegisterLoadMain(engine::TypeRegistry& registry);

}  // namespace game
