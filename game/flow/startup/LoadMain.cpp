/*
 * Runs the loading screen as two phases told apart by operation: while it is null Update animates
 * the search text, and once it is set Update moves the bar and finally lets the scene activate.
 * The delayed decision, the joined-room event and the time-out can each start the load through
 * StartLoadAsync. The joined-room handler and the time-out first check operation, so neither
 * replaces a running load.
 */
#include "game/flow/startup/LoadMain.h"

#include <cmath>

#include "engine/core/base/Log.h"
#include "engine/core/base/Math.h"
#include "engine/core/base/NumberText.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/core/runtime/Context.h"
#include "engine/core/runtime/Time.h"
#include "game/flow/startup/LinkManager.h"
#include "game/flow/startup/SendToAndroid.h"
#include "game/ui/language/Localization.h"

namespace game {

void LoadMain::Awake() {
    SendToAndroid& host = SendToAndroid::Instance();
    host.SendToAndroidWithItemInfo(host.OptionScene);
}

void LoadMain::Start() {
    SetBar(0);
    Invoke("delayActiveFun", DecisionDelay);
}

void LoadMain::delayActiveFun() {
    if (GameModeStr != "multiple") {
        StartLoadAsync("WaitScene_Offline");
        // With the load running, the time-out finds operation set and ends; it acts only if no
        // load could be started.
        StartRoutine(ConnectTimeOut(), "ConnectTimeOut");
        return;
    }
    LinkManager* link = LinkManager::_instance().Get();
    if (link && link->soloMode) {
        ToSoloMode();
        return;
    }
    if (link) {
        // Subscribing comes before connecting, so the joined event cannot be missed. The token is
        // kept for OnDestroy.
        joinedToken_ = link->OnJoinedRoomEvent.Subscribe(*this, [this] { StartLoadScence(); });
        link->StartConnectToPhoton();
        auto* localization = loadText ? loadText->GetComponent<Localization>() : nullptr;
        // Without a Localization component the key itself is shown. The string is also the base
        // that Update compares against when it restarts the dots.
        searchRoomStr = localization ? localization->GetText("SearchRoom") : std::string("SearchRoom");
        SetStatusText(searchRoomStr);
    }
    StartRoutine(ConnectTimeOut(), "ConnectTimeOut");
}

engine::Routine LoadMain::ConnectTimeOut() {
    co_await engine::Wait::Seconds(ConnectTimeout);
    // A load started during the wait, for example by a joined room, makes the time-out end without
    // touching the connection.
    if (operation) co_return;
    LinkManager::LeaveAndDisconnect();
    StartLoadAsync("WaitScene_Offline");
}

void LoadMain::ToSoloMode() {
    LinkManager::LeaveAndDisconnect();
    StartLoadAsync("WaitScene_Offline");
}

void LoadMain::ToGetSetingMode(std::string strmode) {
    GameModeStr = std::move(strmode);
}

void LoadMain::StartLoadScence() {
    if (!operation) StartLoadAsync("WaitScene");
}

void LoadMain::StartLoadAsync(const std::string& scene) {
    auto load = engine::Context::Current().LoadSceneAsync(scene);
    if (!load) return;  // unknown scene (logged by the engine)
    // Activation is held so that the scene does not switch before the bar has visibly filled;
    // Update releases it.
    load->allowSceneActivation = false;
    operation = std::move(load);
}

void LoadMain::Update() {
    const float dt = engine::Time::deltaTime();
    if (operation) {
        targetValue = operation->progress();
        // A load with activation held stops at 0.9, so that value is treated as complete;
        // otherwise the bar could never reach 100 %.
        if (targetValue >= 0.9f) targetValue = 1;
        float bar = BarValue();
        if (bar != targetValue) {
            // The frame time is the blend factor, so the bar covers a share of the remaining gap:
            // from 0 towards 1 with a 0.02 s frame it moves to 0.02.
            bar = engine::Mathf::Lerp(bar, targetValue, dt);
            // Such easing only approaches its target, so a gap below 0.02 is closed in one step:
            // 0.985 becomes 1. Without this the percentage below would stay at 99 and the scene
            // would not activate.
            if (std::fabs(bar - targetValue) < 0.02f) bar = targetValue;
            SetBar(bar);
        }
        const int percent = static_cast<int>(BarValue() * 100);
        SetStatusText("LOADING SUCCESS");
        SetNumText("[ " + engine::FormatInt(percent) + "% ]");
        if (percent == 100) operation->allowSceneActivation = true;
        return;
    }
    if (refreshTextTimer <= 0) {
        std::string line = StatusText() + ".";
        // The fourth dot wraps round: "SearchRoom..." plus one more dot matches and becomes
        // "SearchRoom" again, so zero to three dots are shown.
        if (line == searchRoomStr + "....") line = searchRoomStr;
        SetStatusText(std::move(line));
        refreshTextTimer = DotInterval;
    }
    refreshTextTimer -= dt;
}

void LoadMain::OnDestroy() {
    // The connector outlives this scene, so its event must let go of the handler, which captures
    // this object. A token of 0 means nothing was subscribed.
    if (LinkManager* link = LinkManager::_instance().Get(); link && joinedToken_ != 0)
        link->OnJoinedRoomEvent.Unsubscribe(joinedToken_);
    joinedToken_ = 0;
}

const std::string& LoadMain::StatusText() const {
    return loadText ? loadText->text : statusText_;
}
const std::string& LoadMain::NumText() const {
    return loadNumText ? loadNumText->text : numText_;
}
float LoadMain::BarValue() const {
    return loadSlider ? loadSlider->value() : bar_;
}

// The text goes to the widget, if there is one, and to the local copy, so StatusText has a value
// without a widget too. SetNumText and SetBar work the same way.
void LoadMain::SetStatusText(std::string text) {
    if (loadText) loadText->text = text;
    statusText_ = std::move(text);
}

void LoadMain::SetNumText(std::string text) {
    if (loadNumText) loadNumText->text = text;
    numText_ = std::move(text);
}

void LoadMain::SetBar(float value) {
    if (loadSlider) loadSlider->SetValue(value);
    bar_ = value;
}

void RegisterLoadMain(engine::TypeRegistry& reg) {
    reg.Component<LoadMain>("LoadMain")
        .Field("loadSlider", &LoadMain::loadSlider)
        .Field("loadText", &LoadMain::loadText)
        .Field("loadNumText", &LoadMain::loadNumText)
        .Field("GameModeStr", &LoadMain::GameModeStr);
    // Start schedules this method by the same text, so the two must match.
    reg.Method<&LoadMain::delayActiveFun>("delayActiveFun");
    reg.Method<&LoadMain::ToSoloMode>("ToSoloMode");
    reg.HostCallback<&LoadMain::ToGetSetingMode>("ToGetSetingMode");
    reg.Method<&LoadMain::StartLoadScence>("StartLoadScence");
    reg.Method<&LoadMain::ConnectTimeOut>("ConnectTimeOut");
}

}  // namespace game
