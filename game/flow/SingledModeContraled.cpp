#include "game/flow/SingledModeContraled.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "game/flow/SendToAndroid.h"
#include "game/ui/hud/GameOnThePadPanel.h"

namespace game {

namespace {

GameOnThePadPanel* Hud() {
    return GameOnThePadPanel::Instance().Get();
}

// A uniformly drawn index of a non-empty list.
template <class T>
size_t RandomIndex(const std::vector<T>& items) {
    return static_cast<size_t>(engine::Random::Range(0, static_cast<int>(items.size()) - 1));
}

}  // namespace

SingledModeContraled::SingledModeContraled() {
    // Offline the zone identifier starts at 0; the match start replaces it with the chosen
    // centre's spawn zone.
    triggerID = 0.0f;
}

// --- Creation and start --------------------------------------------------------------------------

void SingledModeContraled::Awake() {
    ChoosePlaneRoute();
    Instance() = this;
    isLeave = false;
    isFly = false;
    bgmAudio = GetComponent<engine::AudioSource>();
    HidePoisonAlarm();
}

void SingledModeContraled::ChoosePlaneRoute() {
    // Start and end are drawn independently (the online route pairs them by index).
    if (!leftWayPoints.empty())
        if (engine::Transform* start = leftWayPoints[RandomIndex(leftWayPoints)].Get())
            left = start->position();
    if (!rightWayPoints.empty())
        if (engine::Transform* end = rightWayPoints[RandomIndex(rightWayPoints)].Get())
            right = end->position();
    if (plane) plane->transform().SetPosition(left);
}

void SingledModeContraled::Start() {
    if (engine::Context::Current().ActiveScene().name == MatchSceneName) StartMatchScene();

    RecordStartState();
    planeAudio = plane ? plane->GetComponent<engine::AudioSource>() : nullptr;
    pauseEvent.Subscribe(*this, [this] { PauseGame(); });
    goOnEvent.Subscribe(*this, [this] { GoOnGame(); });

    if (isWait) StartWaitingRoom();

    SendToAndroid& host = SendToAndroid::Instance();
    host.SendToAndroidWithItemInfo(isWait ? host.OptionScene : host.GameScene);
    if (GameOnThePadPanel* hud = Hud()) {
        hud->SetAliveText(engine::FormatFloat(aliveCount));
        hud->SetKillText("0");
    }
}

void SingledModeContraled::StartMatchScene() {
    isWait = false;
    if (playerConvas) playerConvas->SetActive(false);
    if (bombCanvas) bombCanvas->SetActive(false);
    if (GameOnThePadPanel* hud = Hud()) hud->SetWaitTimeOff();
    // The circle's one centre for the whole match; it never moves.
    if (!duQuanPos.empty()) randomDuQuan = static_cast<int>(RandomIndex(duQuanPos));
    // Seam: triggerID = the integer triggerID of the chosen centre's offline spawn zone
    // (duQuanPos[randomDuQuan]'s DuQuanPos.enemyCreatTriggerOffline), once the circle-centre
    // and spawn-zone components exist. Until then it keeps its starting 0.
    if (duQuan) duQuan->SetActive(false);  // shown once the match has begun
    if (bgmAudio) bgmAudio->Stop();
}

void SingledModeContraled::StartWaitingRoom() {
    Invoke("CreatEnemy", 3.0f);
    waitSeconds = static_cast<float>(engine::Random::Range(MinWaitSeconds, MaxWaitSeconds));
    if (GameOnThePadPanel* hud = Hud()) hud->SetWaitTimeCount(settimefarmat(waitSeconds));
    CreateWaitingRoomCharacter();
    if (GameOnThePadPanel* hud = Hud()) {
        hud->SetplayerPanelOn();
        hud->SetAimOn();
    }
    StartPreload();
}

void SingledModeContraled::CreateWaitingRoomCharacter() {
    if (playerPrefabs.empty() || playerPrefabs.front().empty() || waitEnemyCreatPos.empty()) {
        engine::LogError(
            "SingledModeContraled: no character template or no waiting-room spawn point; no character");
        return;
    }
    engine::Transform* spawn = waitEnemyCreatPos[RandomIndex(waitEnemyCreatPos)].Get();
    if (!spawn) {
        engine::LogError("SingledModeContraled: the chosen waiting-room spawn point is gone; no character");
        return;
    }
    engine::Context::Current().Instantiate(playerPrefabs.front(), spawn->position(),
                                           engine::Quaternion::identity());
}

void SingledModeContraled::StartPreload() {
    operation = engine::Context::Current().LoadSceneAsync(MatchSceneName);
    if (!operation) {
        engine::LogError(std::string("SingledModeContraled: cannot preload ") + MatchSceneName);
        return;
    }
    operation->allowSceneActivation = false;
}

// --- Frame ---------------------------------------------------------------------------------------

void SingledModeContraled::Update() {
    if (isWait)
        UpdateWaitingRoom();
    else
        UpdateMatch();
}

void SingledModeContraled::UpdateWaitingRoom() {
    waitTimer += engine::Time::deltaTime();
    if (waitTimer >= 1.0f) {
        waitSeconds -= 1.0f;
        waitTimer = 0.0f;  // the excess is dropped
    }
    // A preload that never reaches 0.9 keeps the room waiting.
    if (waitSeconds < 1.0f && operation && operation->progress() == 0.9f) AllowActivation();
    if (GameOnThePadPanel* hud = Hud())
        hud->SetWaitTimeCount(waitSeconds < 0.0f ? std::string("LOADING...") : settimefarmat(waitSeconds));
}

void SingledModeContraled::AllowActivation() {
    if (!operation || operation->allowSceneActivation) return;
    operation->allowSceneActivation = true;
    engine::Context::Current().Trace().Emit(
        "match_switch", {{"scene", MatchSceneName}, {"by", "offline"}, {"waitSeconds", waitSeconds}});
}

void SingledModeContraled::UpdateMatch() {
    // Seam: the match loop, in this order once it is built: the begun timers and the circle's
    // placement, the safe-area marker scale, the six circle stages, the poison alarm, the plane
    // flight towards `right`, the paratrooper batches, the bombing zone, the invented kill
    // lines, the airdrop, the end routine and the K key.
}

// --- Waiting room ----------------------------------------------------------------------------------

void SingledModeContraled::CreatEnemy() {
    if (enemyPrefabs.empty()) {
        engine::LogError("SingledModeContraled: no enemy templates for the waiting room");
        return;
    }
    engine::Context& ctx = engine::Context::Current();
    for (const auto& point : waitEnemyCreatPos) {
        const engine::Template& chosen = enemyPrefabs[RandomIndex(enemyPrefabs)];
        if (!point || chosen.empty()) continue;
        ctx.Instantiate(chosen, point->position(), engine::Quaternion::identity());
    }
}

// --- Pause ---------------------------------------------------------------------------------------

void SingledModeContraled::PauseGame() {
    for (auto* source : {mainAudio.Get(), planeAudio.Get(), poisonAudio.Get()})
        if (source) source->SetEnabled(false);
}

void SingledModeContraled::GoOnGame() {
    for (auto* source : {mainAudio.Get(), planeAudio.Get(), poisonAudio.Get()})
        if (source) source->SetEnabled(true);
}

// --- Registration --------------------------------------------------------------------------------

void RegisterSingledModeContraled(engine::TypeRegistry& reg) {
    using S = SingledModeContraled;
    auto controller = reg.Component<S>("SingledModeContraled");
    RegisterMatchControllerFields(controller);
    // Scheduled by name 3 s after the waiting room starts.
    reg.Method<&S::CreatEnemy>("CreatEnemy");
}

}  // namespace game
