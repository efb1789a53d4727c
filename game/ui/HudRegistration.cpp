/*
 * Describes the match HUD to the type registry: the large pad panel, the weapon image component,
 * the health and fuel bars, and the controller that switches control layouts. Each component is
 * registered under a string name with its content fields chained on, followed by the methods that
 * may be called by name. No HUD logic runs here; the registry receives names and member pointers.
 * A member left out of a chain gets no value from content through this function.
 */
#include "game/ui/HudRegistration.h"

#include "engine/core/TypeRegistry.h"
#include "game/ui/GameOnThePadPanel.h"
#include "game/ui/Indicators.h"
#include "game/ui/UiController.h"
#include "game/ui/curWeapon.h"

namespace game {

// P only shortens the member pointers; the registered type name is the full string. Each field
// string repeats its member's spelling, including unusual ones such as inPosion or dapaiming, and
// content has to use exactly that text. A pointer to a removed member stops the build, whereas a
// changed string still compiles and no longer matches content that holds the old one.
void RegisterHud(engine::TypeRegistry& registry) {
    using P = GameOnThePadPanel;
    // Instance, the marker pools and the last vest and helmet values are state, not scene data.
    registry.Component<P>("GameOnThePadPanel")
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
        .Field("SpectatingPanel", &P::SpectatingPanel);
    // Called by name: widget listeners in the scene and the HUD's own timers.
    registry.Method<&P::AutoFire>("AutoFire");
    // The method pointer and its lookup name are given separately, so a C++ method can be renamed
    // while the string stays the same for existing listeners.
    registry.Method<&P::SuspendMorebn>("SuspendMorebn");
    registry.Method<&P::LingMinChange>("LingMinChange");
    registry.Method<&P::VolumeChange>("VolumeChange");
    registry.Method<&P::SetBombTextOff>("SetBombTextOff");
    registry.Method<&P::SetReportOff>("SetReportOff");

    // The type's own name starts with a lower-case letter, and the registered string keeps it that
    // way.
    registry.Component<curWeapon>("curWeapon")
        .Field("Image", &curWeapon::Image)
        .Field("spriteCur", &curWeapon::spriteCur)
        .Field("spriteBavk", &curWeapon::spriteBavk);

    // Player, the character and the car are found at run time, not scene data.
    registry.Component<Indicators>("Indicators")
        .Field("healthBar", &Indicators::healthBar)
        .Field("fuelBar", &Indicators::fuelBar)
        .Field("fuelUI", &Indicators::fuelUI);

    // UiController tests each of these six references before it uses one, so a scene may leave out
    // a button, for example lockButton, and the layouts still switch the rest.
    registry.Component<UiController>("UiController")
        .Field("playerPanel", &UiController::playerPanel)
        .Field("drivePanel", &UiController::drivePanel)
        .Field("runButton", &UiController::runButton)
        .Field("actionButton", &UiController::actionButton)
        .Field("lockButton", &UiController::lockButton)
        .Field("aimButton", &UiController::aimButton);
    // Init also runs from UiController::Awake. Calling it by name returns from a drive layout to
    // the player panel.
    registry.Method<&UiController::Init>("Init");
    // Drive, Horse and Glider each set the same two panels and three buttons, so they can be
    // called in any order without a call to Init in between.
    registry.Method<&UiController::Drive>("Drive");
    registry.Method<&UiController::Horse>("Horse");
    registry.Method<&UiController::Glider>("Glider");
    // The aim button has its own pair of methods because the three layouts above leave it as it
    // was; besides this pair, only Init changes it.
    registry.Method<&UiController::SetAimOn>("SetAimOn");
    registry.Method<&UiController::SetAimOff>("SetAimOff");
}

}  // namespace game
