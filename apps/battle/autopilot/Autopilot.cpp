#include "apps/battle/autopilot/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/objects/GameObject.h"
#include "engine/core/runtime/Context.h"
#include "engine/input/InputSystem.h"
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
constexpr float kChestHeight = 1.2f;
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
        size_t keep = std::min<size_t>(8, near.size());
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
    if (name == "Medical" || name == "BulletBox" || name == "AimPoint") return true;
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

Autopilot::Spot* Autopilot::NextSpot(Vector3 from) {
    Spot* best = nullptr;
    float bestDist = 0;
    for (Spot& s : loot_) {
        if (s.visited) continue;
        float d = Flat(from, s.pos);
        if (!best || d < bestDist) best = &s, bestDist = d;
    }
    return best;
}

engine::GameObject* Autopilot::VisibleOpponent(engine::Context&, const game::CharacterControl& me) {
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
        if (d >= bestDist) return;
        engine::RaycastHit hit;
        Vector3 chest = p + Vector3(0, kChestHeight, 0);
        if (engine::Physics::Linecast(eye, chest, hit, ignore_)) {
            engine::Transform* root = hit.root.Get();
            if (!root || &root->gameObject() != o) return;
        }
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
    phase_ = (me.driving || me.currBike || me._ridingHorse) ? Phase::Vehicle : Phase::Foot;
    if (phase_ == Phase::Vehicle) rodeOnce_ = true;

    // Look for opponents now and then; keep the one in sight between scans.
    if (--scanIn_ <= 0) {
        scanIn_ = kScanFrames;
        engine::GameObject* seen = VisibleOpponent(ctx, me);
        if (seen != target_.Get()) {
            target_ = seen;
            aimError_ = Vector3(Draw(-0.4f, 0.4f), Draw(-0.5f, 0.3f), Draw(-0.4f, 0.4f));
        }
    }
    engine::GameObject* target = target_.Get();
    if (target && !target->activeInHierarchy()) target_ = nullptr, target = nullptr;

    // Kits, weapons and rounds, as the HUD shows them.
    if (me.health < kHealBelow && me.medicalCount >= 1 && me.medicalColdTimer <= 0) Tap(Medical);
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
    // Reload an empty magazine, and a low one while nothing is in sight.
    const auto& w = me.currentWeapon;
    if (me.usingRifle && w.totalAmmo > 0 && !me.reloading &&
        (w.magazine <= 0 || (!target && w.magazine * 3 < w.clipSize)))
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
        if (target) Tap(Action);
    } else if (nearDrive && takesVehicles_ && !rodeOnce_ && !target) {
        Tap(Action);
    }

    // Where to go: into the next safe area when outside it, else the next loot spot.
    Vector3 goal = at;
    bool go = false;
    game::SafeArea* safe = game::SafeArea::Instance().Get();
    bool inPoison = hud && hud->inPosion && HudShows(&hud->inPosion->gameObject());
    if (controller && controller->isBegin && safe && safe->centerPoint) {
        Vector3 centre = safe->centerPoint->position();
        float radius = safe->SafeAreaRadius();
        // The circle as the minimap draws it: heading in pays only once its edge comes near.
        game::DuQuanTrigger* circle = game::DuQuanTrigger::Instance().Get();
        float edge = circle ? circle->duQuanRadius() - Flat(at, circle->transform().position()) : 0.0f;
        if (inPoison || (Flat(at, centre) > radius * kSafeMargin && edge < kCircleNear)) {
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
        // At the spot it stays a moment, so the item's pick-up can come up.
        if (spot_ && (spot_->visited || (reachedAt_ >= 0 && now - reachedAt_ > 0.8) ||
                      now - spotSince_ > kSpotGiveUp)) {
            spot_->visited = true;
            spot_ = nullptr;
            reachedAt_ = -1;
        }
        if (!spot_) {
            spot_ = NextSpot(at);
            spotSince_ = now;
            stuckCount_ = 0;
        }
        if (spot_) {
            goal = spot_->pos;
            go = true;
        }
    }
    if (phase_ == Phase::Vehicle && Flat(at, goal) < 25) Tap(Action);

    // Fighting: face the opponent and fire once the aim is close.
    if (target) {
        Vector3 eye = camera_ ? camera_->transform().position() : at;
        Vector3 chest = target->transform().position() + Vector3(0, kChestHeight, 0) + aimError_;
        float err = Look(eye, chest, true);
        float dist = Vector3::Distance(at, target->transform().position());
        if (me.usingRifle) {
            if (err < kFireCone) c.buttons[Fire] = true;
        } else if (dist < kMeleeReach) {
            c.buttons[Fire] = true;
        }
        // Close in on a melee target, otherwise keep moving toward the goal while shooting.
        if (!me.usingRifle && dist < 6.0f) {
            goal = target->transform().position();
            go = true;
        }
        if (go) Walk(me, goal);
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
        }
    }
    if (now < turnUntil_) {
        Look(at, turnTo_, false);
        if (go) Walk(me, goal);
        return;
    }
    if (!go) return;
    Look(at, goal, false);
    // Level the camera again after a fight.
    if (camera_) {
        float pitchErr = 10.0f - camera_->y;
        bool wide = camera_->_Cam && camera_->_Cam->fieldOfView == 50.0f;
        float gy = camera_->ySpeed * (wide ? 0.002f : 0.0004f) * camera_->LookAroundSpeed;
        if (gy > 0) c.axes[TouchVertical] = -engine::Mathf::Clamp(pitchErr, -3.0f, 3.0f) / gy;
    }
    Walk(me, goal);

    // Stuck (a wall between it and the goal): it jumps and walks off in a drawn direction for a
    // moment, away from the wall; a spot that keeps blocking is given up.
    if (now >= unstickUntil_) {
        if (now - lastPosAt_ >= 2.0) {
            bool stuck = Flat(lastPos_, at) < 1.0f;
            lastPos_ = at;
            lastPosAt_ = now;
            if (stuck) {
                unstickUntil_ = now + Draw(1.5f, 3.0f);
                float away = YawTo(at, goal) + Draw(100.0f, 260.0f);
                unstickTo_ = at + Vector3(std::sin(away * engine::Mathf::Deg2Rad), 0,
                                          std::cos(away * engine::Mathf::Deg2Rad)) *
                                      30.0f;
                Tap(Jump);
                if (++stuckCount_ >= 2 && spot_) spot_->visited = true;
            }
        }
    } else {
        Look(at, unstickTo_, false);
        Walk(me, unstickTo_);
    }
}

}  // namespace battle
