#pragma once
// GameOnThePadPanel: the in-match touch HUD of both match modes, one component on the HUD
// canvas of each waiting scene and match scene, reached by gameplay code through Instance().
//
// It owns the widgets (control panels and buttons, status bars and counters, the result panel,
// the pause panel, the spectating panel) and offers a flat set of show, hide and set
// operations. It holds no game rules: the match controllers, the character, the vehicles, the
// bots and the legacy controllers decide when to call it and what to pass.
//
// Rules every operation follows:
// - A show acts only when its widget is hidden and a hide only when it is shown; for a text,
//   image or button it is the object that carries the widget that is shown or hidden (its own
//   active flag). The two shows that tell the host application an item code (SetDeathpanel:
//   MissionCompleteScene, SetPausePanelOn: PauseBtn) send it only on that hidden-to-shown
//   change, so calling them every frame sends nothing more.
// - A widget the scene does not set is skipped: every operation on it does nothing. Gameplay
//   code calls the HUD from every frame and from tests that build no HUD tree, so this is not
//   logged.
// - Indices into Weapons outside the array do nothing (logged): the icon keeps its sprite.
//
// Choices (safe forms):
// - Vest and helmet values arrive as decimal text that may not be whole ("37.5"). The text is
//   read as a finite decimal number (locale independent); its whole-number reading, kept in
//   tempArmourHP / tempHeartHP, is rounded up, so it is above 0 exactly when the value is and a
//   vest with 0.5 points left still counts as worn. A text that is not a number is refused with
//   a log line and changes nothing.
// - Names in the result line (the killer's name, from another player or a bot, and the
//   player's own stored name) go through EscapeRichText, so a name cannot restyle the line or
//   add to it; what the player reads is the name exactly.
// - The kill-feed verb is coloured "Red" as the game writes it (rich-text colour names match in
//   any case).
// - Counters and the countdown emit a trace event "hud" {widget, text} when the text they show
//   changes, so a headless run shows what reached the HUD.
//
// Per context: Instance() is a slot of the current context; the newest HUD created is it, and
// it reads as null once that HUD is destroyed.
//
// Feedback (crosshair spread and colour, scope overlay and magnification labels, head-shot
// notice, danger and poison tint, timed notices, hit arrows, kill feed, sound markers):
// - Timed notices (poison 5 s, airdrop 5 s, bombing 10 s), hit arrows (hurtSeeTime), the
//   head-shot notice and kill-feed line (seeTime) are hidden by delayed calls of the named
//   hide on the HUD; every show schedules one more and none is cancelled, so a widget goes at
//   the earliest pending time. Each of these widgets emits "hud" {widget, shown} when it
//   appears or goes.
// - Safe forms: a scope level outside aimPanelImg, a slot outside aimLevel, a level outside the
//   magnification table (0..3: x2, x4, x6, x8) and a direction outside 0..3 do nothing (logged);
//   AimOffset without a match controller or a playing character does nothing.
// - Sound markers: one pool per direction (0 left, 1 right, 2 ahead, 3 behind). A marker comes
//   from its direction's pool when one is idle, else it is a new copy of soundDirMarker (the
//   marker template, its picture taken from the direction's template image); SoundDirHide
//   fades it out in 1 s and hands it back to the pool, so once the pools are warm no marker is
//   created.
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/base/Color.h"
#include "engine/core/base/Math.h"
#include "engine/core/objects/Component.h"
#include "engine/core/reflection/FieldCodec.h"
#include "engine/core/runtime/Context.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/ui/hud/curWeapon.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class GameOnThePadPanel : public engine::Component {
  public:
    // The scene's HUD (per context), set when the component is created.
    static engine::Ref<GameOnThePadPanel>& Instance() { return engine::InstanceSlot<GameOnThePadPanel>(); }

    // Icon table entries the HUD itself uses.
    static constexpr int kEmptyVestIcon = 28;
    static constexpr int kEmptyHelmetIcon = 29;

    // --- Widgets (scene data) ------------------------------------------------------------------
    engine::Ref<engine::Button> leaveButton;          // jump button of the plane phase
    engine::Ref<engine::Button> driveButton;          // get-in button near a vehicle
    engine::Ref<engine::Button> BtnMissionCompleted;  // result panel's double-reward button
    engine::Ref<engine::GameObject> playerPanel;      // on-foot control panel
    engine::Ref<engine::GameObject> gliderPanel;      // glider control panel
    engine::Ref<engine::GameObject> drivePanel;       // vehicle control panel
    engine::Ref<engine::GameObject> aim;              // crosshair
    engine::Ref<engine::GameObject> lookAround;       // free-look control
    engine::Ref<engine::GameObject> deathPanel;       // result panel (death or end of match)
    engine::Ref<engine::GameObject> aimPanel;         // scope overlay
    engine::Ref<engine::GameObject> miniMap;
    engine::Ref<engine::GameObject> bigMap;
    engine::Ref<engine::Button> tankFireButton;  // tank gun
    engine::Ref<engine::Button> pickButton;      // pick-up; its first child's image is the item icon
    engine::Ref<engine::Image> playerHpSlider;   // health bar (fill = health / maximum)
    engine::Ref<engine::Text> bulletCount01;     // ammunition of weapon slot 1
    engine::Ref<engine::Text> bulletCount02;     // ammunition of weapon slot 2
    engine::Ref<engine::Text> waitTime;          // waiting-room caption
    engine::Ref<engine::Text> waitTimeCount;     // waiting-room countdown
    engine::Ref<engine::Text> headShot;          // head-shot notice
    engine::Ref<engine::Text> arHp;              // vest points
    engine::Ref<engine::Text> heartHPText;       // helmet points
    engine::Ref<engine::Text> medical;           // medical-item count
    engine::Ref<engine::Text> killText;          // kill counter
    engine::Ref<engine::Text> aliveText;         // alive counter
    engine::Ref<engine::Text> playerNameText;    // result panel's name line
    engine::Ref<engine::Image> medicalImage;     // medical icon
    engine::Ref<engine::Image> armourImage;      // vest icon
    engine::Ref<engine::Image> heartImage;       // helmet icon
    engine::Ref<engine::Image> medicalColdIma;   // medical-use cooldown overlay (fill)
    engine::Ref<engine::Image> tankFireColdIma;  // tank-gun cooldown overlay (fill)
    engine::Ref<engine::Image> fireColdIma;      // legacy weapon cooldown overlay (fill)
    engine::Ref<engine::Text> killReport;        // kill-feed line; its parent is the kill-feed box
    engine::Ref<engine::Image> leftHurt, rightHurt, upHurt, downHurt;  // hit arrows
    engine::Ref<engine::Image> weapon01, weapon02, weapon03;           // weapon slot icons
    // Icon table by an item's icon number; 28 the empty vest, 29 the empty helmet.
    std::vector<engine::Sprite> Weapons;
    engine::Ref<engine::GameObject> pausePanel;
    // Result panel: large rank, small rank, rank score, kill count, kill score, total, reward.
    engine::Ref<engine::Text> dapaiming, xiaopaiming, paimingdefen, jishashu, jishadefen, zongdefen, jiangli;
    engine::Ref<engine::Image> carHP;                              // vehicle health bar (fill)
    engine::Ref<engine::Text> dangerous;                           // vehicle danger warning
    engine::Ref<engine::Image> inPosion;                           // in-poison screen tint
    engine::Ref<engine::Image> up, down, left, right, mid;         // crosshair parts
    engine::Ref<engine::Toggle> autoFire;                          // auto-fire switch
    engine::Color aimEnemy = engine::Color::red();                 // crosshair on a target
    engine::Color notAimEnemy = engine::Color::white();            // crosshair elsewhere
    engine::Ref<engine::Text> poisonText, paradropText, bombText;  // timed notices
    engine::Ref<engine::Text> pingText;                            // optional: network delay in milliseconds
    engine::Ref<engine::Button> horseRun;                          // horse gallop
    float seeTime = 2.0f;      // seconds a head-shot notice or kill-feed line stays
    float hurtSeeTime = 0.5f;  // seconds a hit arrow stays
    // Rest positions of the crosshair arms (world, recorded at creation) and their spread.
    engine::Vector3 upPos, downPos, leftPos, rightPos;
    engine::Vector3 upPosOffset, downPosOffset, leftPosOffset, rightPosOffset;
    engine::Ref<engine::Animator> AimAnimator;        // crosshair animator (its "run" is never set)
    std::vector<engine::Sprite> aimPanelImg;          // scope overlay picture by scope level
    std::vector<engine::Ref<engine::Text>> aimLevel;  // scope magnification label per weapon slot
    std::vector<engine::Ref<curWeapon>> curWeapons;   // weapon-slot highlight records
    // Sound-direction marker templates: 0 left, 1 right, 2 ahead, 3 behind.
    std::vector<engine::Ref<engine::Image>> SoundDir;
    engine::Ref<engine::Button> AutoMove;  // auto-run; the character adds its click listener
    // Idle sound markers per direction.
    std::vector<engine::Ref<engine::GameObject>> L_SoundDirObj, R_SoundDirObj, U_SoundDirObj, D_SoundDirObj;
    engine::Ref<engine::GameObject> SpectatingPanel;  // shown and hidden by the online controller
    engine::Template soundDirMarker;                  // the sound-marker template copies are made from
    int tempArmourHP = 0;                             // last vest value shown (whole-number reading)
    int tempHeartHP = 0;                              // last helmet value shown (whole-number reading)

    // Stores Instance, records the crosshair's rest positions, and puts every widget in its
    // starting state (only the waiting caption and the countdown shown among the switchable ones).
    void Awake() override;

    // --- Panels and buttons --------------------------------------------------------------------
    void SetplayerPanelOn();
    void SetplayerPanelOff();
    void SetGliderPanelOn();
    void SetGliderPanelOff();
    void SetDrivePanelOn();
    void SetDrivePanelOff();
    void SetDriveButtonOn();
    void SetDriveButtonOff();
    void SetLeaveButtonOn();
    void SetLeaveButtonOff();
    void SetPickButtonOn();
    void SetPickButtonOff();
    void SetLookAroundOn();
    void SetLookAroundOff();
    void SetTankFireButtonOn();
    void SetTankFireButtonOff();
    void SetMedicalColdImageOn();
    void SetMedicalColdImageOff();
    void SetTankFireColdOn();
    void SetTankFireColdOff();
    void SetFireColdOn();
    void SetFireColdOff();
    void SetBigMapOn();      // full map shown, minimap hidden
    void SetBigMapOff();     // full map hidden, minimap shown
    void SetWaitTimeOff();   // hides the waiting caption and the countdown
    void SetDeathpanel();    // result panel; sends MissionCompleteScene on showing it
    void SetPausePanelOn();  // sends PauseBtn on showing it
    void SetPausePanelOff();

    // --- Values ----------------------------------------------------------------------------------
    void SetBulletText01(const std::string& bulletCount);
    void SetBulletText02(const std::string& bulletCount);
    void SetWaitTimeCount(const std::string& time);
    void SetMedicalText(const std::string& medicalCount);
    // Counters: "<color=#FFFFFF>" number "</color>".
    void SetKillText(const std::string& number);
    void SetAliveText(const std::string& number);
    // Vest and helmet: "value/max"; the icon takes the empty sprite at 0 or below, the label is
    // enabled only above 0; the object forms also show the object only above 0.
    void SetArHpText(const std::string& armourHP, float MaxHP);
    void SetArHpText(const std::string& armourHP, float MaxHP, engine::GameObject* armourObj);
    void SetHeartHPText(const std::string& heartHP, float MaxHP);
    void SetHeartHPText(const std::string& heartHP, float MaxHP, engine::GameObject* heartObj);
    void SetMedicalCold(float coldValue);  // fill 0..1 of the medical cooldown overlay
    void SetMedicalFill();                 // that fill set to 1
    void SetTankFill(float coldValue);
    void SetFireColdFill(float coldValue);
    void SetWeapon01Image(int index);  // slot icons from Weapons[index]
    void SetWeapon02Image(int index);
    void SetWeapon03Image(int index);
    // Nothing without a label; -1 empties it; otherwise "ping:" and the value.
    void SetPingText(int Value);

    // --- Result panel ------------------------------------------------------------------------------
    void DaPaiMing(const std::string& a);  // "# " and the rank
    void XiaoPaiMing(const std::string& a);
    void PaiMingDeFen(const std::string& a);
    void JiShaShu(const std::string& a);
    void JiShaDeFen(const std::string& a);
    void ZongDeFen(const std::string& a);
    void JiangLi(const std::string& a);
    // "Winner", "Other", or the killer's name (empty: killed with no name).
    void EndPlayerName(const std::string& KillTextStr);
    // The name line of a killed player in the stored language; both names are escaped.
    std::string GetKillTextString(const std::string& playerName, const std::string& killerName) const;

    // --- Handlers bound to widgets in the scene ---------------------------------------------------
    // Auto-fire toggle changed: the playing character's autoFire follows the toggle.
    void AutoFire();
    void SuspendMorebn();  // sends BattleModeBtn
    void LingMinChange() {}
    void VolumeChange() {}

    // --- Feedback ------------------------------------------------------------------------------------
    void SetAimOn();
    void SetAimOff();
    // Scope overlay with the picture of scope level `type` (set only when it was hidden).
    void SetAimPanelOn(int type);
    void SetAimPanelOff();
    // Label of weapon slot `index`: "x" and the magnification of `level`; its parent shown
    // when `state`.
    void SetAimLevelText(int index, int level, bool state);
    // Crosshair spread from the playing character's aimOffsetValue.
    void AimOffset();
    // Crosshair spread from a given value (the legacy players pass their own spread).
    void AimOffset(float value);
    void AimColorChange(bool isAim);
    // Head-shot notice: shown with its parent, hidden seeTime after the first of a series.
    void SetHeadShotText();
    void SetHeadShotTextDown();
    void SetDangerOn();
    void SetDangerOff();
    void SetPosionOn();
    void SetPosionOff();
    // Timed notices: shown with their parent, hidden 5, 5 and 10 s after each call.
    void SetPoisonTextOn();
    void SetPoisonTextOff();
    void SetParadropTextOn();
    void SetParadropTextOff();
    void SetBombTextOn();
    void SetBombTextOff();
    // Hit arrows (attacker ahead, behind, left, right): hidden hurtSeeTime after each call.
    void SetUpHurtOn();
    void SetUpHurtOff();
    void SetDownHurtOn();
    void SetDownHurtOff();
    void SetLeftHurtOn();
    void SetLeftHurtOff();
    void SetRightHurtOn();
    void SetRightHurtOff();
    // Gunfire marker for direction `index` (0 left, 1 right, 2 ahead, 3 behind).
    void SetSoundDirShow(int index);
    // A marker for `dir`: the first idle one of its pool, else a new copy; none for another dir.
    engine::GameObject* SoundDirInstantiate(engine::GameObject* name, int dir);
    // Hides the marker and returns it to the pool of `dir` (another dir only hides it).
    void SoundDirDisable(engine::GameObject* name, int dir);
    // Scope magnification of a level (0..3), 0 for any other.
    static int Magnification(int level);
    // Kill-feed line (0 others, 1 the local player killed, 2 the local player was killed); the
    // box is shown and emptied seeTime after each call.
    void SetKillReport(const std::string& KillerName, const std::string& VictimName, int KillType);
    void SetReportOff();

  private:
    // Show or hide an object; true when its state changed.
    static bool Show(engine::GameObject* object);
    static bool Hide(engine::GameObject* object);
    template <class W>
    static engine::GameObject* ObjectOf(const engine::Ref<W>& widget) {
        return widget ? &widget->gameObject() : nullptr;
    }
    static engine::GameObject* ParentOf(engine::GameObject* object);
    // Shows or hides a notice-like widget and its parent; traces "hud" {widget, shown} on a change.
    void ShowTraced(engine::GameObject* object, std::string_view widget, bool withParent);
    void HideTraced(engine::GameObject* object, std::string_view widget, bool withParent);
    std::vector<engine::Ref<engine::GameObject>>* SoundDirPool(int dir);
    // Sets a counter-like text and emits the "hud" trace when it changed.
    void SetTracedText(const engine::Ref<engine::Text>& label, std::string_view widget, std::string text);
    void SetIcon(const engine::Ref<engine::Image>& image, int index, std::string_view operation);
    void SetPointsText(const engine::Ref<engine::Text>& label, const engine::Ref<engine::Image>& icon,
                       int emptyIcon, int& whole, const std::string& valueText, float maxHP,
                       engine::GameObject* shownWhileAbove0, std::string_view operation);
    std::string LocalText(std::string_view key);
};

// Registers GameOnThePadPanel's configurable fields and the methods called on it by name.
void RegisterGameOnThePadPanel(engine::TypeRegistry& registry);

}  // namespace game
