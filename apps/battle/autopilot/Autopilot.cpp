#include "apps/battle/autopilot/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/objects/GameObject.h"
#include "engine/core/runtime/Context.h"
#include "engine/input/InputSystem.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/character/CharacterControl.h"
#include "game/character/camera/MouseOrbitImproved.h"
#include "game/flow/circle/DuQuanTrigger.h"
#include "game/flow/circle/SafeArea.h"
#include "game/flow/loot/ItemSpawner.h"
#include "game/flow/loot/WeaponData.h"
#include "game/flow/match/SingledModeContraled.h"
#include "game/flow/match/SrealControlSyem.h"
#include "game/ui/hud/GameOnThePadPanel.h"

namespace battle {

namespace {

using engine::Vector3;

constexpr const char* kAxisNames[Autopilot::kAxisCount] = {"Horizontal", "Vertical", "GliderHorizontal",
                                                           "TouchHorizontal", "TouchVertical"};
constexpr const char* kButtonNames[Autopilot::kButtonCount] = {"Fire",   "Jump",   "Pick",     "Medical",
                                                               "Reload", "Action", "Weapon01", "Weapon02"};

// The most a thumb turns the camera in one frame, degrees.
constexpr float kMaxTurnPerFrame = 12.0f;
// Where an opponent's body is widest: a head shot cannot be aimed for, since the body's
// capsule encloses the head.
constexpr float kChestHeight = 1.1f;
constexpr float kSafeMargin = 0.75f;  // walks in until this share of the safe radius

float Flat(Vector3 a, Vector3 b) {
    float dx = b.x - a.x, dz = b.z - a.z;
    return std::sqrt(dx * dx + dz * dz);
}

float YawTo(Vector3 from, Vector3 to) {
    return std::atan2(to.x - from.x, to.z - from.z) * engine::Mathf::Rad2Deg;
}

// The input source: copies the decided command into the frame's levels. Its axis entries and
// button names are made once, so a frame allocates nothing.
class AutopilotSource : public engine::InputSource {
  public:
    explicit AutopilotSource(std::shared_ptr<Autopilot::Command> command) : command_(std::move(command)) {}
    void Sample(int, engine::InputLevels& levels) override {
        for (int a = 0; a < Autopilot::kAxisCount; ++a) {
            if (!axes_[a]) axes_[a] = &levels.axes[kAxisNames[a]];
            *axes_[a] = command_->axes[a];
        }
        for (int b = 0; b < Autopilot::kButtonCount; ++b) {
            bool want = command_->buttons[b];
            if (want == held_[b]) continue;
            held_[b] = want;
            if (want)
                levels.buttons.insert(kButtonNames[b]);
            else
                levels.buttons.erase(kButtonNames[b]);
        }
    }

  private:
    std::shared_ptr<Autopilot::Command> command_;
    float* axes_[Autopilot::kAxisCount] = {};
    bool held_[Autopilot::kButtonCount] = {};
};

}  // namespace

Autopilot::Autopilot(uint64_t seed) : command_(std::make_shared<Command>()), random_(seed) {}

void Autopilot::Attach(engine::Context& ctx) {
    ctx.GetSystem<engine::InputSystem>().SetSource(std::make_unique<AutopilotSource>(command_));
}

float Autopilot::Draw(float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(random_);
}

void Autopilot::Tap(Button b) {
    // A tap needs a frame up between two presses, or the second is never seen as a press.
    if (tappedLast_[b]) return;
    command_->buttons[b] = true;
}

bool Autopilot::HudShows(engine::GameObject* widget) const {
    return widget && widget->activeInHierarchy();
}

void Autopilot::BeforeFrame(engine::Context& ctx) {
    engine::ContextScope scope(ctx);
    Command& c = *command_;
    for (int b = 0; b < kButtonCount; ++b) {
        // Taps last one frame; held buttons are set again below while wanted.
        tappedLast_[b] = c.buttons[b];
        c.buttons[b] = false;
    }
    for (float& a : c.axes) a = 0;

    const std::string& scene = ctx.ActiveScene().name;
    game::MatchControllerBase* controller = nullptr;
    if (scene == game::SingledModeContraled::MatchSceneName)
        controller = game::SingledModeContraled::Instance().Get();
    else if (scene == "MainScene")
        controller = game::SrealControlSyem::Instance().Get();
    if (!controller) {
        phase_ = Phase::Idle;
        controller_ = nullptr;
        return;
    }
    if (controller != controller_.Get()) StartMatch(ctx);
    controller_ = controller;

    if (!me_) {
        if (game::CharacterControl* me = controller->playingCharacter.Get()) {
            me_ = me;
            camera_ = me->gameObject().GetComponentInChildren<game::MouseOrbitImproved>(true);
            ignore_.assign(1, &me->gameObject());
        }
    }
    game::CharacterControl* me = me_.Get();
    if (!me) {
        PlayPlane(ctx);
        return;
    }
    if (!me->alive || me->health <= 0) {
        phase_ = Phase::Dead;
        return;
    }
    if (!me->Landed()) {
        PlayDrop(*me);
        return;
    }
    PlayFoot(ctx, *me);
    // Getting off needs the vehicle nearly stopped: the stick is let go until it is.
    if (exitVehicle_) c.axes[Horizontal] = c.axes[Vertical] = 0;
}

void Autopilot::StartMatch(engine::Context& ctx) {
    phase_ = Phase::Plane;
    hud_ = game::GameOnThePadPanel::Instance();
    me_ = nullptr;
    camera_ = nullptr;
    target_ = nullptr;
    spot_ = nullptr;
    vehicle_ = nullptr;
    rodeOnce_ = false;
    hasLanding_ = false;
    reachedAt_ = -1;
    turnUntil_ = -1;
    leaveAt_ = -1;
    stuckCount_ = 0;
    unstickUntil_ = -1;
    takesVehicles_ = Draw(0, 1) < 1.0f / 3.0f;
    nav_ = &ctx.GetSystem<engine::NavSystem>();
    ForgetPath();
    holdAt_ = -1;
    retreatUntil_ = -1;
    riding_ = false;
    exitVehicle_ = false;
    // The map's loot and vehicle spots, once: the spawners stand where the items will lie.
    loot_.clear();
    vehicles_.clear();
    for (game::ItemSpawner* s : ctx.FindObjectsOfType<game::ItemSpawner>(true)) {
        Spot spot{s->transform().position(), false};
        if (s->itemType == game::ItemSpawner::ItemType::car)
            vehicles_.push_back(spot);
        else
            loot_.push_back(spot);
    }
}

void Autopilot::PlayPlane(engine::Context& ctx) {
    phase_ = Phase::Plane;
    game::GameOnThePadPanel* hud = hud_.Get();
    engine::Button* leave = hud ? hud->leaveButton.Get() : nullptr;
    if (!leave || !HudShows(&leave->gameObject())) return;
    double now = ctx.Time().clock;
    if (leaveAt_ < 0) leaveAt_ = now + Draw(1.0f, 10.0f);
    if (now >= leaveAt_) leave->Click();
}

void Autopilot::PlayDrop(game::CharacterControl& me) {
    phase_ = Phase::Drop;
    Vector3 at = me.transform().position();
    if (!hasLanding_) {
        // One of the few loot spots nearest below: a place a player would aim for.
        std::vector<std::pair<float, size_t>> near;
        near.reserve(loot_.size());
        for (size_t i = 0; i < loot_.size(); ++i) near.emplace_back(Flat(at, loot_[i].pos), i);
        // Among more than a few, so that the players of one room spread over the island.
        size_t keep = std::min<size_t>(16, near.size());
        std::partial_sort(near.begin(), near.begin() + static_cast<long>(keep), near.end());
        landing_ =
            keep ? loot_[near[static_cast<size_t>(Draw(0, static_cast<float>(keep) - 0.01f))].second].pos
                 : at;
        landing_ = OpenGround(landing_);
        hasLanding_ = true;
    }
    float dist = Flat(at, landing_);
    Look(at, landing_, false);
    if (me.gliding) {
        float err = engine::Mathf::DeltaAngle(me.transform().rotation().EulerAngles().y, YawTo(at, landing_));
        command_->axes[GliderHorizontal] = engine::Mathf::Clamp(err / 30.0f, -1.0f, 1.0f);
        command_->axes[Vertical] = dist > 20 ? 0.5f : -0.5f;
        return;
    }
    // The stick moves the falling character by its value each frame: ease off near the spot.
    command_->axes[Vertical] = engine::Mathf::Clamp(dist / 60.0f, 0.0f, 0.5f);
}

Vector3 Autopilot::OpenGround(Vector3 spot) {
    // Loot lies indoors: a roof above the spot would catch the parachute, so the landing goes
    // beside the building, where the ground is about the spot's height.
    auto groundAt = [](Vector3 p, float* y) {
        engine::RaycastHit hit;
        if (!engine::Physics::Raycast(Vector3(p.x, p.y + 200.0f, p.z), Vector3(0, -1, 0), hit, 400.0f))
            return false;
        *y = hit.point.y;
        return true;
    };
    float y = 0;
    if (groundAt(spot, &y) && y < spot.y + 1.0f) return spot;
    for (float r = 8.0f; r <= 32.0f; r += 8.0f)
        for (int k = 0; k < 8; ++k) {
            float a = static_cast<float>(k) * engine::Mathf::PI / 4.0f;
            Vector3 p(spot.x + r * std::sin(a), spot.y, spot.z + r * std::cos(a));
            if (groundAt(p, &y) && std::fabs(y - spot.y) < 1.5f) return Vector3(p.x, y, p.z);
        }
    return spot;
}

bool Autopilot::Wanted(const game::CharacterControl& me, const game::WeaponData& item) {
    // What the pick-up button's icon shows, against what the player carries: nothing that
    // would only swap places with what it already has (the swapped item lands at its feet and
    // would come straight back).
    const std::string& name = item.weaponName;
    if (name == "Medical" || name == "BulletBox") return true;
    if (name == "AimPoint") {
        // A scope replaces the one on the weapon (dropping it): only onto a scope rifle with none
        // fitted, or a stronger one.
        for (int slot = 0; slot < 2 && slot < static_cast<int>(me.backpackWeapons.size()); ++slot) {
            const auto& w = me.backpackWeapons[slot];
            if (w.weaponName.empty() || w.weaponType != 5 || !w.AimPoint) continue;
            if (!w.AimPoint->activeSelf() || item.weaponLevel > w.AimPointLevel) return true;
        }
        return false;
    }
    if (name == "Armour") return item.weaponLevel > me.armourLevelNum || me.armour <= 0;
    if (name == "Heart") return item.weaponLevel > me.heartLevelNum || me.heart <= 0;
    for (const auto& w : me.backpackWeapons)
        if (w.weaponName == name) return true;  // taken as rounds
    if (item.weaponID == 0) return me.backpackWeapons.size() > 2 && me.backpackWeapons[2].weaponName.empty();
    for (int slot = 0; slot < 2 && slot < static_cast<int>(me.backpackWeapons.size()); ++slot)
        if (me.backpackWeapons[slot].weaponName.empty()) return true;
    return false;
}

float Autopilot::Look(Vector3 from, Vector3 point, bool pitch) {
    game::MouseOrbitImproved* cam = camera_.Get();
    if (!cam) return 180.0f;
    // The look gains as the orbit camera applies them (a narrow scope view turns slower).
    bool wide = cam->_Cam && cam->_Cam->fieldOfView == 50.0f;
    float gx = cam->xSpeed * (wide ? 0.005f : 0.001f) * cam->LookAroundSpeed;
    float gy = cam->ySpeed * (wide ? 0.002f : 0.0004f) * cam->LookAroundSpeed;
    Vector3 d = point - from;
    float yawErr = engine::Mathf::DeltaAngle(cam->x, YawTo(from, point));
    float turn = engine::Mathf::Clamp(yawErr, -kMaxTurnPerFrame, kMaxTurnPerFrame);
    if (gx > 0) command_->axes[TouchHorizontal] = turn / gx;
    float err = std::fabs(yawErr);
    if (pitch) {
        float flat = std::sqrt(d.x * d.x + d.z * d.z);
        float want = -std::atan2(d.y, flat) * engine::Mathf::Rad2Deg;
        float pitchErr = want - cam->y;
        float step = engine::Mathf::Clamp(pitchErr, -kMaxTurnPerFrame, kMaxTurnPerFrame);
        if (gy > 0) command_->axes[TouchVertical] = -step / gy;
        err = std::max(err, std::fabs(pitchErr));
    }
    return err;
}

void Autopilot::Walk(const game::CharacterControl& me, Vector3 goal) {
    game::MouseOrbitImproved* cam = camera_.Get();
    float facing = cam ? cam->x : me.transform().rotation().EulerAngles().y;
    float rel =
        engine::Mathf::DeltaAngle(facing, YawTo(me.transform().position(), goal)) * engine::Mathf::Deg2Rad;
    command_->axes[Horizontal] = std::sin(rel);
    command_->axes[Vertical] = std::cos(rel);
}

Autopilot::Spot* Autopilot::NextSpot(Vector3 from, Vector3 centre, float radius) {
    Spot* best = nullptr;
    float bestDist = 0;
    for (Spot& s : loot_) {
        if (s.visited || (radius > 0 && Flat(centre, s.pos) > radius)) continue;
        float d = Flat(from, s.pos);
        if (!best || d < bestDist) best = &s, bestDist = d;
    }
    return best;
}

Vector3 Autopilot::Steer(double now, Vector3 at, Vector3 goal) {
    // A new goal, or a second gone: plan again from where it stands (a push, a jump or a
    // door may have put it off the old path).
    if (nav_ && (Flat(goal, pathGoal_) > 2.0f || std::fabs(goal.y - pathGoal_.y) > 2.0f ||
                 now - pathAt_ >= kReplanSeconds)) {
        pathCount_ = nav_->PathCorners(at, goal, path_, kPathCorners);
        pathNext_ = 0;
        pathGoal_ = goal;
        pathAt_ = now;
    }
    while (pathNext_ < pathCount_ && Flat(at, path_[pathNext_]) < kCornerReach &&
           std::fabs(at.y - path_[pathNext_].y) < 2.0f)
        ++pathNext_;
    if (pathNext_ >= pathCount_) return goal;
    return path_[pathNext_];
}

engine::GameObject* Autopilot::VisibleOpponent(engine::Context&, const game::CharacterControl& me,
                                               int* near) {
    *near = 0;
    game::MatchControllerBase* controller = controller_.Get();
    game::MouseOrbitImproved* cam = camera_.Get();
    if (!controller || !cam) return nullptr;
    Vector3 eye = cam->transform().position();
    Vector3 at = me.transform().position();
    engine::GameObject* best = nullptr;
    float bestDist = kSightRange;
    auto consider = [&](engine::GameObject* o) {
        if (!o || o == &me.gameObject() || !o->activeInHierarchy()) return;
        Vector3 p = o->transform().position();
        float d = Vector3::Distance(at, p);
        if (d >= bestDist && d >= kCrowdRange) return;
        engine::RaycastHit hit;
        Vector3 chest = p + Vector3(0, kChestHeight, 0);
        if (engine::Physics::Linecast(eye, chest, hit, ignore_)) {
            engine::Transform* root = hit.root.Get();
            if (!root || &root->gameObject() != o) return;
        }
        if (d < kCrowdRange) ++*near;
        if (d >= bestDist) return;
        best = o;
        bestDist = d;
    };
    if (auto* offline = dynamic_cast<game::SingledModeContraled*>(controller)) {
        for (auto& e : offline->enemyList) consider(e.Get());
    } else if (auto* online = dynamic_cast<game::SrealControlSyem*>(controller)) {
        for (auto& e : online->playerObjList) consider(e.Get());
    }
    return best;
}

void Autopilot::PlayFoot(engine::Context& ctx, game::CharacterControl& me) {
    Command& c = *command_;
    const double now = ctx.Time().clock;
    const Vector3 at = me.transform().position();
    game::GameOnThePadPanel* hud = hud_.Get();
    game::MatchControllerBase* controller = controller_.Get();
    if (phase_ != Phase::Foot && phase_ != Phase::Vehicle) landedAt_ = now;
    phase_ = (me.driving || me.currBike || me._ridingHorse) ? Phase::Vehicle : Phase::Foot;
    if (phase_ == Phase::Vehicle) rodeOnce_ = true;
    if (phase_ != Phase::Vehicle) riding_ = false, exitVehicle_ = false;

    // Look for opponents now and then; keep the one in sight between scans. The aim starts off
    // by a drawn error that shrinks while it keeps the same target, as a thumb settles.
    if (--scanIn_ <= 0) {
        scanIn_ = kScanFrames;
        engine::GameObject* seen = VisibleOpponent(ctx, me, &seenNear_);
        if (seen != target_.Get()) {
            target_ = seen;
            targetSince_ = now;
            aimError_ = Vector3(Draw(-0.7f, 0.7f), Draw(-0.6f, 0.6f), Draw(-0.7f, 0.7f));
        }
    }
    engine::GameObject* target = target_.Get();
    if (target && !target->activeInHierarchy()) target_ = nullptr, target = nullptr;

    // Kits, weapons and rounds, as the HUD shows them. A kit restores full health at once, so
    // it is used early in a fight and a little later out of one.
    float healBelow = target ? kHealBelow + 10.0f : kHealBelow;
    if (me.health < healBelow && me.medicalCount >= 1 && me.medicalColdTimer <= 0) Tap(Medical);
    bool armed = false;
    for (int slot = 0; slot < 2 && slot < static_cast<int>(me.backpackWeapons.size()); ++slot)
        if (!me.backpackWeapons[slot].weaponName.empty()) armed = true;
    if (armed && !me.usingRifle && phase_ == Phase::Foot) {
        int slot = !me.backpackWeapons[0].weaponName.empty() ? 0 : 1;
        // The slot with rounds left first.
        if (me.backpackWeapons[slot].magazine + me.backpackWeapons[slot].totalAmmo <= 0 &&
            me.backpackWeapons.size() > 1 && !me.backpackWeapons[1 - slot].weaponName.empty())
            slot = 1 - slot;
        Tap(slot == 0 ? Weapon01 : Weapon02);
    }
    // A drawn weapon out of rounds is swapped for the other one when that has some.
    if (me.usingRifle && me.currentWeapon.magazine + me.currentWeapon.totalAmmo <= 0 &&
        me.backpackWeapons.size() > 1) {
        for (int slot = 0; slot < 2; ++slot) {
            const auto& w = me.backpackWeapons[slot];
            if (!w.weaponName.empty() && w.weaponName != me.currentWeapon.weaponName &&
                w.magazine + w.totalAmmo > 0)
                Tap(slot == 0 ? Weapon01 : Weapon02);
        }
    }
    // Reload an empty magazine, and a low one while nothing is in sight.
    const auto& w = me.currentWeapon;
    if (me.usingRifle && w.totalAmmo > 0 && !me.reloading &&
        (w.magazine <= 0 || (!target && w.magazine * 3 < w.clipSize) ||
         (!target && w.magazine < w.clipSize && now - targetSince_ > 4.0)))
        c.buttons[Reload] = true;
    if (hud && hud->pickButton && HudShows(&hud->pickButton->gameObject()) && now >= nextPickAt_ &&
        !me.pickItemList.empty()) {
        if (const game::WeaponData* item = me.pickItemList.front().Get(); item && Wanted(me, *item)) {
            Tap(Pick);
            nextPickAt_ = now + 0.3;
        }
    }

    // Vehicles: in and out through the drive button's "Action".
    bool nearDrive = hud && hud->driveButton && HudShows(&hud->driveButton->gameObject());
    if (phase_ == Phase::Vehicle) {
        if (!riding_) riding_ = true, rideSince_ = now, rideY_ = at.y;
        // Out again when an opponent shows, after a while, or when the vehicle climbs into the
        // sky (which ground vehicles sometimes do).
        if (target || now - rideSince_ > kRideSeconds || at.y > rideY_ + 30.0f) exitVehicle_ = true;
    } else if (nearDrive && takesVehicles_ && !rodeOnce_ && !target) {
        Tap(Action);
    }

    // Where to go. Once the circle is drawn it keeps to the next safe area: it heads in when the
    // circle's edge comes near or as soon as it carries a loaded firearm and some armour, and
    // once inside it loots only the spots inside (then waits at a drawn point near the centre).
    Vector3 goal = at;
    bool go = false;
    game::SafeArea* safe = game::SafeArea::Instance().Get();
    bool inPoison = hud && hud->inPosion && HudShows(&hud->inPosion->gameObject());
    bool haveSafe = controller && controller->isBegin && safe && safe->centerPoint;
    // Where it keeps to: the part of the next safe area inside the circle as the minimap draws
    // it now (the circle closes toward the safe area, which may lie partly outside it), as a
    // point and a radius around it.
    Vector3 centre;
    float refuge = 0;
    bool keepIn = false;
    if (haveSafe) {
        Vector3 safeAt = safe->centerPoint->position();
        float safeRadius = safe->SafeAreaRadius();
        centre = safeAt;
        refuge = safeRadius * kSafeMargin;
        float edge = 0;
        if (game::DuQuanTrigger* circle = game::DuQuanTrigger::Instance().Get()) {
            Vector3 c = circle->transform().position();
            float r = circle->duQuanRadius();
            edge = r - Flat(at, c);
            float apart = Flat(c, safeAt), within = r * 0.7f;
            if (apart > within && apart > 0) {
                centre = Vector3(c.x + (safeAt.x - c.x) * within / apart, safeAt.y,
                                 c.z + (safeAt.z - c.z) * within / apart);
                refuge = std::min(safeRadius, r) * 0.25f;
            }
            // In the poison the way out is toward the circle's centre.
            if (inPoison) centre = c, refuge = r * 0.5f;
        }
        bool kitted = armed && (me.armour > 0 || me.heart > 0) && me.medicalCount >= 1;
        keepIn = inPoison || edge < kCircleNear || kitted || now - landedAt_ > kLootFreely;
        if (keepIn && Flat(at, centre) > refuge) {
            goal = centre;
            go = true;
        }
    }
    // A vehicle nearby, once per match in the matches it takes one.
    if (!go && takesVehicles_ && !rodeOnce_ && phase_ == Phase::Foot) {
        if (!vehicle_) {
            for (Spot& v : vehicles_)
                if (!v.visited && Flat(at, v.pos) < kVehicleDetour &&
                    (!vehicle_ || Flat(at, v.pos) < Flat(at, vehicle_->pos)))
                    vehicle_ = &v;
            vehicleSince_ = now;
        }
        if (vehicle_ && (Flat(at, vehicle_->pos) < kSpotReach || now - vehicleSince_ > kSpotGiveUp)) {
            vehicle_->visited = true;
            vehicle_ = nullptr;
        } else if (vehicle_) {
            goal = vehicle_->pos;
            go = true;
        }
    }
    if (!go) {
        if (spot_ && !spot_->visited && Flat(at, spot_->pos) < kSpotReach && reachedAt_ < 0) reachedAt_ = now;
        // A spot outside the safe area it keeps to is left for later.
        if (spot_ && keepIn && Flat(centre, spot_->pos) > refuge) spot_ = nullptr, reachedAt_ = -1;
        // At the spot it stays a moment, so the item's pick-up can come up.
        if (spot_ && (spot_->visited || (reachedAt_ >= 0 && now - reachedAt_ > 0.8) ||
                      now - spotSince_ > kSpotGiveUp)) {
            spot_->visited = true;
            spot_ = nullptr;
            reachedAt_ = -1;
        }
        if (!spot_) {
            spot_ = NextSpot(at, centre, keepIn ? refuge : 0.0f);
            spotSince_ = now;
            stuckCount_ = 0;
        }
        if (spot_) {
            goal = spot_->pos;
            go = true;
        } else if (keepIn) {
            if (holdAt_ < 0 || now - holdAt_ > 15.0 || Flat(hold_, centre) > refuge * 0.6f) {
                float a = Draw(0, 2 * engine::Mathf::PI), r = Draw(0, refuge * 0.4f);
                hold_ = Vector3(centre.x + r * std::sin(a), at.y, centre.z + r * std::cos(a));
                holdAt_ = now;
            }
            if (Flat(at, hold_) > 3.0f) {
                goal = hold_;
                go = true;
            }
        }
    }
    if (phase_ == Phase::Vehicle && Flat(at, goal) < 25) exitVehicle_ = true;
    if (exitVehicle_) Tap(Action);

    // Fighting: face the opponent's chest and fire once the camera is on the (erring) aim point.
    if (target) {
        Vector3 eye = camera_ ? camera_->transform().position() : at;
        Vector3 foot = target->transform().position();
        float settle = std::max(0.15f, 1.0f - static_cast<float>(now - targetSince_) / 2.0f);
        Vector3 chest = foot + Vector3(0, kChestHeight, 0) + aimError_ * settle;
        float err = Look(eye, chest, true);
        float dist = Vector3::Distance(at, foot);
        // The camera must be on the point within about a head's width at that distance.
        float cone = std::max(1.0f, std::atan2(0.35f, std::max(dist, 1.0f)) * engine::Mathf::Rad2Deg);
        if (me.usingRifle) {
            if (err < cone) c.buttons[Fire] = true;
        } else if (dist < kMeleeReach) {
            c.buttons[Fire] = true;
        }
        // Close in on a melee target; hurt and out of kits, back away from the shooter while
        // firing; otherwise keep moving toward the goal while shooting.
        if (!me.usingRifle && dist < 6.0f) {
            goal = foot;
            go = true;
        } else if (!inPoison && me.usingRifle) {
            // Hurt with no kit left, or facing several at once: it backs off to a point drawn
            // away from the opponent for a few seconds (out of their sight, or out of the place
            // they hold), still firing.
            bool backOff = (me.health < kRetreatBelow && me.medicalCount < 1) || seenNear_ >= kOutnumbered ||
                           (me.reloading && dist < kCrowdRange);
            if (backOff && now >= retreatUntil_) {
                Vector3 away = at - foot;
                float len = std::sqrt(away.x * away.x + away.z * away.z);
                if (len > 0.1f) {
                    float side = Draw(-0.5f, 0.5f);
                    Vector3 dir(away.x / len, 0, away.z / len);
                    Vector3 across(dir.z, 0, -dir.x);
                    retreatTo_ = at + (dir + across * side) * 25.0f;
                    retreatUntil_ = now + 5.0;
                }
            }
            if (now < retreatUntil_) {
                goal = retreatTo_;
                go = true;
            }
        }
        if (go) {
            Vector3 next = Steer(now, at, goal);
            Walk(me, next);
            Unstick(me, now, at, next, false);
        }
        return;
    }
    // Hit from out of sight: turn toward the side the HUD's hit arrow points to, where the
    // next scan may find the shooter.
    if (hud && now >= turnUntil_) {
        float turn = 0;
        if (hud->leftHurt && HudShows(&hud->leftHurt->gameObject())) turn = -90;
        if (hud->rightHurt && HudShows(&hud->rightHurt->gameObject())) turn = 90;
        if (hud->downHurt && HudShows(&hud->downHurt->gameObject())) turn = 180;
        if (turn != 0 && camera_) {
            float yaw = (camera_->x + turn) * engine::Mathf::Deg2Rad;
            turnTo_ = at + Vector3(std::sin(yaw), 0, std::cos(yaw)) * 20.0f;
            turnUntil_ = now + 1.0;
            scanIn_ = std::min(scanIn_, 3);
        }
    }
    if (now < turnUntil_) {
        Look(at, turnTo_, false);
        if (go) Walk(me, Steer(now, at, goal));
        return;
    }
    if (!go) return;
    Vector3 next = Steer(now, at, goal);
    Look(at, next, false);
    // Level the camera again after a fight.
    if (camera_) {
        float pitchErr = 10.0f - camera_->y;
        bool wide = camera_->_Cam && camera_->_Cam->fieldOfView == 50.0f;
        float gy = camera_->ySpeed * (wide ? 0.002f : 0.0004f) * camera_->LookAroundSpeed;
        if (gy > 0) c.axes[TouchVertical] = -engine::Mathf::Clamp(pitchErr, -3.0f, 3.0f) / gy;
    }
    Walk(me, next);

    Unstick(me, now, at, next, true);
}

bool Autopilot::Unstick(const game::CharacterControl& me, double now, Vector3 at, Vector3 next, bool look) {
    // Stuck (something the path does not know, a door or a prop): it jumps and walks off in a
    // drawn direction for a moment, then plans again; a spot that keeps blocking is given up.
    if (now >= unstickUntil_) {
        if (now - lastPosAt_ >= 2.0) {
            bool stuck = Flat(lastPos_, at) < 1.0f;
            lastPos_ = at;
            lastPosAt_ = now;
            if (stuck) {
                unstickUntil_ = now + Draw(1.0f, 2.0f);
                float away = YawTo(at, next) + Draw(100.0f, 260.0f);
                unstickTo_ = at + Vector3(std::sin(away * engine::Mathf::Deg2Rad), 0,
                                          std::cos(away * engine::Mathf::Deg2Rad)) *
                                      30.0f;
                Tap(Jump);
                ForgetPath();
                if (++stuckCount_ >= 3 && spot_) spot_->visited = true;
            }
        }
        return false;
    }
    if (look) Look(at, unstickTo_, false);
    Walk(me, unstickTo_);
    return true;
}

}  // namespace battle
