/*
 * Carries a character's state changes between the copies of it on different clients. Each PUN
 * method sends a remote call through the network view, usually to all copies, and the matching
 * receiver checks the values and applies them to the CharacterControl beside it. Awake settles
 * once whether this copy is the local player's; that flag then decides which receivers touch the
 * HUD and which leave the copy's physics and weapons alone. Receivers drop a bad value with a
 * logged warning and do nothing when there is no CharacterControl. The registration at the end
 * gives each receiver its call name and the senders it accepts.
 */
#include "game/character/PhotonCharacterView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/base/Log.h"
#include "engine/core/base/NumberText.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/core/runtime/Context.h"
#include "game/character/CharacterControl.h"
#include "game/flow/match/MatchControllerBase.h"
#include "game/flow/startup/RPCSender.h"
#include "game/ui/hud/GameOnThePadPanel.h"
#include "net/NetworkService.h"

namespace game {

namespace {

// Health may go below zero, unlike vest and helmet points; this only limits how far.
constexpr float kMinHealth = -1e6f;
// The full points of the highest level: 3 levels of 100 each.
constexpr float kMaxVestOrHelmet = 300.0f;
constexpr float kMaxForce = 1e5f;
constexpr float kDropReach = 5.0f;  // how far from the master's copy a dropped item may land

// Returns void so that a receiver can log and leave in one statement, `return Refuse(...)`. The
// sender is not told.
void Refuse(std::string_view call, std::string_view why) {
    engine::LogWarning(std::string("PhotonCharacterView: \"") + std::string(call) +
                       "\" refused: " + std::string(why));
}

// Every HUD weapon slot frame shows its "not selected" sprite; `selected` (0-2) then shows
// its own.
void HighlightWeaponSlot(int selected) {
    GameOnThePadPanel* hud = GameOnThePadPanel::Instance().Get();
    if (!hud) return;
    for (auto& slot : hud->curWeapons)
        if (slot && slot->Image) slot->Image->sprite = slot->spriteBavk;
    // An index outside the frames, such as the -1 from PUNHideAllWeapon, leaves all of them
    // unselected.
    if (selected >= 0 && selected < static_cast<int>(hud->curWeapons.size())) {
        curWeapon* slot = hud->curWeapons[selected].Get();
        if (slot && slot->Image) slot->Image->sprite = slot->spriteCur;
    }
}

}  // namespace

// Offline means not being in a room, whatever the state of the connection.
bool PhotonCharacterView::IsOffline() {
    return !RPCSender::InRoom();
}

// Falls back to a component lookup while the cached reference is empty, as it is before Awake, and
// can still return null.
net::NetworkView* PhotonCharacterView::View() const {
    if (_photonView) return _photonView.Get();
    return GetComponent<net::NetworkView>();
}

void PhotonCharacterView::Awake() {
    _CharCon = GetComponent<CharacterControl>();
    _photonView = GetComponent<net::NetworkView>();
    // Decided once: view id and owner are set before Awake for a network-created copy.
    net::NetworkView* view = View();
    // In a room a copy counts as local only if its view is ours and has an owner, so an ownerless
    // room object never does. A copy in a room without a view takes the else branch, where
    // IsOffline() is false, and so is not local either. Outside a room every copy is local. The
    // flag is not updated if ownership or the room changes later.
    if (!IsOffline() && view)
        isMine_ = view->isMine() && view->HasOwner();
    else
        isMine_ = IsOffline();
}

// Second try, for a CharacterControl that was not there yet when Awake ran.
void PhotonCharacterView::Start() {
    if (!_CharCon) _CharCon = GetComponent<CharacterControl>();
}

// --- Senders -------------------------------------------------------------------------------------

void PhotonCharacterView::PUNInit(const std::string& PlayerName) {
    // Buffered: a client joining later still learns the name.
    RPCSender::CallRPC(View(), this, &PhotonCharacterView::Init, RemoteTarget::AllBuffered, PlayerName);
}
// Sends the health the character has now, so the caller changes `health` first and then calls
// this. The vest and helmet versions without parameters work the same way.
void PhotonCharacterView::PUNUpdateHP() {
    if (!_CharCon) return;
    RPCSender::CallRPC(View(), this, &PhotonCharacterView::UpdateHP, RemoteTarget::All, _CharCon->health);
}
void PhotonCharacterView::PUNUpdateArmour() {
    if (!_CharCon) return;
    RPCSender::CallRPC(View(), this, &PhotonCharacterView::UpdateArmour, RemoteTarget::All, _CharCon->armour);
}
// armourIndex is the vest level, 1 to 3, and not a position in the model list; SetArmourStatus
// does the shift by one.
void PhotonCharacterView::PUNSetArmourStatus(uint8_t armourIndex, bool armourStatus) {
    RPCSender::CallRPC(View(), this, &PhotonCharacterView::SetArmourStatus, RemoteTarget::All, armourIndex,
                       armourStatus);
}
void PhotonCharacterView::PUNUpdateHeart() {
    if (!_CharCon) return;
    RPCSender::CallRPC(View(), this, &PhotonCharacterView::UpdateHeart, RemoteTarget::All, _CharCon->heart);
}
void PhotonCharacterView::PUNSetHeartStatus(int heartIndex, bool heartStatus) {
    RPCSender::CallRPC(View(), this, &PhotonCharacterView::SetHeartStatus, RemoteTarget::All, heartIndex,
                       heartStatus);
}
// Despite sharing a name with the points update, this overload asks for a helmet to be dropped. It
// goes to the master client alone, so that a single client creates the item.
void PhotonCharacterView::PUNUpdateHeart(float propHP, int heartLevelNum, engine::Vector3 position,
                                         engine::Quaternion rotation) {
    RPCSender::CallRPC(View(), this, &PhotonCharacterView::UpdateHeartObj, RemoteTarget::MasterClient, propHP,
                       heartLevelNum, position, rotation);
}
// The vest counterpart of the helmet drop above, likewise handled by the master client only.
void PhotonCharacterView::PUNUpdateArmour(float propHP, int armourLevelNum, engine::Vector3 position,
                                          engine::Quaternion rotation) {
    RPCSender::CallRPC(View(), this, &PhotonCharacterView::UpdateArmourObj, RemoteTarget::MasterClient,
                       propHP, armourLevelNum, position, rotation);
}
void PhotonCharacterView::PUNUpdateCollider(bool ColStatus) {
    RPCSender::CallRPC(View(), this, &PhotonCharacterView::UpdateCollider, RemoteTarget::All, ColStatus);
}
void PhotonCharacterView::PUNUpdateRigidbody(bool RbStatus) {
    RPCSender::CallRPC(View(), this, &PhotonCharacterView::UpdateRigidbody, RemoteTarget::All, RbStatus);
}
// The vector is applied in full to each rigid body of the receiving copies; see UpdateForce for
// its limit.
void PhotonCharacterView::PUNUpdateForce(engine::Vector3 Force) {
    RPCSender::CallRPC(View(), this, &PhotonCharacterView::UpdateForce, RemoteTarget::All, Force);
}
void PhotonCharacterView::PUNSetFallingDevice(bool UseGlider, const std::string& GliderName) {
    RPCSender::CallRPC(View(), this, &PhotonCharacterView::SetFallingDevice, RemoteTarget::All, UseGlider,
                       GliderName);
}
// The HUD frames are changed directly on the calling client and are not part of the remote call,
// so this is meant for the local player's character. The same goes for the two swap methods.
void PhotonCharacterView::PUNHideAllWeapon() {
    HighlightWeaponSlot(-1);
    RPCSender::CallRPC(View(), this, &PhotonCharacterView::HideAllWeapon, RemoteTarget::All);
}
void PhotonCharacterView::PUNSwapAxe() {
    HighlightWeaponSlot(2);
    // Outside a room the routine is started directly, without a remote call. SwapAxe below starts
    // it the same way when the call arrives, so both paths must stay alike.
    if (IsOffline()) {
        if (_CharCon) _CharCon->StartRoutine(_CharCon->SwapAxe(), "SwapAxe");
        return;
    }
    RPCSender::CallRPC(View(), this, &PhotonCharacterView::SwapAxe, RemoteTarget::All);
}
// WeaponIndex is a firearm slot, 0 or 1, and picks both the HUD frame and the weapon. The range
// check sits in the SwapRifle receiver, which the offline path does not pass through.
void PhotonCharacterView::PUNSwapRifle(int WeaponIndex) {
    HighlightWeaponSlot(WeaponIndex);
    if (IsOffline()) {
        if (_CharCon) _CharCon->StartRoutine(_CharCon->SwapRifle(WeaponIndex), "SwapRifle");
        return;
    }
    RPCSender::CallRPC(View(), this, &PhotonCharacterView::SwapRifle, RemoteTarget::All, WeaponIndex);
}
// Sends a world position and not a direction, because the arrow depends on how the receiving copy
// is turned.
void PhotonCharacterView::PUNSetHurtUI(engine::Vector3 Pos) {
    RPCSender::CallRPC(View(), this, &PhotonCharacterView::SetHurtUI, RemoteTarget::All, Pos);
}
// The receiver is registered as MasterOnly, so this has an effect only when the master client
// sends it.
void PhotonCharacterView::PUNAddKillCount() {
    RPCSender::CallRPC(View(), this, &PhotonCharacterView::AddKillCount, RemoteTarget::All);
}
void PhotonCharacterView::PUNDestroyParachute() {
    RPCSender::CallRPC(View(), this, &PhotonCharacterView::DestroyParachute, RemoteTarget::All);
}
void PhotonCharacterView::PUNSetParachuteMatAndStatus(int parachuteMatIndex, bool parachuteStatus) {
    RPCSender::CallRPC(View(), this, &PhotonCharacterView::SetParachuteMets, RemoteTarget::All,
                       parachuteMatIndex, parachuteStatus);
}
void PhotonCharacterView::PUNSetGliderMat(int gliderMatIndex) {
    RPCSender::CallRPC(View(), this, &PhotonCharacterView::SetGliderMets, RemoteTarget::All, gliderMatIndex);
}
// Sends two indices instead of the weapon's data, which relies on WeaponList having the same order
// on every client.
void PhotonCharacterView::PUNSetWeaponActiveStatus(int bpWeaponsIndex, int WeaponListIndex,
                                                   bool ActiveStatus) {
    RPCSender::CallRPC(View(), this, &PhotonCharacterView::SetWeaponStatus, RemoteTarget::All, bpWeaponsIndex,
                       WeaponListIndex, ActiveStatus);
}
// The vehicle is identified by its name, as are the bike and the horse below, and the receivers
// refuse names over the length limit.
void PhotonCharacterView::PUNSetCurrCar(const std::string& CarName) {
    RPCSender::CallRPC(View(), this, &PhotonCharacterView::SetCurrCar, RemoteTarget::All, CarName);
}
void PhotonCharacterView::PUNGetOffCar() {
    RPCSender::CallRPC(View(), this, &PhotonCharacterView::GetOffCar, RemoteTarget::All);
}
void PhotonCharacterView::PUNSetCurrBike(const std::string& BikeName) {
    RPCSender::CallRPC(View(), this, &PhotonCharacterView::GetOnBike, RemoteTarget::All, BikeName);
}
void PhotonCharacterView::PUNGetOffBike() {
    RPCSender::CallRPC(View(), this, &PhotonCharacterView::GetOffBike, RemoteTarget::All);
}
void PhotonCharacterView::PUNSetCurrHorse(const std::string& HorseName) {
    RPCSender::CallRPC(View(), this, &PhotonCharacterView::GetOnHorse, RemoteTarget::All, HorseName);
}
void PhotonCharacterView::PUNGetOffHorse() {
    RPCSender::CallRPC(View(), this, &PhotonCharacterView::GetOffHorse, RemoteTarget::All);
}
void PhotonCharacterView::PUNOffGlider() {
    RPCSender::CallRPC(View(), this, &PhotonCharacterView::GetOffGlider, RemoteTarget::All);
}
void PhotonCharacterView::PUNBloodEffect() {
    RPCSender::CallRPC(View(), this, &PhotonCharacterView::BloodEffect, RemoteTarget::All);
}

// --- Receivers -----------------------------------------------------------------------------------

void PhotonCharacterView::Init(const std::string& PlayerName) {
    // The limit counts bytes, so a UTF-8 name with accented letters reaches it with fewer
    // characters.
    if (PlayerName.size() > kMaxNameBytes) return Refuse("Init", "name longer than 64 bytes");
    if (!_CharCon) return;
    _CharCon->playerName = PlayerName;
    engine::TraceWriter& trace = GetContext().Trace();
    // Checked first so that the JSON fields are not built when tracing is off.
    if (trace.Enabled()) {
        net::NetworkView* view = View();
        trace.Emit("character_name", {{"view", view ? view->ViewId() : 0}, {"name", PlayerName}});
    }
}

void PhotonCharacterView::UpdateHP(float value) {
    // NaN has to be stopped here: std::clamp would let it through, and the `<= 0` test below would
    // be false for it, so the character could not die from it.
    if (!std::isfinite(value)) return Refuse("UpdateHP", "not a finite number");
    CharacterControl* c = _CharCon.Get();
    if (!c) return;
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow. With a healthMax of 100, a value of 150 becomes 100 and -30 stays -30.
    c->health = std::clamp(value, kMinHealth, std::max(c->healthMax, kMinHealth));
    if (isMine_) {
        GameOnThePadPanel* hud = GameOnThePadPanel::Instance().Get();
        // The slider takes a fraction, so 45 of 100 gives 0.45; the healthMax test avoids a
        // division by zero.
        if (hud && hud->playerHpSlider && c->healthMax > 0)
            hud->playerHpSlider->SetFillAmount(c->health / c->healthMax);
    }
    // Runs on each copy that receives the update, not just the owner's, and again for each later
    // update that leaves health at or below zero.
    if (c->health <= 0) c->Death();
}

void PhotonCharacterView::UpdateArmour(float value) {
    if (!std::isfinite(value)) return Refuse("UpdateArmour", "not a finite number");
    CharacterControl* c = _CharCon.Get();
    if (!c) return;
    // The cap is the flat 300 and not the worn vest's armourMaxHP, so this call can store 250
    // points even with a level 1 vest.
    c->armour = std::clamp(value, 0.0f, kMaxVestOrHelmet);
    if (isMine_)
        if (GameOnThePadPanel* hud = GameOnThePadPanel::Instance().Get())
            hud->SetArHpText(engine::FormatFloat(c->armour), c->armourMaxHP);
}

// Shows the model of one vest level and hides the others. Levels count from 1 and models from 0,
// so level 2 with status true turns on armourObj[1] and turns the rest off; with status false all
// are hidden. Level 0 returns early and leaves the models as they are.
void PhotonCharacterView::SetArmourStatus(uint8_t armourIndex, bool armourStatus) {
    if (armourIndex > 3) return Refuse("SetArmourStatus", "level outside 0-3");
    if (!_CharCon || armourIndex == 0) return;
    auto& models = _CharCon->armourObj;
    for (size_t i = 0; i < models.size(); ++i)
        if (models[i]) models[i]->SetActive(i + 1 == armourIndex ? armourStatus : false);
}

void PhotonCharacterView::UpdateHeart(float value) {
    if (!std::isfinite(value)) return Refuse("UpdateHeart", "not a finite number");
    CharacterControl* c = _CharCon.Get();
    if (!c) return;
    // `heart` holds the helmet's points and follows the same 0-300 range as the vest.
    c->heart = std::clamp(value, 0.0f, kMaxVestOrHelmet);
    if (isMine_)
        if (GameOnThePadPanel* hud = GameOnThePadPanel::Instance().Get())
            hud->SetHeartHPText(engine::FormatFloat(c->heart), c->heartMaxHP);
}

void PhotonCharacterView::SetHeartStatus(int heartIndex, bool heartStatus) {
    // The level is a signed int here, unlike the vest's uint8_t, so negative values need their own
    // test.
    if (heartIndex < 0 || heartIndex > 3) return Refuse("SetHeartStatus", "level outside 0-3");
    if (!_CharCon || heartIndex == 0) return;
    auto& models = _CharCon->heartObj;
    for (size_t i = 0; i < models.size(); ++i)
        if (models[i]) models[i]->SetActive(static_cast<int>(i) + 1 == heartIndex ? heartStatus : false);
}

namespace {

// The checks shared by the two drop calls; empty when the values may be used.
std::string CheckDrop(float propHP, int level, engine::Vector3 position, engine::Quaternion rotation,
                      engine::Vector3 character, size_t templates) {
    // The level is checked first because the tests below build on it and the callers index their
    // templates with level - 1.
    if (level < 1 || level > 3) return "level outside 1-3";
    if (static_cast<size_t>(level) > templates) return "no template for that level";
    // The limit grows with the level: a level 2 item may carry 0 to 200 points. The finite test
    // comes first because NaN would pass both comparisons.
    if (!std::isfinite(propHP) || propHP < 0 || propHP > 100.0f * static_cast<float>(level))
        return "value outside the level's full points";
    if (!rotation.IsFinite()) return "rotation not finite";
    // Must come before the distance test, since a NaN distance is not greater than kDropReach and
    // would be accepted.
    if (!position.IsFinite()) return "position not finite";
    if ((position - character).Magnitude() > kDropReach) return "position too far from the character";
    return {};
}

// Creates the dropped item: a network object in a room (the helmet owned by the master's
// player, the vest a room object), else a local copy. Null when it could not be made.
engine::GameObject* CreateDrop(const engine::Template& templ, engine::Vector3 position,
                               engine::Quaternion rotation, bool roomObject, float propHP, float offlineHP) {
    engine::Context& ctx = engine::Context::Current();
    std::string name = MatchControllerBase::ResourceName(templ);
    net::NetworkService* service = net::NetworkService::Of(ctx);
    if (service && service->Session().InRoom()) {
        // Network creation goes by resource path, not by the template itself, so the template's
        // name must match an entry under this folder.
        const std::string path = "GameProps/Props/" + name;
        engine::GameObject* made = roomObject ? service->InstantiateRoomObject(path, position, rotation)
                                              : service->Instantiate(path, position, rotation);
        if (!made) return nullptr;
        // The points are sent as a separate call once the object exists, to all clients. An item
        // without a network view is still returned, but without its points set.
        if (auto* view = made->GetComponent<net::NetworkView>())
            service->CallRPC(*view, std::string("SetPropHP"), net::RemoteTarget::All,
                             {engine::Value(propHP)});
        return made;
    }
    // Outside a room the points come from offlineHP, and propHP is not used.
    engine::GameObject* made = ctx.Instantiate(templ, position, rotation);
    // The loot item's remaining points; it takes them through its "SetPropHP".
    if (made) made->SendMessage("SetPropHP", engine::Value(offlineHP));
    return made;
}

// Loot trace of a vest or helmet drop (the loot's `loot_spawn` {source "drop", path, pos, view}).
void TraceLootDrop(engine::GameObject* made, engine::Vector3 position) {
    // A drop that could not be created leaves no trace entry.
    if (!made) return;
    net::NetworkView* view = made->GetComponent<net::NetworkView>();
    // The path falls back to the object's name when there is no view or its path is empty, and the
    // view id is 0 without a view, as for a local copy.
    engine::Context::Current().Trace().Emit(
        "loot_spawn",
        {{"source", "drop"},
         {"path", view && !view->InstantiationPath().empty() ? view->InstantiationPath() : made->name()},
         {"pos", nlohmann::json::array({position.x, position.y, position.z})},
         {"view", view ? view->ViewId() : 0}});
}

}  // namespace

void PhotonCharacterView::UpdateHeartObj(float propHP, int heartLevelNum, engine::Vector3 position,
                                         engine::Quaternion rotation) {
    CharacterControl* c = _CharCon.Get();
    if (!c) return;
    if (heartLevelNum == 0) return;  // the first one worn replaced none: nothing to drop
    // The reach is measured from this client's copy of the character, which may lag behind the
    // sender's.
    std::string why =
        CheckDrop(propHP, heartLevelNum, position, rotation, transform().position(), c->heartPrefabs.size());
    if (!why.empty()) return Refuse("UpdateHeartObj", why);
    // Asked for only after the values have passed, so a refused call does not use up the
    // allowance. A creation that fails afterwards does.
    if (!c->ConsumeDropAllowance()) return Refuse("UpdateHeartObj", "no drop left for the last pickup");
    // CheckDrop has shown that level - 1 is a valid index. The `false` makes the helmet a
    // player-owned object, and heartTempObj ends up empty if creation failed.
    c->heartTempObj =
        CreateDrop(c->heartPrefabs[heartLevelNum - 1], position, rotation, false, propHP, c->heartTempValue);
    TraceLootDrop(c->heartTempObj.Get(), position);
}

void PhotonCharacterView::UpdateArmourObj(float propHP, int armourLevelNum, engine::Vector3 position,
                                          engine::Quaternion rotation) {
    // Follows the same steps as UpdateHeartObj: skip level 0, check the values, spend the
    // allowance, create, trace.
    CharacterControl* c = _CharCon.Get();
    if (!c) return;
    if (armourLevelNum == 0) return;  // the first one worn replaced none: nothing to drop
    std::string why = CheckDrop(propHP, armourLevelNum, position, rotation, transform().position(),
                                c->armourPrefabs.size());
    if (!why.empty()) return Refuse("UpdateArmourObj", why);
    // Vest and helmet drops draw on the same allowance of the character.
    if (!c->ConsumeDropAllowance()) return Refuse("UpdateArmourObj", "no drop left for the last pickup");
    // The `true` makes the vest a room object, the one difference in ownership from the helmet.
    c->armourTempObj = CreateDrop(c->armourPrefabs[armourLevelNum - 1], position, rotation, true, propHP,
                                  c->armourTempValue);
    TraceLootDrop(c->armourTempObj.Get(), position);
}

void PhotonCharacterView::UpdateCollider(bool ColStatus) {
    // The local player's copy ignores this call, as it does the rigid body and force calls below;
    // those three act on the other copies only.
    if (isMine_ || !_CharCon) return;
    for (auto& col : _CharCon->ragDallColliders)
        if (col) col->SetEnabled(ColStatus);
}

void PhotonCharacterView::UpdateRigidbody(bool RbStatus) {
    if (isMine_ || !_CharCon) return;
    for (auto& body : _CharCon->rigidBodies)
        if (body) body->isKinematic = RbStatus;
}

void PhotonCharacterView::UpdateForce(engine::Vector3 Force) {
    // Tested before the isMine_ check, so a bad force is also logged on the copy that would have
    // ignored it.
    if (!Force.IsFinite() || Force.Magnitude() > kMaxForce)
        return Refuse("UpdateForce", "force not finite or above 1e5");
    if (isMine_ || !_CharCon) return;
    for (auto& body : _CharCon->rigidBodies)
        if (body) body->AddForce(Force);
}

void PhotonCharacterView::SetFallingDevice(bool UseGlider, const std::string& GliderName) {
    // An empty name passes; only the length is limited here.
    if (GliderName.size() > kMaxNameBytes) return Refuse("SetFallingDevice", "name longer than 64 bytes");
    if (_CharCon) _CharCon->SetFallingDevice(UseGlider, GliderName);
}

void PhotonCharacterView::HideAllWeapon() {
    if (_CharCon) _CharCon->hideAllweapon();
}

void PhotonCharacterView::SwapAxe() {
    // Swapping takes place over several frames, so it is started as a named routine on the
    // CharacterControl and this returns at once.
    if (_CharCon) _CharCon->StartRoutine(_CharCon->SwapAxe(), "SwapAxe");
}

void PhotonCharacterView::SwapRifle(int WeaponIndex) {
    // Slots 0 and 1 are the firearms; the melee weapon in slot 2 has its own call, SwapAxe.
    if (WeaponIndex < 0 || WeaponIndex > 1) return Refuse("SwapRifle", "slot outside 0-1");
    if (_CharCon) _CharCon->StartRoutine(_CharCon->SwapRifle(WeaponIndex), "SwapRifle");
}

void PhotonCharacterView::SetHurtUI(engine::Vector3 Pos) {
    if (!Pos.IsFinite()) return Refuse("SetHurtUI", "point not finite");
    // Only the player who was hurt sees an arrow, so other copies stop here.
    if (!isMine_) return;
    // Stored before the HUD is looked up, so the last direction is known even when there is no
    // HUD.
    lastHurtArrow = HurtArrowFor(transform().forward(), transform().right(), transform().position(), Pos);
    GameOnThePadPanel* hud = GameOnThePadPanel::Instance().Get();
    if (!hud) return;
    switch (lastHurtArrow) {
        case HurtArrow::Up:
            hud->SetUpHurtOn();
            break;
        case HurtArrow::Down:
            hud->SetDownHurtOn();
            break;
        case HurtArrow::Left:
            hud->SetLeftHurtOn();
            break;
        case HurtArrow::Right:
            hud->SetRightHurtOn();
            break;
        case HurtArrow::None:
            break;
    }
}

PhotonCharacterView::HurtArrow PhotonCharacterView::HurtArrowFor(engine::Vector3 forward,
                                                                 engine::Vector3 right,
                                                                 engine::Vector3 position,
                                                                 engine::Vector3 attacker) {
    engine::Vector3 d = attacker - position;
    // An attacker at the very same point has no direction, and normalizing a zero vector would
    // give nothing usable.
    if (d.Magnitude() <= 0) return HurtArrow::None;
    d = d.Normalized();
    const float a = engine::Vector3::Dot(forward, d);
    const float b = engine::Vector3::Dot(right, d);
    // A tie goes to the sideways arrows, and b of exactly 0 gives Left. An attacker straight above
    // an upright character has a and b both 0 and so shows Left.
    if (std::fabs(a) > std::fabs(b)) return a > 0 ? HurtArrow::Up : HurtArrow::Down;
    return b > 0 ? HurtArrow::Right : HurtArrow::Left;
}

void PhotonCharacterView::AddKillCount() {
    if (_CharCon) _CharCon->AddKillCount();
}

void PhotonCharacterView::DestroyParachute() {
    if (_CharCon) _CharCon->DestroyParachute();
}

void PhotonCharacterView::SetParachuteMets(int parachuteMatIndex, bool parachuteStatus) {
    if (!_CharCon) return;
    // The index is compared with this character's own list, so an empty list refuses every index.
    if (parachuteMatIndex < 0 || parachuteMatIndex >= static_cast<int>(_CharCon->parachuteMats.size()))
        return Refuse("SetParachuteMets", "skin index outside the skins");
    _CharCon->SetParachuteMatAndStatus(parachuteMatIndex, parachuteStatus);
}

void PhotonCharacterView::SetGliderMets(int gliderMatIndex) {
    if (!_CharCon) return;
    // The glider has its own list of skins, so an index good for the parachute may be refused
    // here.
    if (gliderMatIndex < 0 || gliderMatIndex >= static_cast<int>(_CharCon->gliderMats.size()))
        return Refuse("SetGliderMets", "skin index outside the skins");
    _CharCon->SetGliderMat(gliderMatIndex);
}

// Mirrors a weapon being shown or hidden onto the other copies. Showing it also copies its record
// into the backpack slot and hangs the model on a holster; hiding only switches the model off and
// leaves the slot as it was.
void PhotonCharacterView::SetWeaponStatus(int bpWeaponsIndex, int WeaponListIndex, bool ActiveStatus) {
    CharacterControl* c = _CharCon.Get();
    if (!c) return;
    if (bpWeaponsIndex < 0 || bpWeaponsIndex >= static_cast<int>(c->backpackWeapons.size()) ||
        WeaponListIndex < 0 || WeaponListIndex >= static_cast<int>(c->WeaponList.size()))
        return Refuse("SetWeaponStatus", "index outside its list");
    // The local player's copy leaves its slots alone, but only after the range check, so bad
    // indices are logged there as well.
    if (isMine_) return;
    const CharacterControl::WeaponInfo& record = c->WeaponList[WeaponListIndex];
    engine::Transform* model = record.weaponTransform.Get();
    if (model) model->gameObject().SetActive(ActiveStatus);
    if (!ActiveStatus) return;
    CharacterControl::WeaponInfo& slot = c->backpackWeapons[bpWeaponsIndex];
    // Replaces the whole slot, including ammunition and scope level, with the values of the
    // WeaponList record. The holster is chosen afterwards because this assignment overwrites it.
    slot = record;
    // Type 3 goes to the handgun holster whatever its slot; for other types the slot decides. A
    // slot above 2 keeps the holster from the record.
    if (slot.weaponType == 3)
        slot.holsterPosition = c->handGunHolster;
    else if (bpWeaponsIndex == 0)
        slot.holsterPosition = c->leftHolster;
    else if (bpWeaponsIndex == 1)
        slot.holsterPosition = c->rightHolster;
    else if (bpWeaponsIndex == 2)
        slot.holsterPosition = c->axeHolster;
    engine::Transform* holster = slot.holsterPosition.Get();
    if (model && holster) {
        // The model is first moved to the holster's pose and then attached, so that it follows the
        // holster from there.
        model->SetPositionAndRotation(holster->position(), holster->rotation());
        model->SetParent(holster);
    }
}

void PhotonCharacterView::SetCurrCar(const std::string& CarName) {
    // The length is checked before the name reaches the character; whether such a car exists is
    // left to InCarAction. The bike and horse calls divide the work in the same way.
    if (CarName.size() > kMaxNameBytes) return Refuse("SetCurrCar", "name longer than 64 bytes");
    if (_CharCon) _CharCon->InCarAction(CarName);
}
void PhotonCharacterView::GetOffCar() {
    if (_CharCon) _CharCon->OffCarAction();
}
void PhotonCharacterView::GetOnBike(const std::string& BikeName) {
    if (BikeName.size() > kMaxNameBytes) return Refuse("GetOnBike", "name longer than 64 bytes");
    if (_CharCon) _CharCon->OnBikeAction(BikeName);
}
void PhotonCharacterView::GetOffBike() {
    if (_CharCon) _CharCon->OffBikeAction();
}
void PhotonCharacterView::GetOnHorse(const std::string& HorseName) {
    if (HorseName.size() > kMaxNameBytes) return Refuse("GetOnHorse", "name longer than 64 bytes");
    if (_CharCon) _CharCon->OnHorseAction(HorseName);
}
void PhotonCharacterView::GetOffHorse() {
    if (_CharCon) _CharCon->OffHorseAction();
}
// Ends gliding on each receiving copy; the character's own method is spelled GetOfGlider.
void PhotonCharacterView::GetOffGlider() {
    if (_CharCon) _CharCon->GetOfGlider();
}
void PhotonCharacterView::BloodEffect() {
    if (_CharCon) _CharCon->BloodEffect();
}

// Binds each receiver to the name it is called by and to a policy saying whose calls are accepted.
// A new receiver needs an entry here with the policy that fits its sender.
void RegisterPhotonCharacterView(engine::TypeRegistry& reg) {
    using V = PhotonCharacterView;
    using engine::ReceivePolicy;
    reg.Component<V>("PhotonCharacterView");
    // Used for what the character's own controller announces, such as its name, weapon changes,
    // vehicles and drops.
    constexpr ReceivePolicy owner = ReceivePolicy::ControllerOnly;
    // Used for effects that another client may cause, such as damage. Each of these receivers that
    // takes a value checks it itself, since the sender is not restricted.
    constexpr ReceivePolicy any = ReceivePolicy::AnySender;
    reg.Remote<&V::Init>("Init", owner);
    reg.Remote<&V::UpdateHP>("UpdateHP", any);
    reg.Remote<&V::UpdateArmour>("UpdateArmour", any);
    reg.Remote<&V::SetArmourStatus>("SetArmourStatus", any);
    reg.Remote<&V::UpdateHeart>("UpdateHeart", any);
    reg.Remote<&V::SetHeartStatus>("SetHeartStatus", any);
    // The drop requests come from the controller even though they are carried out on the master
    // client.
    reg.Remote<&V::UpdateHeartObj>("UpdateHeartObj", owner);
    reg.Remote<&V::UpdateArmourObj>("UpdateArmourObj", owner);
    reg.Remote<&V::UpdateCollider>("UpdateCollider", owner);
    reg.Remote<&V::UpdateRigidbody>("UpdateRigidbody", owner);
    reg.Remote<&V::UpdateForce>("UpdateForce", owner);
    reg.Remote<&V::SetFallingDevice>("SetFallingDevice", owner);
    reg.Remote<&V::HideAllWeapon>("HideAllWeapon", owner);
    reg.Remote<&V::SwapAxe>("SwapAxe", owner);
    reg.Remote<&V::SwapRifle>("SwapRifle", owner);
    reg.Remote<&V::SetHurtUI>("SetHurtUI", any);
    // The only receiver limited to the master client, so a player's own client cannot raise its
    // kill count through this call.
    reg.Remote<&V::AddKillCount>("AddKillCount", ReceivePolicy::MasterOnly);
    reg.Remote<&V::DestroyParachute>("DestroyParachute", owner);
    reg.Remote<&V::SetParachuteMets>("SetParachuteMets", owner);
    reg.Remote<&V::SetGliderMets>("SetGliderMets", owner);
    reg.Remote<&V::SetWeaponStatus>("SetWeaponStatus", owner);
    reg.Remote<&V::SetCurrCar>("SetCurrCar", owner);
    reg.Remote<&V::GetOffCar>("GetOffCar", owner);
    reg.Remote<&V::GetOnBike>("GetOnBike", owner);
    reg.Remote<&V::GetOffBike>("GetOffBike", owner);
    reg.Remote<&V::GetOnHorse>("GetOnHorse", owner);
    reg.Remote<&V::GetOffHorse>("GetOffHorse", owner);
    reg.Remote<&V::GetOffGlider>("GetOffGlider", owner);
    reg.Remote<&V::BloodEffect>("BloodEffect", any);
}

}  // namespace game
