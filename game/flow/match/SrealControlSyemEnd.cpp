// SrealControlSyem: the kill feed, the published alive count, spectating, the end of the match
// and the buttons of the end screen, pause panel and big map, with the host's video callback.
// The module's header comment in SrealControlSyem.h documents the choices.
#include "engine/core/base/Log.h"
#include "engine/core/base/NumberText.h"
#include "engine/core/base/Random.h"
#include "engine/core/objects/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/character/CharacterControl.h"
#include "game/character/PlayerCamera.h"
#include "game/flow/match/SrealControlSyem.h"
#include "game/flow/profile/AudioClipManager.h"
#include "game/flow/profile/PrefKeys.h"
#include "game/flow/startup/SendToAndroid.h"
#include "game/ui/hud/GameOnThePadPanel.h"
#include "net/NetworkService.h"

namespace game {

namespace {

net::NetworkService* Service() {
    return net::NetworkService::Of(engine::Context::Current());
}

// Looked up afresh on each call instead of being cached, so no stale pointer is held across a
// scene change. The result can be null, and callers test it before use.
GameOnThePadPanel* Hud() {
    return GameOnThePadPanel::Instance().Get();
}

void Emit(std::string_view kind, nlohmann::json fields) {
    engine::Context::Current().Trace().Emit(kind, std::move(fields));
}

void Click() {
    if (AudioClipManager* sounds = AudioClipManager::Instance().Get()) sounds->PlayClick();
}

// Whether `actor` owns a character whose name is `name` (the victim's own client).
bool OwnsCharacterNamed(int32_t actor, const std::string& name,
                        std::string (*nameOf)(const CharacterControl&)) {
    // The claim is checked against this client's own objects: the sender must be the owner of a
    // character's network view and the names must match exactly. A character without a view is
    // skipped.
    for (CharacterControl* character : engine::Context::Current().FindObjectsOfType<CharacterControl>(true)) {
        net::NetworkView* view = character->GetComponent<net::NetworkView>();
        if (view && view->OwnerId() == actor && nameOf(*character) == name) return true;
    }
    return false;
}

}  // namespace

// --- Alive count ---------------------------------------------------------------------------------------

void SrealControlSyem::AliveCount(float value) {
    // Compared before the base setter runs, because afterwards the old value would no longer be
    // there to compare with. Writing the same count again therefore still reaches the base setter
    // but leaves no trace line.
    const bool changed = value != aliveCount;
    MatchControllerBase::AliveCount(value);
    if (changed) Emit("alive", {{"count", value}, {"source", aliveFromMaster_ ? "master" : "local"}});
}

// --- Kill feed -----------------------------------------------------------------------------------------

void SrealControlSyem::ReportDeathInfo(std::string KillerName, std::string VictimName, int KillType) {
    // Only kinds 0, 1 and 2 pass. All refusals come before the HUD and timer are touched, so a
    // refused line leaves the feed as it was.
    if (KillType < 0 || KillType > 2) {
        engine::LogWarning("SrealControlSyem.ReportDeathInfo: refused kill kind " + std::to_string(KillType));
        return;
    }
    // size() counts bytes, and a length equal to the limit is accepted: 64 passes, 65 is refused.
    if (KillerName.size() > MaxNameLength || VictimName.size() > MaxNameLength) {
        engine::LogWarning("SrealControlSyem.ReportDeathInfo: refused a name over " +
                           std::to_string(MaxNameLength) + " characters");
        return;
    }
    // A line from the room counts when the master sent it or the victim's own client did.
    if (net::NetworkService* service = Service())
        if (const auto* call = service->CurrentCall();
            call && !call->wasMaster && !OwnsCharacterNamed(call->actor, VictimName, &CharacterName)) {
            // Reached only while a remote call is being handled. A direct local call has no
            // CurrentCall and skips the ownership test, as does a call whose sender was the
            // master.
            engine::LogWarning("SrealControlSyem.ReportDeathInfo: refused a line from player " +
                               std::to_string(call->actor) + ", who owns no character of that victim");
            return;
        }
    // The kind stays as sent: only the legacy controllers (not in this game's match) recolour it.
    if (GameOnThePadPanel* hud = Hud()) hud->SetKillReport(KillerName, VictimName, KillType);
    // Each accepted line restarts the timer from zero, including one that arrives while an earlier
    // line is still being reported.
    reportTimer = 0.0f;
    isReport = true;
    Emit("kill_feed", {{"killer", KillerName}, {"victim", VictimName}, {"killType", KillType}});
}

// --- Spectating ----------------------------------------------------------------------------------------

void SrealControlSyem::SetDeathViewCamera() {
    // Set before the candidates are known and taken back below if there are too few. The method
    // can be called again to renew spectating, so the scratch list is emptied first.
    spectating = true;
    candidates_.clear();
    engine::GameObject* own = playingCharacter ? &playingCharacter->gameObject() : nullptr;
    for (auto& entry : playerObjList)
        if (entry && entry.Get() != own && entry->GetComponent<CharacterControl>())
            candidates_.push_back(entry);
    // The local character is not counted, so at least two others are needed. With itself and one
    // other in playerObjList there is one candidate and the match view ends; with two others
    // spectating goes on.
    if (candidates_.size() < 2) {
        candidates_.clear();
        // Cleared before ExitGame so that the flag is already down while the end panel opens and
        // the room is left.
        spectating = false;
        ExitGame();
        return;
    }
    // The last attacker is preferred. With no attacker name, or when that character is not among
    // the candidates, watched stays null and a random pick is made instead.
    CharacterControl* watched = nullptr;
    for (auto& entry : candidates_)
        if (CharacterControl* c = entry->GetComponent<CharacterControl>();
            !HurtTargetName.empty() && CharacterName(*c) == HurtTargetName) {
            watched = c;
            break;
        }
    if (!watched)
        watched = candidates_[static_cast<size_t>(
                                  engine::Random::Range(0, static_cast<int>(candidates_.size()) - 1))]
                      ->GetComponent<CharacterControl>();
    // Dropping these references does not invalidate watched: they were copies, and playerObjList
    // still holds the same objects.
    candidates_.clear();
    WatchCharacter(*watched);
    if (PlayerCamera* camera = PlayerCamera::Instance().Get()) camera->target = &watched->transform();
    // Turned on only when it is off, since every re-pick passes through here.
    if (GameOnThePadPanel* hud = Hud())
        if (hud->SpectatingPanel && !hud->SpectatingPanel->activeSelf())
            hud->SpectatingPanel->SetActive(true);
    Emit("spectate", {{"target", CharacterName(*watched)}});
}

void SrealControlSyem::ExitGame() {
    // The HUD is optional: without it the end panel, the trace and the disconnect still happen.
    if (GameOnThePadPanel* hud = Hud()) {
        if (hud->SpectatingPanel && hud->SpectatingPanel->activeSelf())
            hud->SpectatingPanel->SetActive(false);
        hud->SetDeathpanel();
    }
    // The result is ignored on purpose: whether the panel was opened now, was open already or has
    // no character to open on, the room is left all the same.
    OpenEndPanel();
    Emit("exit_game", nlohmann::json::object());
    if (net::NetworkService* service = Service()) service->Disconnect();
}

bool SrealControlSyem::OpenEndPanel() {
    if (endPanelOpened_) return false;
    // Without a character the method returns before the flag is set, so a later call can still
    // open the panel.
    CharacterControl* character = playingCharacter.Get();
    if (!character) return false;
    // The panel claims the match's one opening itself (ClaimEndPanel); marked here too.
    OpenCharacterEndPanel(*character);
    // Must not move above the call: the panel's own ClaimEndPanel would then find the flag set and
    // be refused.
    endPanelOpened_ = true;
    return true;
}

bool SrealControlSyem::ClaimEndPanel() {
    // Test and set in one step: the first caller gets true, and after that both this method and
    // OpenEndPanel return false.
    if (endPanelOpened_) return false;
    endPanelOpened_ = true;
    return true;
}

// --- End screen ------------------------------------------------------------------------------------------

void SrealControlSyem::LeaveMatch(const char* scene) {
    // Leaves the room before the next scene is loaded. Without a network service the scene is
    // loaded all the same.
    if (net::NetworkService* service = Service()) service->Disconnect();
    engine::Context::Current().LoadScene(scene);
}

void SrealControlSyem::BankReward() {
    // The reward of the finished match goes to the coin balance and the career totals; each
    // field is cleared so that a second press adds nothing.
    engine::PlayerPrefs::SetFloat(PrefKeys::Money,
                                  engine::PlayerPrefs::GetFloat(PrefKeys::Money, 0) + getMoney);
    engine::PlayerPrefs::SetFloat(PrefKeys::AllSource,
                                  engine::PlayerPrefs::GetFloat(PrefKeys::AllSource, 0) + getMoney);
    // The same amount feeds both the balance and the career total, so it is cleared only after
    // both writes. With 100 banked and 30 earned, the balance becomes 130, and a second press adds
    // 0.
    getMoney = 0.0f;
    engine::PlayerPrefs::SetFloat(
        PrefKeys::FirstCount,
        engine::PlayerPrefs::GetFloat(PrefKeys::FirstCount, 0) + (isFirst ? 1.0f : 0.0f));
    isFirst = false;
    engine::PlayerPrefs::SetFloat(PrefKeys::KillSource,
                                  engine::PlayerPrefs::GetFloat(PrefKeys::KillSource, 0) + killSource);
    killSource = 0.0f;
}

void SrealControlSyem::ShoedmMeniud() {
    Click();
    // Banking comes before the scene change, while this controller still holds the results. It
    // also empties getMoney, so a doubling that came after it would double zero.
    BankReward();
    LeaveMatch("BeginScene");
}

void SrealControlSyem::AgaintoPlay() {
    Click();
    BankReward();
    LeaveMatch("LoadingScene");
}

void SrealControlSyem::GotoMainPoBt() {
    Click();
    // Unlike the two buttons above, this one leaves without BankReward, so the reward, the win and
    // the kills of this match are not added to the stored totals.
    LeaveMatch("BeginScene");
}

void SrealControlSyem::ShowVideoBtemiq() {
    Click();
    // Set before the request goes out, so that a completion arriving during the call is already
    // accepted.
    videoAsked_ = true;
    SendToAndroid& host = SendToAndroid::Instance();
    host.SendToAndroidWithItemInfo(host.DoubleCoinBtn);
}

void SrealControlSyem::OlninesCompleteVideoSussed(std::string asterdj) {
    (void)asterdj;  // the host's argument carries nothing
    // Works on the current scene singleton rather than on this, so the reward that changes is the
    // one of the controller now in place.
    SrealControlSyem* current = Instance().Get();
    if (!current) return;
    if (!current->videoAsked_ || current->videoDoubled_) {
        engine::LogWarning(
            "SrealControlSyem.OlninesCompleteVideoSussed: no double-reward video was asked for on this end "
            "screen; "
            "ignored");
        return;
    }
    // Marked before the reward changes, so a repeated callback stops at the check above. An earned
    // 150 becomes 300 once, not 600.
    current->videoDoubled_ = true;
    current->getMoney *= 2.0f;
    if (GameOnThePadPanel* hud = Hud()) {
        hud->JiangLi("+" + engine::FormatFloat(current->getMoney));
        if (hud->BtnMissionCompleted && hud->BtnMissionCompleted->gameObject().activeSelf())
            hud->BtnMissionCompleted->gameObject().SetActive(false);
    }
}

// --- Pause and big map -------------------------------------------------------------------------------------

void SrealControlSyem::OnSuspedm() {
    // Raised before isPause changes, so a listener that reads the flag during the raise still sees
    // the old value. Retruned keeps the same order.
    pauseEvent.Raise();
    isPause = true;
    if (GameOnThePadPanel* hud = Hud()) hud->SetPausePanelOn();
}

void SrealControlSyem::Retruned() {
    goOnEvent.Raise();
    isPause = false;
    if (GameOnThePadPanel* hud = Hud()) hud->SetPausePanelOff();
}

void SrealControlSyem::LittleMapShew() {
    SetBigMap(true);
    if (engine::Camera* camera = mapCamera.Get()) {
        // A fixed pose turned 90 degrees to look straight down, with a view size of 3000 against
        // the 800 that BigMapLedis sets, which shows 3.75 times the extent.
        camera->transform().SetPositionAndRotation({-2053.0f, 2727.0f, 2916.0f},
                                                   engine::Quaternion::Euler(90.0f, -90.0f, 0.0f));
        camera->orthographicSize = 3000.0f;
    }
    if (GameOnThePadPanel* hud = Hud()) hud->SetBigMapOn();
    if (playerConvas) playerConvas->SetActive(true);
}

void SrealControlSyem::BigMapLedis() {
    SetBigMap(false);
    // Only the view size is set here; this method does not itself move or turn the camera back
    // from the pose given by LittleMapShew.
    if (engine::Camera* camera = mapCamera.Get()) camera->orthographicSize = 800.0f;
    if (playerConvas) playerConvas->SetActive(false);
    if (GameOnThePadPanel* hud = Hud()) hud->SetBigMapOff();
}

}  // namespace game
