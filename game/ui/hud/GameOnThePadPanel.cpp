/*
 * Turns requests from gameplay code into changes on the HUD widgets. Plain operations go through
 * Show and Hide, which act on a change of the object's own active flag and report it; the host
 * messages for the result and pause panels and the shown/hidden trace events depend on that
 * report. Temporary notices show a widget and schedule its hide through Invoke by method name, so
 * those names must be registered in RegisterGameOnThePadPanel. Awake has to run first: it sets
 * Instance, records the rest positions AimOffset measures from, and hides what later calls expect
 * to find hidden. Sound markers circulate between SetSoundDirShow and four pools refilled by
 * SoundDirDisable.
 */
#include "game/ui/hud/GameOnThePadPanel.h"

#include <algorithm>

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/base/Log.h"
#include "engine/core/base/NumberText.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/RichText.h"
#include "game/character/CharacterControl.h"
#include "game/flow/match/SingledModeContraled.h"
#include "game/flow/match/SrealControlSyem.h"
#include "game/flow/profile/PrefKeys.h"
#include "game/flow/startup/SendToAndroid.h"
#include "game/ui/hud/SoundDirHide.h"
#include "game/ui/language/Localization.h"

namespace game {

namespace {
// Delays in seconds that the timed notices pass to Invoke. Unlike seeTime and hurtSeeTime they are
// fixed here and cannot be set from scene data.
constexpr float kBombTextSeconds = 10.0f;
constexpr float kPoisonTextSeconds = 5.0f;
constexpr float kParadropTextSeconds = 5.0f;

// Builds the kill and alive counter text. The number is escaped before it goes inside the colour
// tag, so markup characters in the argument are shown as text: "12" becomes
// "<color=#FFFFFF>12</color>".
std::string Counter(const std::string& number) {
    return "<color=#FFFFFF>" + engine::EscapeRichText(number) + "</color>";
}
}  // namespace

// --- Helpers --------------------------------------------------------------------------------------

bool GameOnThePadPanel::Show(engine::GameObject* object) {
    // The test reads the object's own flag, so an object whose parent is inactive still counts as
    // shown here. That is why notices inside a box need the box switched as well. The result is
    // true only for a real change, and callers use it to send or trace once per appearance.
    if (!object || object->activeSelf()) return false;
    object->SetActive(true);
    return true;
}

// Mirror of Show. A late timer that hides an already hidden widget gets false here and so produces
// no trace event.
bool GameOnThePadPanel::Hide(engine::GameObject* object) {
    if (!object || !object->activeSelf()) return false;
    object->SetActive(false);
    return true;
}

// Returns the box around a notice, or null for a null object, an object without a parent, or a
// parent that carries this HUD component. Show and Hide accept that null, so callers pass the
// result on without checking it.
engine::GameObject* GameOnThePadPanel::ParentOf(engine::GameObject* object) {
    if (!object) return nullptr;
    engine::Transform* parent = object->transform().parent();
    if (!parent) return nullptr;
    engine::GameObject* box = &parent->gameObject();
    // A notice placed straight on the HUD canvas has no box of its own: switching "its parent"
    // would switch the whole HUD.
    if (box->GetComponent<GameOnThePadPanel>()) return nullptr;
    return box;
}

void GameOnThePadPanel::SetTracedText(const engine::Ref<engine::Text>& label, std::string_view widget,
                                      std::string text) {
    // Comparing first keeps a counter that is set every frame from emitting an event every frame.
    // The comparison covers the whole string including markup, so callers must build it the same
    // way each time.
    if (!label || label->text == text) return;
    label->text = std::move(text);
    // Reads the label after the assignment and records the visible text, so the event for a
    // counter carries "12" and not the colour tags around it.
    GetContext().Trace().Emit("hud", nlohmann::json{{"widget", widget}, {"text", label->VisibleText()}});
}

void GameOnThePadPanel::SetIcon(const engine::Ref<engine::Image>& image, int index,
                                std::string_view operation) {
    if (!image) return;
    // The negative test has to come before the cast: -1 converted to size_t would be a huge
    // number. With 30 icons the accepted indices are 0 to 29. An empty table refuses every index.
    if (index < 0 || static_cast<size_t>(index) >= Weapons.size()) {
        engine::LogWarning(std::string(operation) + ": icon " + engine::FormatInt(index) +
                           " is outside the " + engine::FormatInt(static_cast<long long>(Weapons.size())) +
                           " icons; ignored");
        return;
    }
    image->sprite = Weapons[static_cast<size_t>(index)];
}

void GameOnThePadPanel::SetPointsText(const engine::Ref<engine::Text>& label,
                                      const engine::Ref<engine::Image>& icon, int emptyIcon, int& whole,
                                      const std::string& valueText, float maxHP,
                                      engine::GameObject* shownWhileAbove0, std::string_view operation) {
    // Both the text and the maximum are checked before anything is written, so a refused call
    // leaves the label, the icon, the stored value and the object exactly as they were.
    const std::optional<float> value = engine::ParseFloat(valueText);
    if (!value || !std::isfinite(maxHP)) {
        engine::LogWarning(std::string(operation) + ": \"" + valueText + "\" of " +
                           engine::FormatFloat(maxHP) + " is not a number of points; ignored");
        return;
    }
    // Rounded up: above 0 exactly when the value is, so a fraction of a point left still counts.
    const double up = std::ceil(static_cast<double>(*value));
    // The result is clamped before the cast because converting a double outside the int range is
    // undefined behaviour. "37.5" gives 38, "0.5" gives 1, "-0.5" gives 0, and "3000000000" gives
    // the largest int.
    whole = up >= std::numeric_limits<int>::max()   ? std::numeric_limits<int>::max()
            : up <= std::numeric_limits<int>::min() ? std::numeric_limits<int>::min()
                                                    : static_cast<int>(up);
    // This single flag drives the label, the icon and the object, so the three agree on whether
    // the item counts as worn.
    const bool above0 = whole > 0;
    if (label) {
        // The label keeps the text as it was passed, not the rounded number: "37.5" is displayed
        // as 37.5 while the stored whole value is 38. SetEnabled switches the text component, not
        // its object.
        label->text = valueText + "/" + engine::FormatFloat(maxHP);
        label->SetEnabled(above0);
    }
    // Only the empty state touches the icon. Above 0 the sprite stays as it is, so a caller that
    // refills the points after they reached 0 has to set the item's own icon itself.
    if (!above0) SetIcon(icon, emptyIcon, operation);
    if (above0)
        Show(shownWhileAbove0);
    else
        Hide(shownWhileAbove0);
}

// Looks up a phrase in the Localization component on the HUD's own object. Without that component
// it logs and returns an empty string, so the result line is still written, with nothing between
// its colour tags.
std::string GameOnThePadPanel::LocalText(std::string_view key) {
    Localization* local = GetComponent<Localization>();
    if (!local) {
        engine::LogWarning("GameOnThePadPanel: no Localization on the HUD for \"" + std::string(key) + "\"");
        return {};
    }
    return local->GetText(key);
}

// --- Creation ------------------------------------------------------------------------------------

void GameOnThePadPanel::Awake() {
    // Replaces whatever HUD the slot held before, so after a scene change gameplay code reaches
    // the newest one.
    Instance() = this;

    // The rest positions must be read before the first AimOffset call moves the arms. Read later,
    // they would already contain a spread, and every following offset would be added on top of it.
    // An arm that is not set keeps its position field unchanged.
    if (up) upPos = up->transform().position();
    if (down) downPos = down->transform().position();
    if (left) leftPos = left->transform().position();
    if (right) rightPos = right->transform().position();

    Hide(aim.Get());
    Hide(playerPanel.Get());
    Hide(ObjectOf(leaveButton));
    Hide(ObjectOf(pickButton));
    Hide(deathPanel.Get());
    Hide(aimPanel.Get());
    Show(ObjectOf(waitTime));
    Show(ObjectOf(waitTimeCount));
    // The notice has to start hidden, because SetHeadShotText returns early when it finds it
    // active and would then never schedule the hide.
    Hide(ObjectOf(headShot));
    Hide(ParentOf(ObjectOf(headShot)));
    Hide(ObjectOf(dangerous));
    Hide(gliderPanel.Get());
    Hide(drivePanel.Get());
    Hide(ObjectOf(driveButton));
    Hide(ObjectOf(medicalColdIma));
    Hide(ObjectOf(tankFireColdIma));
    Hide(bigMap.Get());
    Hide(ObjectOf(tankFireButton));
    Hide(ObjectOf(fireColdIma));
    // Only the box is hidden for the kill feed, not the text object itself. SetKillReport shows
    // the box alone, so a line hidden here on its own flag would stay invisible. The text is
    // cleared so that no placeholder from the scene appears.
    if (killReport) killReport->text.clear();
    Hide(ParentOf(ObjectOf(killReport)));
    Hide(ObjectOf(leftHurt));
    Hide(ObjectOf(rightHurt));
    Hide(ObjectOf(upHurt));
    Hide(ObjectOf(downHurt));
    Hide(pausePanel.Get());
    Hide(ObjectOf(inPosion));
    // Text and box are both hidden here because ShowTraced switches both back on for these
    // notices. A notice without a box of its own is handled by ParentOf returning null.
    for (const engine::Ref<engine::Text>* notice : {&poisonText, &paradropText, &bombText}) {
        Hide(ObjectOf(*notice));
        Hide(ParentOf(ObjectOf(*notice)));
    }
}

// --- Panels and buttons ----------------------------------------------------------------------------

void GameOnThePadPanel::SetplayerPanelOn() {
    Show(playerPanel.Get());
}
void GameOnThePadPanel::SetplayerPanelOff() {
    Hide(playerPanel.Get());
}
void GameOnThePadPanel::SetGliderPanelOn() {
    Show(gliderPanel.Get());
}
void GameOnThePadPanel::SetGliderPanelOff() {
    Hide(gliderPanel.Get());
}
void GameOnThePadPanel::SetDrivePanelOn() {
    Show(drivePanel.Get());
}
void GameOnThePadPanel::SetDrivePanelOff() {
    Hide(drivePanel.Get());
}
void GameOnThePadPanel::SetDriveButtonOn() {
    Show(ObjectOf(driveButton));
}
void GameOnThePadPanel::SetDriveButtonOff() {
    Hide(ObjectOf(driveButton));
}
void GameOnThePadPanel::SetLeaveButtonOn() {
    Show(ObjectOf(leaveButton));
}
void GameOnThePadPanel::SetLeaveButtonOff() {
    Hide(ObjectOf(leaveButton));
}
void GameOnThePadPanel::SetPickButtonOn() {
    Show(ObjectOf(pickButton));
}
void GameOnThePadPanel::SetPickButtonOff() {
    Hide(ObjectOf(pickButton));
}
void GameOnThePadPanel::SetLookAroundOn() {
    Show(lookAround.Get());
}
void GameOnThePadPanel::SetLookAroundOff() {
    Hide(lookAround.Get());
}
void GameOnThePadPanel::SetTankFireButtonOn() {
    Show(ObjectOf(tankFireButton));
}
void GameOnThePadPanel::SetTankFireButtonOff() {
    Hide(ObjectOf(tankFireButton));
}
void GameOnThePadPanel::SetMedicalColdImageOn() {
    Show(ObjectOf(medicalColdIma));
}
void GameOnThePadPanel::SetMedicalColdImageOff() {
    Hide(ObjectOf(medicalColdIma));
}
void GameOnThePadPanel::SetTankFireColdOn() {
    Show(ObjectOf(tankFireColdIma));
}
void GameOnThePadPanel::SetTankFireColdOff() {
    Hide(ObjectOf(tankFireColdIma));
}
void GameOnThePadPanel::SetFireColdOn() {
    Show(ObjectOf(fireColdIma));
}
void GameOnThePadPanel::SetFireColdOff() {
    Hide(ObjectOf(fireColdIma));
}

// The two maps are switched independently, so the full map still opens when the scene has no
// minimap, and the other way round.
void GameOnThePadPanel::SetBigMapOn() {
    Show(bigMap.Get());
    Hide(miniMap.Get());
}

void GameOnThePadPanel::SetBigMapOff() {
    Hide(bigMap.Get());
    Show(miniMap.Get());
}

void GameOnThePadPanel::SetWaitTimeOff() {
    Hide(ObjectOf(waitTime));
    Hide(ObjectOf(waitTimeCount));
}

void GameOnThePadPanel::SetDeathpanel() {
    // The return value of Show is the guard: a panel that is already open, or one the scene does
    // not set, ends the call before the host is told anything.
    if (!Show(deathPanel.Get())) return;
    SendToAndroid& host = SendToAndroid::Instance();
    host.SendToAndroidWithItemInfo(host.MissionCompleteScene);
}

void GameOnThePadPanel::SetPausePanelOn() {
    // Same guard as in SetDeathpanel. After SetPausePanelOff the next call counts as a new
    // appearance and sends the code again.
    if (!Show(pausePanel.Get())) return;
    SendToAndroid& host = SendToAndroid::Instance();
    host.SendToAndroidWithItemInfo(host.PauseBtn);
}

void GameOnThePadPanel::SetPausePanelOff() {
    Hide(pausePanel.Get());
}

// --- Values ---------------------------------------------------------------------------------------

void GameOnThePadPanel::SetBulletText01(const std::string& bulletCount) {
    // Written directly, without the comparison and the trace event that SetTracedText adds for the
    // counters. The same holds for the second slot and the medical count.
    if (bulletCount01) bulletCount01->text = bulletCount;
}

void GameOnThePadPanel::SetBulletText02(const std::string& bulletCount) {
    if (bulletCount02) bulletCount02->text = bulletCount;
}

void GameOnThePadPanel::SetWaitTimeCount(const std::string& time) {
    SetTracedText(waitTimeCount, "waitTimeCount", time);
}

void GameOnThePadPanel::SetMedicalText(const std::string& medicalCount) {
    if (medical) medical->text = medicalCount;
}

void GameOnThePadPanel::SetKillText(const std::string& number) {
    SetTracedText(killText, "killText", Counter(number));
}

void GameOnThePadPanel::SetAliveText(const std::string& number) {
    SetTracedText(aliveText, "aliveText", Counter(number));
}

// Passes no object, so only the label, the icon and tempArmourHP follow the value. Both overloads
// write the same tempArmourHP, which therefore holds the last accepted value whichever one was
// used.
void GameOnThePadPanel::SetArHpText(const std::string& armourHP, float MaxHP) {
    SetPointsText(arHp, armourImage, kEmptyVestIcon, tempArmourHP, armourHP, MaxHP, nullptr, "SetArHpText");
}

// Also switches armourObj with the value: "0.5" shows it and "0" hides it.
void GameOnThePadPanel::SetArHpText(const std::string& armourHP, float MaxHP, engine::GameObject* armourObj) {
    SetPointsText(arHp, armourImage, kEmptyVestIcon, tempArmourHP, armourHP, MaxHP, armourObj, "SetArHpText");
}

// Same path as the vest, with the helmet's label, icon, empty sprite and tempHeartHP.
void GameOnThePadPanel::SetHeartHPText(const std::string& heartHP, float MaxHP) {
    SetPointsText(heartHPText, heartImage, kEmptyHelmetIcon, tempHeartHP, heartHP, MaxHP, nullptr,
                  "SetHeartHPText");
}

void GameOnThePadPanel::SetHeartHPText(const std::string& heartHP, float MaxHP,
                                       engine::GameObject* heartObj) {
    SetPointsText(heartHPText, heartImage, kEmptyHelmetIcon, tempHeartHP, heartHP, MaxHP, heartObj,
                  "SetHeartHPText");
}

// Sets only how much of the overlay is filled. Whether it is visible is a separate matter, handled
// by SetMedicalColdImageOn and SetMedicalColdImageOff, so a cooldown needs both. The tank and
// weapon overlays work the same way.
void GameOnThePadPanel::SetMedicalCold(float coldValue) {
    if (medicalColdIma) medicalColdIma->SetFillAmount(coldValue);
}

void GameOnThePadPanel::SetMedicalFill() {
    SetMedicalCold(1.0f);
}

void GameOnThePadPanel::SetTankFill(float coldValue) {
    if (tankFireColdIma) tankFireColdIma->SetFillAmount(coldValue);
}

void GameOnThePadPanel::SetFireColdFill(float coldValue) {
    if (fireColdIma) fireColdIma->SetFillAmount(coldValue);
}

void GameOnThePadPanel::SetWeapon01Image(int index) {
    SetIcon(weapon01, index, "SetWeapon01Image");
}
void GameOnThePadPanel::SetWeapon02Image(int index) {
    SetIcon(weapon02, index, "SetWeapon02Image");
}
void GameOnThePadPanel::SetWeapon03Image(int index) {
    SetIcon(weapon03, index, "SetWeapon03Image");
}

// The value -1 stands for no reading and leaves the label empty; 45 gives "ping:45". Other
// negative values are printed as they are.
void GameOnThePadPanel::SetPingText(int Value) {
    if (!pingText) return;
    pingText->text = Value == -1 ? std::string() : "ping:" + engine::FormatInt(Value);
}

// --- Result panel -----------------------------------------------------------------------------------

void GameOnThePadPanel::DaPaiMing(const std::string& a) {
    if (dapaiming) dapaiming->text = "# " + a;
}
void GameOnThePadPanel::XiaoPaiMing(const std::string& a) {
    if (xiaopaiming) xiaopaiming->text = a;
}
void GameOnThePadPanel::PaiMingDeFen(const std::string& a) {
    if (paimingdefen) paimingdefen->text = a;
}
void GameOnThePadPanel::JiShaShu(const std::string& a) {
    if (jishashu) jishashu->text = a;
}
void GameOnThePadPanel::JiShaDeFen(const std::string& a) {
    if (jishadefen) jishadefen->text = a;
}
void GameOnThePadPanel::ZongDeFen(const std::string& a) {
    if (zongdefen) zongdefen->text = a;
}
void GameOnThePadPanel::JiangLi(const std::string& a) {
    if (jiangli) jiangli->text = a;
}

// Picks one of three forms. "Winner" and "Other" select a localized phrase in its own colour, and
// other text is taken as the killer's name and combined with the stored player name. The line is
// built even when no label is set, and then dropped.
void GameOnThePadPanel::EndPlayerName(const std::string& KillTextStr) {
    std::string line;
    if (KillTextStr == "Winner")
        line = "<color=#ECB72AFF>" + LocalText("Winner") + "</color>";
    else if (KillTextStr == "Other")
        line = "<color=#00B72AFF>" + LocalText("DieOther") + "</color>";
    else
        line = GetKillTextString(engine::PlayerPrefs::GetString(PrefKeys::PlayerName), KillTextStr);
    if (playerNameText) playerNameText->text = std::move(line);
}

// The wording is fixed here and does not come from Localization. Exactly "Chinese" selects the
// first form; every other stored language gets the English one. For player Ann and killer Bob the
// reader sees "Ann(You) kill by Bob".
std::string GameOnThePadPanel::GetKillTextString(const std::string& playerName,
                                                 const std::string& killerName) const {
    const std::string player = engine::EscapeRichText(playerName);
    const std::string killer = engine::EscapeRichText(killerName);
    if (engine::PlayerPrefs::GetString(PrefKeys::LanguageType, "English") == "Chinese")
        return "<color=#ECB72AFF>" + player + "(你)</color><color=#FF0000FF>被</color><color=#00B72AFF>" +
               killer + "</color><color=#FF0000FF>杀死</color>";
    return "<color=#ECB72AFF>" + player + "(You)</color><color=#FF0000FF> kill by </color><color=#00B72AFF>" +
           killer + "</color>";
}

// --- Handlers ------------------------------------------------------------------------------------------

void GameOnThePadPanel::AutoFire() {
    // The online controller, else the offline one; without either, or without a playing
    // character, the switch changes nothing.
    MatchControllerBase* controller = SrealControlSyem::Instance().Get();
    // The offline controller is asked only when the online one is absent, so the online match wins
    // if both exist. AimOffset uses the same order.
    if (!controller) controller = SingledModeContraled::Instance().Get();
    if (!controller || !autoFire) return;
    CharacterControl* character = controller->playingCharacter.Get();
    if (!character) return;
    // Copies the toggle's current state instead of flipping the character's flag, so a repeated
    // notification cannot put the two out of step.
    character->autoFire = autoFire->isOn();
}

void GameOnThePadPanel::SuspendMorebn() {
    SendToAndroid& host = SendToAndroid::Instance();
    host.SendToAndroidWithItemInfo(host.BattleModeBtn);
}

// --- Feedback ------------------------------------------------------------------------------------------

void GameOnThePadPanel::SetAimOn() {
    Show(aim.Get());
}
void GameOnThePadPanel::SetAimOff() {
    Hide(aim.Get());
}

// Shows a widget, optionally with its box, and emits at most one event for the pair. An event
// follows even when just the box had been hidden.
void GameOnThePadPanel::ShowTraced(engine::GameObject* object, std::string_view widget, bool withParent) {
    bool changed = Show(object);
    // The |= form always evaluates its right side. A short-circuiting || would skip the box
    // whenever the widget itself had just changed, and the notice would stay invisible inside a
    // hidden box.
    if (withParent) changed |= Show(ParentOf(object));
    if (changed) GetContext().Trace().Emit("hud", nlohmann::json{{"widget", widget}, {"shown", true}});
}

void GameOnThePadPanel::HideTraced(engine::GameObject* object, std::string_view widget, bool withParent) {
    bool changed = Hide(object);
    if (withParent) changed |= Hide(ParentOf(object));
    if (changed) GetContext().Trace().Emit("hud", nlohmann::json{{"widget", widget}, {"shown", false}});
}

// Maps levels 0 to 3 to 2, 4, 6 and 8. Since no valid entry is 0, SetAimLevelText can use 0 as its
// test for a bad level.
int GameOnThePadPanel::Magnification(int level) {
    static constexpr int kTable[] = {2, 4, 6, 8};
    return level >= 0 && level < 4 ? kTable[level] : 0;
}

void GameOnThePadPanel::SetAimPanelOn(int type) {
    if (type < 0 || static_cast<size_t>(type) >= aimPanelImg.size()) {
        engine::LogWarning("SetAimPanelOn: scope level " + engine::FormatInt(type) +
                           " has no picture; ignored");
        return;
    }
    engine::GameObject* overlay = aimPanel.Get();
    // An overlay that is already open keeps its picture. To change the scope level while aiming,
    // call SetAimPanelOff first and then this method with the new level.
    if (!overlay || overlay->activeSelf()) return;
    if (engine::Image* picture = overlay->GetComponent<engine::Image>())
        picture->sprite = aimPanelImg[static_cast<size_t>(type)];
    // Activated after the sprite is set, so the overlay does not appear with the picture of the
    // previous scope.
    overlay->SetActive(true);
}

void GameOnThePadPanel::SetAimPanelOff() {
    Hide(aimPanel.Get());
}

// Slot and level are checked together before anything changes. Level 2 writes "x6". The text is
// updated even when state is false, so the label is already right when its box is shown later.
void GameOnThePadPanel::SetAimLevelText(int index, int level, bool state) {
    if (index < 0 || static_cast<size_t>(index) >= aimLevel.size() || Magnification(level) == 0) {
        engine::LogWarning("SetAimLevelText: slot " + engine::FormatInt(index) + " level " +
                           engine::FormatInt(level) +
                           " is outside the labels or the magnification table; ignored");
        return;
    }
    engine::Text* label = aimLevel[static_cast<size_t>(index)].Get();
    if (!label) return;
    label->text = "x" + engine::FormatInt(Magnification(level));
    // Switches the label's box and not the label, so a label placed directly on the HUD canvas
    // keeps its visibility.
    if (state)
        Show(ParentOf(&label->gameObject()));
    else
        Hide(ParentOf(&label->gameObject()));
}

void GameOnThePadPanel::AimOffset() {
    MatchControllerBase* controller = SrealControlSyem::Instance().Get();
    if (!controller) controller = SingledModeContraled::Instance().Get();
    CharacterControl* character = controller ? controller->playingCharacter.Get() : nullptr;
    if (!character) return;
    AimOffset(character->aimOffsetValue);
}

void GameOnThePadPanel::AimOffset(float value) {
    // A NaN or infinite spread would end up in the arms' world positions, so such a value leaves
    // the crosshair where it was.
    if (!std::isfinite(value)) return;
    auto place = [](const engine::Ref<engine::Image>& arm, engine::Vector3 rest, engine::Vector3 shift,
                    engine::Vector3& stored) {
        // Computed from the recorded rest position and not from the current one, so repeated calls
        // do not add up and a spread of 0 brings the arms back. With the upper arm at rest at y
        // 300 and a value of 20 it goes to 320; a following call with 5 puts it at 305. The stored
        // offset is updated even when the arm is not set.
        stored = rest + shift;
        stored.z = 0.0f;
        if (arm) arm->transform().SetPosition(stored);
    };
    place(up, upPos, {0.0f, value, 0.0f}, upPosOffset);
    place(down, downPos, {0.0f, -value, 0.0f}, downPosOffset);
    place(right, rightPos, {value, 0.0f, 0.0f}, rightPosOffset);
    place(left, leftPos, {-value, 0.0f, 0.0f}, leftPosOffset);
}

// Colours the centre part together with the four arms, although AimOffset leaves the centre in
// place.
void GameOnThePadPanel::AimColorChange(bool isAim) {
    const engine::Color colour = isAim ? aimEnemy : notAimEnemy;
    for (const engine::Ref<engine::Image>* part : {&up, &down, &left, &right, &mid})
        if (*part) (*part)->color = colour;
}

void GameOnThePadPanel::SetHeadShotText() {
    engine::GameObject* notice = ObjectOf(headShot);
    // A notice still on screen ends the call here, so no second timer is scheduled. With a seeTime
    // of 2, head shots at 0 s and 1.5 s give one notice that goes at 2 s. The other timed widgets
    // add a timer on every call.
    if (!notice || notice->activeSelf()) return;
    ShowTraced(notice, "headShot", true);
    Invoke("SetHeadShotTextDown", seeTime);
}

void GameOnThePadPanel::SetHeadShotTextDown() {
    HideTraced(ObjectOf(headShot), "headShot", true);
}

void GameOnThePadPanel::SetDangerOn() {
    Show(ObjectOf(dangerous));
}
void GameOnThePadPanel::SetDangerOff() {
    Hide(ObjectOf(dangerous));
}
void GameOnThePadPanel::SetPosionOn() {
    Show(ObjectOf(inPosion));
}
void GameOnThePadPanel::SetPosionOff() {
    Hide(ObjectOf(inPosion));
}

void GameOnThePadPanel::SetPoisonTextOn() {
    ShowTraced(ObjectOf(poisonText), "poisonText", true);
    // Every call schedules one more hide and none is cancelled: the notice goes at the earliest.
    Invoke("SetPoisonTextOff", kPoisonTextSeconds);
}

void GameOnThePadPanel::SetPoisonTextOff() {
    HideTraced(ObjectOf(poisonText), "poisonText", true);
}

void GameOnThePadPanel::SetParadropTextOn() {
    ShowTraced(ObjectOf(paradropText), "paradropText", true);
    // Invoke finds the method by this string, so a rename has to be made here, in the registration
    // and in the method itself.
    Invoke("SetParadropTextOff", kParadropTextSeconds);
}

void GameOnThePadPanel::SetParadropTextOff() {
    HideTraced(ObjectOf(paradropText), "paradropText", true);
}

void GameOnThePadPanel::SetBombTextOn() {
    ShowTraced(ObjectOf(bombText), "bombText", true);
    // Calls at 0 s and 6 s leave two hides pending, at 10 s and 16 s. The notice goes at 10 s; if
    // it is shown again at 12 s, the hide from the second call removes it at 16 s, after only 4 s.
    Invoke("SetBombTextOff", kBombTextSeconds);
}

void GameOnThePadPanel::SetBombTextOff() {
    HideTraced(ObjectOf(bombText), "bombText", true);
}

// Hit arrows are switched without their parent, unlike the notices, so an arrow is visible only if
// its parent is already active.
void GameOnThePadPanel::SetUpHurtOn() {
    ShowTraced(ObjectOf(upHurt), "upHurt", false);
    Invoke("SetUpHurtOff", hurtSeeTime);
}
void GameOnThePadPanel::SetUpHurtOff() {
    HideTraced(ObjectOf(upHurt), "upHurt", false);
}
void GameOnThePadPanel::SetDownHurtOn() {
    ShowTraced(ObjectOf(downHurt), "downHurt", false);
    Invoke("SetDownHurtOff", hurtSeeTime);
}
void GameOnThePadPanel::SetDownHurtOff() {
    HideTraced(ObjectOf(downHurt), "downHurt", false);
}
void GameOnThePadPanel::SetLeftHurtOn() {
    ShowTraced(ObjectOf(leftHurt), "leftHurt", false);
    Invoke("SetLeftHurtOff", hurtSeeTime);
}
void GameOnThePadPanel::SetLeftHurtOff() {
    HideTraced(ObjectOf(leftHurt), "leftHurt", false);
}
void GameOnThePadPanel::SetRightHurtOn() {
    ShowTraced(ObjectOf(rightHurt), "rightHurt", false);
    Invoke("SetRightHurtOff", hurtSeeTime);
}
void GameOnThePadPanel::SetRightHurtOff() {
    HideTraced(ObjectOf(rightHurt), "rightHurt", false);
}

void GameOnThePadPanel::SetKillReport(const std::string& KillerName, const std::string& VictimName,
                                      int KillType) {
    // A KillType outside 0 to 2 leaves the present text alone, while the box and the timer below
    // are handled as usual.
    if (killReport && KillType >= 0 && KillType <= 2) {
        // The phrases come from the Localization on the kill-feed label's own object, not from the
        // one on the HUD that LocalText uses. Without it the line holds just the two names.
        Localization* local = killReport->GetComponent<Localization>();
        const std::string r = local ? local->GetText("KillReport") : std::string();
        const std::string y = local ? local->GetText("KillReportYouStr") : std::string();
        const std::string k = engine::EscapeRichText(KillerName);
        const std::string v = engine::EscapeRichText(VictimName);
        std::string line = "<color=#FFEC8B>" + k;
        // The localized "you" mark follows the killer's name for type 1 and the victim's name for
        // type 2; type 0 has no mark. It goes inside the colour tag, so it takes the colour of the
        // name.
        if (KillType == 1) line += y;
        line += "</color><color=Red>" + r + "</color><color=#FFEC8B> " + v;
        if (KillType == 2) line += y;
        line += " </color>";
        killReport->text = std::move(line);
    }
    ShowTraced(ParentOf(ObjectOf(killReport)), "killReport", false);
    // Earlier timers are not cancelled: a new line can be cleared by the timer of the one before.
    Invoke("SetReportOff", seeTime);
}

// Empties the line before hiding the box, so an old report is not seen the next time the box
// appears.
void GameOnThePadPanel::SetReportOff() {
    if (killReport) killReport->text.clear();
    HideTraced(ParentOf(ObjectOf(killReport)), "killReport", false);
}

// Returns a pointer to the member list itself, so callers add and remove markers in place. A
// direction other than 0 to 3 gives null, which both callers check.
std::vector<engine::Ref<engine::GameObject>>* GameOnThePadPanel::SoundDirPool(int dir) {
    switch (dir) {
        case 0:
            return &L_SoundDirObj;
        case 1:
            return &R_SoundDirObj;
        case 2:
            return &U_SoundDirObj;
        case 3:
            return &D_SoundDirObj;
        default:
            return nullptr;
    }
}

void GameOnThePadPanel::SetSoundDirShow(int index) {
    // The order of the tests matters: the range and the size are checked before SoundDir is
    // indexed. The array may hold fewer than four entries, or unset ones, and those directions are
    // then refused.
    if (index < 0 || index > 3 || static_cast<size_t>(index) >= SoundDir.size() ||
        !SoundDir[static_cast<size_t>(index)]) {
        engine::LogWarning("SetSoundDirShow: no marker for direction " + engine::FormatInt(index) +
                           "; ignored");
        return;
    }
    engine::Image* pattern = SoundDir[static_cast<size_t>(index)].Get();
    engine::GameObject* marker = SoundDirInstantiate(&pattern->gameObject(), index);
    if (!marker) return;
    engine::Transform& from = pattern->transform();
    // Markers are placed under the grandparent of the direction's template image. One that is
    // already there, such as a reused marker, is not attached again. The position is set
    // afterwards, so the marker takes the template's world pose whatever the change of parent did
    // to it.
    if (engine::Transform* parent = from.parent())
        if (engine::Transform* root = parent->parent(); root && marker->transform().parent() != root)
            marker->transform().SetParent(root, true);
    marker->transform().SetPositionAndRotation(from.position(), from.rotation());
    if (engine::Image* image = marker->GetComponent<engine::Image>()) {
        // Colour is copied on every show because a reused marker comes back faded. Alpha is then
        // forced to 1 so that it starts fully opaque even if the template image is transparent.
        image->color = pattern->color;
        image->color.a = 1.0f;
    }
    marker->SetActive(true);
}

// The pool is a queue: the marker idle the longest is taken first. The name argument matters only
// when a new copy is made, since a pooled marker got its picture when it was created.
engine::GameObject* GameOnThePadPanel::SoundDirInstantiate(engine::GameObject* name, int dir) {
    std::vector<engine::Ref<engine::GameObject>>* pool = SoundDirPool(dir);
    if (!pool) return nullptr;
    while (!pool->empty()) {
        engine::GameObject* idle = pool->front().Get();
        // Removed before the null test, so entries whose object is gone leave the pool and the
        // loop is sure to end.
        pool->erase(pool->begin());
        if (!idle) continue;  // a marker destroyed with its canvas
        idle->SetActive(true);
        return idle;
    }
    if (soundDirMarker.empty()) {
        engine::LogWarning("SoundDirInstantiate: no marker template; no marker");
        return nullptr;
    }
    engine::GameObject* made =
        GetContext().Instantiate(soundDirMarker, engine::Vector3::zero(), engine::Quaternion::identity());
    if (!made) return nullptr;
    // The marker remembers its direction so that it can be handed back to the pool it belongs to.
    // Mixing pools would show the wrong picture, because the sprite is not set again on reuse.
    if (SoundDirHide* hide = made->GetComponent<SoundDirHide>()) hide->dir = dir;
    // The copy shows the direction's own picture.
    if (name)
        if (engine::Image* pattern = name->GetComponent<engine::Image>())
            if (engine::Image* image = made->GetComponent<engine::Image>()) image->sprite = pattern->sprite;
    return made;
}

// Call it once for each time a marker was shown, with the direction it was created for. The pool
// does not look for duplicates, and an entry listed twice could be handed out for two sounds at
// once.
void GameOnThePadPanel::SoundDirDisable(engine::GameObject* name, int dir) {
    if (!name) return;
    name->SetActive(false);
    if (std::vector<engine::Ref<engine::GameObject>>* pool = SoundDirPool(dir)) pool->emplace_back(name);
}

void RegisterGameOnThePadPanel(engine::TypeRegistry& reg) {
    using P = GameOnThePadPanel;
    // Instance, the marker pools and the last vest and helmet values are state, not scene data.
    reg.Component<P>("GameOnThePadPanel")
        .Field("leaveButton", &P::leaveButton)
        .Field("driveButton", &P::driveButton)
        .Field("BtnMissionCompleted", &P::BtnMissionCompleted)
        .Field("playerPanel", &P::playerPanel)
        .Field("gliderPanel", &P::gliderPanel)
        .Field("drivePanel", &P::drivePanel)
        .Field("aim", &P::aim)
        .Field("lookAround", &P::lookAround)
        .Field("deathPanel", &P::deathPanel)
        .Field("aimPanel", &P::aimPanel)
        .Field("miniMap", &P::miniMap)
        .Field("bigMap", &P::bigMap)
        .Field("tankFireButton", &P::tankFireButton)
        .Field("pickButton", &P::pickButton)
        .Field("playerHpSlider", &P::playerHpSlider)
        .Field("bulletCount01", &P::bulletCount01)
        .Field("bulletCount02", &P::bulletCount02)
        .Field("waitTime", &P::waitTime)
        .Field("waitTimeCount", &P::waitTimeCount)
        .Field("headShot", &P::headShot)
        .Field("arHp", &P::arHp)
        .Field("heartHPText", &P::heartHPText)
        .Field("medical", &P::medical)
        .Field("killText", &P::killText)
        .Field("aliveText", &P::aliveText)
        .Field("playerNameText", &P::playerNameText)
        .Field("medicalImage", &P::medicalImage)
        .Field("armourImage", &P::armourImage)
        .Field("heartImage", &P::heartImage)
        .Field("medicalColdIma", &P::medicalColdIma)
        .Field("tankFireColdIma", &P::tankFireColdIma)
        .Field("fireColdIma", &P::fireColdIma)
        .Field("killReport", &P::killReport)
        .Field("leftHurt", &P::leftHurt)
        .Field("rightHurt", &P::rightHurt)
        .Field("upHurt", &P::upHurt)
        .Field("downHurt", &P::downHurt)
        .Field("weapon01", &P::weapon01)
        .Field("weapon02", &P::weapon02)
        .Field("weapon03", &P::weapon03)
        .Field("Weapons", &P::Weapons)
        .Field("pausePanel", &P::pausePanel)
        .Field("dapaiming", &P::dapaiming)
        .Field("xiaopaiming", &P::xiaopaiming)
        .Field("paimingdefen", &P::paimingdefen)
        .Field("jishashu", &P::jishashu)
        .Field("jishadefen", &P::jishadefen)
        .Field("zongdefen", &P::zongdefen)
        .Field("jiangli", &P::jiangli)
        .Field("carHP", &P::carHP)
        .Field("dangerous", &P::dangerous)
        .Field("inPosion", &P::inPosion)
        .Field("up", &P::up)
        .Field("down", &P::down)
        .Field("left", &P::left)
        .Field("right", &P::right)
        .Field("mid", &P::mid)
        .Field("autoFire", &P::autoFire)
        .Field("aimEnemy", &P::aimEnemy)
        .Field("notAimEnemy", &P::notAimEnemy)
        .Field("poisonText", &P::poisonText)
        .Field("paradropText", &P::paradropText)
        .Field("bombText", &P::bombText)
        .Field("pingText", &P::pingText)
        .Field("horseRun", &P::horseRun)
        .Field("seeTime", &P::seeTime)
        .Field("hurtSeeTime", &P::hurtSeeTime)
        .Field("AimAnimator", &P::AimAnimator)
        .Field("aimPanelImg", &P::aimPanelImg)
        .Field("aimLevel", &P::aimLevel)
        .Field("curWeapons", &P::curWeapons)
        .Field("SoundDir", &P::SoundDir)
        .Field("AutoMove", &P::AutoMove)
        .Field("SpectatingPanel", &P::SpectatingPanel)
        .Field("soundDirMarker", &P::soundDirMarker);
    // Called by name: widget listeners in the scene and the HUD's own timers.
    reg.Method<&P::AutoFire>("AutoFire");
    // Registered names are plain strings that must match what scene listeners and Invoke use.
    reg.Method<&P::SuspendMorebn>("SuspendMorebn");
    // LingMinChange and VolumeChange have empty bodies; registering them lets a listener that
    // names them find a method to call.
    reg.Method<&P::LingMinChange>("LingMinChange");
    reg.Method<&P::VolumeChange>("VolumeChange");
    // From here on come the hides scheduled by Invoke. A new timed widget needs its hide method
    // added to this list, next to the Invoke call that names it.
    reg.Method<&P::SetBombTextOff>("SetBombTextOff");
    reg.Method<&P::SetReportOff>("SetReportOff");
    reg.Method<&P::SetPoisonTextOff>("SetPoisonTextOff");
    reg.Method<&P::SetParadropTextOff>("SetParadropTextOff");
    reg.Method<&P::SetHeadShotTextDown>("SetHeadShotTextDown");
    reg.Method<&P::SetUpHurtOff>("SetUpHurtOff");
    reg.Method<&P::SetDownHurtOff>("SetDownHurtOff");
    reg.Method<&P::SetLeftHurtOff>("SetLeftHurtOff");
    reg.Method<&P::SetRightHurtOff>("SetRightHurtOff");
}

}  // namespace game
