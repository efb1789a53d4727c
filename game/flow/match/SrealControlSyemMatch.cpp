// SrealControlSyem in the match scene: the frame update, the circle waves, the plane flight and
// the jump, and the master's events (paratroopers, bombing zone, random bot kill, airdrop, end
// check). The module's header comment in SrealControlSyem.h documents the order and choices.
#include <algorithm>
#include <cmath>

#include "engine/core/base/Log.h"
#include "engine/core/base/Random.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/runtime/Time.h"
#include "engine/input/Input.h"
#include "game/character/CharacterControl.h"
#include "game/character/PlayerCamera.h"
#include "game/flow/match/GameControlReceiver.h"
#include "game/flow/match/SrealControlSyem.h"
#include "game/flow/plane/Plane.h"
#include "game/flow/profile/NameLibrarySystem.h"
#include "game/flow/startup/RPCSender.h"
#include "game/opponents/AIMotor.h"
#include "game/ui/hud/GameOnThePadPanel.h"
#include "net/NetworkService.h"

namespace game {

namespace {

constexpr float kStageWindow = 0.005f;    // stage tracking: scale within this of a target
constexpr float kSafeAreaWindow = 0.01f;  // safe-area step: scale within this of a target
constexpr float kAirdropHeight = 200.0f;  // a crate starts this far above its landing point
constexpr float kAirdropMatch = 0.01f;    // a crate's landing point found within this
constexpr int kParatroopersPerBatch = 6;

// May return null, so each caller tests the result before using it.
net::NetworkService* Service() {
    return net::NetworkService::Of(engine::Context::Current());
}

// Gives the session only while it is in a room, so one null test covers both a lost service and a
// player who has left the room.
net::RoomClient* RoomInRoom() {
    net::NetworkService* service = Service();
    return service && service->Session().InRoom() ? &service->Session() : nullptr;
}

GameOnThePadPanel* Hud() {
    return GameOnThePadPanel::Instance().Get();
}

nlohmann::json Json(engine::Vector3 v) {
    return nlohmann::json::array({v.x, v.y, v.z});
}

void Emit(std::string_view kind, nlohmann::json fields) {
    engine::Context::Current().Trace().Emit(kind, std::move(fields));
}

// An amount spread over `seconds`; a wave of no length takes it in one second.
float PerSecond(float amount, float seconds) {
    return seconds > 0.0f ? amount / seconds : amount;
}

}  // namespace

// A wave number outside 1 to 4 reads as scale 0.
float SrealControlSyem::WaveTargetScale(int wave) const {
    switch (wave) {
        case 1:
            return Wave1localScale;
        case 2:
            return Wave2localScale;
        case 3:
            return Wave3localScale;
        case 4:
            return Wave4localScale;
        default:
            return 0.0f;
    }
}

// --- Frame -----------------------------------------------------------------------------------------

void SrealControlSyem::UpdateMatch() {
    // The order of the calls below matters. SafeAreaStep works with the wave number TrackStages
    // left on the frame before, and ShrinkWaves reports to ShrinkWarning, which lets the wave
    // timer run only while nothing shrinks.
    const float dt = engine::Time::deltaTime();
    if (isBegin) {
        gameTimer += dt;
        reportTimer += dt;
        bombTimer += dt;
        // DuQuanWave 0 means that no circle has been set up yet. SetUpFirstCircle moves it to 1,
        // so the setup runs once.
        if (DuQuanWave == 0) SetUpFirstCircle();
    }
    SafeAreaStep();
    TrackStages();
    ShrinkWarning(ShrinkWaves());
    FlyPlane();
    // Asked anew on every frame, so a client that becomes master during the match takes these
    // events over without any further switch.
    if (IsMasterClient()) {
        ParatrooperSchedule();
        BombCloseCheck();
        BombingZone();
        RandomBotKill();
        Airdrop();
        EndCheck();
        if (engine::Input::GetKeyDown(engine::KeyCode::K)) DeathPenalty();
    }
    // A spectator whose camera has lost its target gets the death view set again, on each frame
    // the target is missing.
    if (spectating)
        if (PlayerCamera* camera = PlayerCamera::Instance().Get(); camera && !camera->target)
            SetDeathViewCamera();
}

// --- Circle ------------------------------------------------------------------------------------------

void SrealControlSyem::SetUpFirstCircle() {
    // The centre's index comes from the relay when there is one, and from this object's own
    // randomDuQuan otherwise. An index outside duQuanPos, or an empty entry, leaves the circle in
    // place and logs a warning.
    engine::Transform* circle = Circle();
    GameControlReceiver* relay = GameControlReceiver::_instance().Get();
    const int index = relay ? relay->duQuanIndex() : randomDuQuan;
    if (circle && index >= 0 && static_cast<size_t>(index) < duQuanPos.size() && duQuanPos[index])
        circle->SetPosition(duQuanPos[static_cast<size_t>(index)]->position());
    else
        engine::LogWarning("SrealControlSyem: no circle or no centre " + std::to_string(index) +
                           " for the first circle; it stays where it is");

    // Only the master draws the first safe area; the others get its position by RPC. The wave 1
    // speeds depend on the distance to that position, so a client that has not received it yet
    // only marks them as pending.
    if (IsMasterClient()) {
        if (engine::Transform* safe = SafeAreaMarker()) {
            const engine::Vector3 pos = CircleRandomPos(8, 16);
            safe->SetPosition(pos);
            Emit("safe_area", {{"wave", 1}, {"pos", Json(pos)}, {"by", "master"}});
            RPCSender::CallRPC(photonView.Get(), this, &SrealControlSyem::SetSafeAreaPos,
                               RemoteTarget::Others, pos);
        }
        ComputeWave1Speeds();
    } else if (safeAreaReceived_) {
        ComputeWave1Speeds();
    } else {
        // Measured once the master's safe area is here (SetSafeAreaPos).
        wave1SpeedsPending_ = true;
    }
    // Set on every path, even when the circle was missing, because UpdateMatch would otherwise
    // repeat the setup each frame. It also opens TrackStages and ShrinkWaves, which refuse to work
    // below 1.
    DuQuanWave = 1;
}

// Spreads both the difference in scale and the distance between the centres over Wave1ScaleTime,
// so that shrinking and moving end together. For example, going from scale 10 to 4 in 60 seconds
// gives a speed of 0.1 per second. Without a circle or marker the speeds keep their old values.
void SrealControlSyem::ComputeWave1Speeds() {
    wave1SpeedsPending_ = false;
    engine::Transform* circle = Circle();
    engine::Transform* safe = SafeAreaMarker();
    if (!circle || !safe) return;
    Wave1Speed = PerSecond(circle->localScale().x - safe->localScale().x, Wave1ScaleTime);
    Wave1MoveSpeed =
        PerSecond(engine::Vector3::Distance(circle->position(), safe->position()), Wave1ScaleTime);
}

// Prepares the next safe area once the circle has reached the target of the current wave. Every
// client resizes the marker and restarts its wave timer, but only the master draws the position
// and works out the speeds, which it then sends to the others.
void SrealControlSyem::SafeAreaStep() {
    engine::Transform* circle = Circle();
    engine::Transform* safe = SafeAreaMarker();
    if (!circle || !safe) return;
    const float s = circle->localScale().x;
    // One row describes the end of wave n: its done flag and waiting time, and the speed fields of
    // wave n + 1 that the master fills in.
    struct Block {
        int n;
        bool* done;
        int time;
        float* nextSpeed;
        float* nextMoveSpeed;
        float nextScaleTime;
        int from, to;  // RandomPos range of the next safe area
    };
    // Wave 4 has no row because no wave follows it.
    const Block blocks[] = {
        {3, &_3Done, Wave3Time, &Wave4Speed, &Wave4MoveSpeed, Wave4ScaleTime, 17, 23},
        {2, &_2Done, Wave2Time, &Wave3Speed, &Wave3MoveSpeed, Wave3ScaleTime, 17, 23},
        {1, &_1Done, Wave1Time, &Wave2Speed, &Wave2MoveSpeed, Wave2ScaleTime, 0, 7},
    };
    for (const Block& b : blocks) {
        // The timer stands still while the circle shrinks, so it still holds at least the wave's
        // waiting time when the scale comes near the target.
        if (*b.done || SinceLoadSceneTimer < static_cast<float>(b.time) ||
            std::fabs(s - WaveTargetScale(b.n)) >= kSafeAreaWindow)
            continue;
        const float next = WaveTargetScale(b.n + 1);
        // Comes before the speeds are worked out, since they are measured against the marker's new
        // scale. Repeating it on later frames changes nothing.
        safe->SetLocalScale({next, next, next});
        // The wave number advances within 0.005 of the target, while this step already passes
        // within 0.01. At 0.008 from the target the marker is resized, but the rest waits with the
        // done flag still false and is tried again on the next frame.
        if (DuQuanWave != b.n + 1) continue;
        if (IsMasterClient()) {
            const engine::Vector3 pos = CircleRandomPos(b.from, b.to);
            // The marker must be moved before the move speed is taken, because that speed is the
            // distance from the circle to the marker's new place divided by the next wave's
            // duration.
            safe->SetPosition(pos);
            *b.nextSpeed = PerSecond(circle->localScale().x - safe->localScale().x, b.nextScaleTime);
            *b.nextMoveSpeed =
                PerSecond(engine::Vector3::Distance(circle->position(), safe->position()), b.nextScaleTime);
            Emit("safe_area", {{"wave", b.n + 1}, {"pos", Json(pos)}, {"by", "master"}});
            RPCSender::CallRPC(photonView.Get(), this, &SrealControlSyem::SetSpeed, RemoteTarget::Others,
                               Wave2Speed, Wave2MoveSpeed, Wave3Speed, Wave3MoveSpeed, Wave4Speed,
                               Wave4MoveSpeed);
            RPCSender::CallRPC(photonView.Get(), this, &SrealControlSyem::SetSafeAreaPos,
                               RemoteTarget::Others, pos);
        }
        *b.done = true;
        // The waiting time of the next wave counts from here.
        SinceLoadSceneTimer = 0.0f;
    }
}

// Derives the wave number from the circle's scale alone, so each client can follow the waves
// without a message. A scale within 0.005 of Wave2localScale gives 3, and the end of wave 4 gives
// 5.
void SrealControlSyem::TrackStages() {
    engine::Transform* circle = Circle();
    if (!circle || DuQuanWave < 1) return;
    const float s = circle->localScale().x;
    for (int n = 1; n <= 4; ++n)
        if (std::fabs(s - WaveTargetScale(n)) < kStageWindow) DuQuanWave = n + 1;
}

// Moves and scales the circle by one frame's step for the wave that is due, and returns whether it
// did. The caller uses the result to run the alarm and to hold the wave timer.
bool SrealControlSyem::ShrinkWaves() {
    engine::Transform* circle = Circle();
    // Nothing shrinks before the first circle is set.
    if (!circle || DuQuanWave < 1) return false;
    const float dt = engine::Time::deltaTime();
    const int times[] = {Wave1Time, Wave2Time, Wave3Time, Wave4Time};
    const int alive[] = {Wave1Alive, Wave2Alive, Wave3Alive, Wave4Alive};
    // Wave N > 1 waits for this client's safe-area step of wave N - 1: that step restarts the
    // wave timer, and until it runs the timer still reads the time before the last wave.
    const bool stepped[] = {true, _1Done, _2Done, _3Done};
    bool shrank = false;
    for (int n = 1; n <= 4; ++n) {
        const float target = WaveTargetScale(n);
        const float speed = WaveSpeed(n);
        engine::Vector3 scale = circle->localScale();
        WaveRun& run = waveRuns_[n - 1];
        // A started wave goes on until it lands, although the safe-area step restarts the wave
        // timer a few frames before (its window is wider than one frame's step). A wave whose
        // speeds are not known yet does not shrink (it would only stop the timer).
        const bool gate =
            run.active || (stepped[n - 1] && SinceLoadSceneTimer >= static_cast<float>(times[n - 1]) &&
                           aliveCount <= static_cast<float>(alive[n - 1]));
        // A wave that has landed stays out from then on, even if its time and alive conditions
        // hold again, because the scale is no longer above its target.
        if (!gate || !(scale.x > target) || !(speed > 0.0f)) {
            run.active = false;
            continue;
        }
        shrank = true;
        if (!run.active) {
            engine::Transform* safe = SafeAreaMarker();
            // The goal is fixed when the wave starts. SafeAreaStep can move the marker to the next
            // safe area during the last frames of this wave, and a goal read anew each frame would
            // pull the circle towards it too early.
            run.goal = safe ? safe->position() : circle->position();
            run.active = true;
            Emit("circle_wave",
                 {{"wave", n}, {"phase", "start"}, {"centre", Json(circle->position())}, {"scale", scale.x}});
        }
        // The step is clamped so that the scale lands exactly on the target, and the last step
        // puts the centre on the safe area the wave heads for.
        float step = dt * speed;
        // With scale 5.03, target 5 and a step of 0.05, the wave lands and the step is cut to
        // 0.03.
        const bool lands = scale.x - step <= target;
        if (lands) step = scale.x - target;
        engine::Vector3 pos =
            engine::Vector3::MoveTowards(circle->position(), run.goal, dt * WaveMoveSpeed(n));
        if (lands) pos = run.goal;
        circle->SetPosition(pos);
        // BombingZone uses this as the greatest distance at which a bomb point still counts.
        paraDistance = CircleRadius();
        // The marker's first child is switched on here by the first wave, and only if it is still
        // inactive.
        if (n == 1)
            if (engine::Transform* safe = SafeAreaMarker(); safe && safe->childCount() > 0)
                if (engine::Transform* marker = safe->GetChild(0);
                    marker && !marker->gameObject().activeSelf())
                    marker->gameObject().SetActive(true);
        // The old x is kept to compare the other axes with. An axis equal to it is set to the
        // target itself, which avoids a rounding remainder, and an axis that differs takes the
        // same step and keeps its offset: with a step of 0.03, a y of 1 becomes 0.97.
        const float old = scale.x;
        scale.x = lands ? target : scale.x - step;
        scale.y = lands && scale.y == old ? target : scale.y - step;
        scale.z = lands && scale.z == old ? target : scale.z - step;
        circle->SetLocalScale(scale);
        if (lands) {
            run.active = false;
            Emit("circle_wave", {{"wave", n}, {"phase", "end"}, {"centre", Json(pos)}, {"scale", scale.x}});
        }
    }
    return shrank;
}

// Turns the per-frame shrinking state into a single start and a single end. poisonTextOn remembers
// that the start was handled, so the notice appears once per shrink and not on every frame.
void SrealControlSyem::ShrinkWarning(bool shrinking) {
    const float dt = engine::Time::deltaTime();
    engine::GameObject* alarm = poisonAlarm.Get();
    engine::AudioSource* sound = poisonAudio.Get();
    if (shrinking && !poisonTextOn) {
        if (alarm && !alarm->activeSelf()) {
            alarm->SetActive(true);
            if (sound) {
                sound->volume = std::max(0.0f, sound->volume - 0.01f);
                if (!sound->isPlaying()) sound->Play();
            }
        }
        if (GameOnThePadPanel* hud = Hud()) hud->SetPoisonTextOn();
        poisonTextOn = true;
    } else if (!shrinking) {
        // The wave timer advances only here, so the time spent shrinking does not count towards
        // the wait.
        SinceLoadSceneTimer += dt;
        if (alarm && alarm->activeSelf()) {
            // Restored before the alarm is hidden, since the fade below has lowered it and the
            // next alarm has to start loud again.
            if (sound) sound->volume = 1.0f;
            alarm->SetActive(false);
        }
        poisonTextOn = false;
    }
    // Fades the sound for as long as the alarm is shown and stops at zero.
    if (alarm && alarm->activeSelf() && sound)
        sound->volume = std::max(0.0f, sound->volume - SoundSpeed * dt);
}

// --- Plane and jump --------------------------------------------------------------------------------------

void SrealControlSyem::FlyPlane() {
    // planeSeen_ stays true after the plane has gone. That tells a plane that has left from one
    // that has not arrived yet, and keeps InitPlane to one call.
    if (!plane && !planeSeen_)
        if (Plane* carried = Plane::Instance().Get()) plane = &carried->gameObject();
    if (plane && !planeSeen_) {
        // The plane carried over from the waiting room (or made by the scene) starts its run.
        planeSeen_ = true;
        InitPlane();
    }
    engine::GameObject* flying = plane.Get();
    if (!flying) {
        // Its copy of the plane is gone with the player still aboard: out at the last jump point.
        if (planeSeen_ && !isLeave && !jumped_ && RoomInRoom()) {
            engine::LogInfo("SrealControlSyem: the plane is gone with the player aboard; jumping");
            GiveUptm();
        }
        return;
    }
    if (playerPos) {
        // Remembered every frame because playerPos can vanish together with the plane, and
        // GiveUptm then needs a place to jump from.
        lastJumpPoint_ = playerPos->position();
        hasJumpPoint_ = true;
    }
    // Only the master steers and removes the plane. Once the removal has been asked for, the
    // flight is over for this client.
    if (!IsMasterClient() || planeDestroySent_) return;
    Plane* route = Plane::Instance().Get();
    if (!route) return;
    engine::Transform& t = flying->transform();
    const engine::Vector3 goal = route->right;
    const engine::Vector3 pos =
        engine::Vector3::MoveTowards(t.position(), goal, planeFlySpeed * engine::Time::deltaTime());
    t.SetPosition(pos);
    // At the goal the direction is zero and gives no heading, so the last rotation is kept.
    if (goal - pos != engine::Vector3::zero()) t.SetRotation(engine::Quaternion::LookRotation(goal - pos));
    if (pos == goal) {
        // Once, whoever is master when it arrives (a new master flies on from the pose it had).
        planeDestroySent_ = true;
        if (net::NetworkService* service = Service()) service->Destroy(*flying);
    }
}

// Creates the player's character at the jump point and hands the view and the HUD over to it. It
// works once per player; FlyPlane also calls it when the plane disappears with the player still
// aboard.
void SrealControlSyem::GiveUptm() {
    if (jumped_) {
        engine::LogWarning("SrealControlSyem.GiveUptm: the player has already jumped");
        return;
    }
    if (playerPrefabs.empty()) {
        engine::LogError("SrealControlSyem.GiveUptm: no character template");
        return;
    }
    engine::Vector3 at = playerPos ? playerPos->position() : lastJumpPoint_;
    if (!playerPos && !hasJumpPoint_)
        engine::LogWarning("SrealControlSyem.GiveUptm: no jump point; jumping at the origin");
    // Set before the creation, so that FlyPlane does not try again on every frame when the
    // creation fails. isLeave is set only after it succeeds.
    jumped_ = true;
    const std::string path =
        "PlayerPrefab/" + ResourceName(playerPrefabs[static_cast<size_t>(characterIndex)]);
    net::NetworkService* service = Service();
    engine::GameObject* made =
        service ? service->Instantiate(path, at, engine::Quaternion::identity()) : nullptr;
    if (!made) {
        engine::LogError("SrealControlSyem.GiveUptm: cannot create the character " + path);
        return;
    }
    if (PlayerCamera* camera = PlayerCamera::Instance().Get()) camera->gameObject().SetActive(false);
    // Points the fog, the minimap and the map marker at the new character.
    FollowWith(&made->transform());
    if (GameOnThePadPanel* hud = Hud()) {
        hud->SetplayerPanelOn();
        hud->SetAimOn();
    }
    isLeave = true;
    isFly = true;
    if (bgmAudio) bgmAudio->Play();
    if (GameOnThePadPanel* hud = Hud()) hud->SetLeaveButtonOff();
    net::RoomClient* room = RoomInRoom();
    Emit("jump", {{"player", room ? room->LocalActor() : 0}, {"pos", Json(at)}});
}

// --- The master's events
// ------------------------------------------------------------------------------------

void SrealControlSyem::ParatrooperSchedule() {
    // Starts a batch each time slightly more than four seconds have been counted with canLeave
    // set. The timer stands still while it is not.
    if (!canLeave) return;
    downTimer += engine::Time::deltaTime();
    if (downTimer > 4.0f) {
        hasDownCreat = true;
        StartRoutine(ParatrooperBatch());
        downTimer = 0.0f;
    }
}

// Starts separate routines, each with its own random delay, so the bodies of one batch do not all
// drop together.
engine::Routine SrealControlSyem::ParatrooperBatch() {
    co_await engine::Wait::NextFrame();
    for (int i = 0; i < kParatroopersPerBatch; ++i) StartRoutine(Paratrooper());
}

engine::Routine SrealControlSyem::Paratrooper() {
    // Whole seconds from 1 to 7; both ends can be drawn, as in the index picks that pass size - 1.
    co_await engine::Wait::Seconds(static_cast<float>(engine::Random::Range(1, 7)));
    // A client that is no longer the master leaves the rest to the new one.
    net::RoomClient* room = RoomInRoom();
    if (!room || !room->IsMasterClient()) co_return;
    // Nothing below waits, so a routine finishes with the index it took here before another one
    // can take the next.
    downPosIndex += 1;
    // Shared with every client, so that a new master goes on from the same index. Past the limit
    // it is no longer sent.
    if (planeCreateAILimit >= downPosIndex)
        RPCSender::CallRPC(photonView.Get(), this, &SrealControlSyem::SetDownPosIndex, RemoteTarget::All,
                           downPosIndex);
    const int players = static_cast<int>(room->Players().size());
    // Keeps paratroopers and players together within the limit. With a limit of 50 and 10 players
    // in the room, index 39 still passes (39 + 10 + 1 = 50) and index 40 does not.
    if (planeCreateAILimit < downPosIndex + players + 1 || downPosIndex < 0) co_return;
    if (NoBots()) co_return;
    if (!playerPos) {
        GiveUpParatrooperPlace(downPosIndex, "the plane has gone");
        co_return;
    }
    if (downPosIndex > static_cast<int>(downMovePos.size()) - 1) {
        GiveUpParatrooperPlace(downPosIndex, "no landing point");
        co_return;
    }
    engine::GameObject* landing = downMovePos[static_cast<size_t>(downPosIndex)].Get();
    if (!landing || downPlayerPrefabs.empty()) {
        GiveUpParatrooperPlace(downPosIndex, landing ? "no paratrooper template" : "no landing point");
        co_return;
    }
    const int c = engine::Random::Range(0, static_cast<int>(downPlayerPrefabs.size()) - 1);
    net::NetworkService* service = Service();
    engine::GameObject* body =
        service ? service->InstantiateRoomObject(
                      "PlayerRandomAniPrefabs/" + ResourceName(downPlayerPrefabs[static_cast<size_t>(c)]),
                      playerPos->position(), engine::Quaternion::identity())
                : nullptr;
    if (!body) {
        engine::LogError("SrealControlSyem: a paratrooper could not be created");
        GiveUpParatrooperPlace(downPosIndex, "its creation failed");
        co_return;
    }
    // The body receives the template number c as its index, while downPosIndex only chooses the
    // landing point.
    SetUpParatrooper(*body, c, landing->transform().position());
    net::NetworkView* view = body->GetComponent<net::NetworkView>();
    Emit("paratrooper", {{"index", downPosIndex}, {"view", view ? view->ViewId() : 0}});
}

// Takes a combatant who will never appear out of the alive count. Otherwise the count could not
// fall to the 1 that EndCheck waits for. With a limit of 50 and 10 players at the start, only
// indexes 0 to 39 lower it, and never below 1.
void SrealControlSyem::GiveUpParatrooperPlace(int index, const char* why) {
    // Only the places the starting count holds: the match size less the players at the start.
    if (index < 0 || index >= planeCreateAILimit - roomPlayerCount) return;
    engine::LogInfo("SrealControlSyem: no paratrooper for landing index " + std::to_string(index) + " (" +
                    why + "); its place leaves the alive count");
    AliveCount(std::max(1.0f, aliveCount - 1.0f));
    SendAliveCount();
}

// Does not depend on canBomb or the bomb timers, so the panel is closed even when BombingZone is
// not running.
void SrealControlSyem::BombCloseCheck() {
    if (bombCreatCount >= bombCount && bombCanvas && bombCanvas->activeSelf())
        RPCSender::CallRPC(photonView.Get(), this, &SrealControlSyem::BombClear, RemoteTarget::All);
}

// Works in two stages on bombTimer: after 230 seconds it picks a zone and announces it to
// everyone, and after 240 seconds it drops bombs at random intervals until bombCount is reached.
void SrealControlSyem::BombingZone() {
    if (!canBomb) return;
    if (!bombPos.empty() && bombTimer > 230.0f && !bombReady && aliveCount > 9.0f) {
        engine::Vector3 centre = engine::Vector3::zero();
        GameControlReceiver* relay = GameControlReceiver::_instance().Get();
        const int index = relay ? relay->duQuanIndex() : randomDuQuan;
        if (index >= 0 && static_cast<size_t>(index) < duQuanPos.size() &&
            duQuanPos[static_cast<size_t>(index)])
            centre = duQuanPos[static_cast<size_t>(index)]->position();
        // Runs backwards because erasing an entry shifts those after it, which have already been
        // visited. Points out of reach are dropped for good, and empty entries are skipped.
        for (size_t i = bombPos.size(); i-- > 0;) {
            engine::Transform* point = bombPos[i].Get();
            if (!point) continue;
            if (engine::Vector3::Distance(point->position(), centre) <= paraDistance)
                useBombPos.push_back(point);
            else
                bombPos.erase(bombPos.begin() + static_cast<std::ptrdiff_t>(i));
        }
        if (!useBombPos.empty()) {
            bombIndex = engine::Random::Range(0, static_cast<int>(useBombPos.size()) - 1);
            const engine::Vector3 point = useBombPos[static_cast<size_t>(bombIndex)]->position();
            RPCSender::CallRPC(photonView.Get(), this, &SrealControlSyem::SetBombUIOn, RemoteTarget::All,
                               bombIndex, point);
            // Set only when a point was found; otherwise the search is repeated on the next frame.
            bombReady = true;
        }
    }
    if (!bombPos.empty() && bombTimer > 240.0f) {
        bombCreatTime = engine::Random::Range(0.5f, 1.5f);
        if (engine::Time::time() > bombTime) {
            bombTime = engine::Time::time() + bombCreatTime;
            if (aliveCount > 9.0f && hasBombZonePoint_) {
                // Scatters the bomb over a square around the zone point. From (100, 0, 50), an x
                // of -30 and a z of 120 give (70, 0, 170).
                const int x = engine::Random::Range(-200, 200);
                const int z = engine::Random::Range(-200, 200);
                // Counted by the receiver on every client, this one included.
                RPCSender::CallRPC(
                    photonView.Get(), this, &SrealControlSyem::CreateBomb, RemoteTarget::All,
                    bombZonePoint_ + engine::Vector3{static_cast<float>(x), 0.0f, static_cast<float>(z)});
            } else {
                // Ticks without a bomb count as well, so the zone still comes to its end when few
                // combatants are left.
                bombCreatCount += 1;  // a silent tick
            }
            if (bombCreatCount >= bombCount)
                RPCSender::CallRPC(photonView.Get(), this, &SrealControlSyem::BombClear, RemoteTarget::All);
        }
    }
}

// Kills a random bot when reportTimer passes a drawn threshold and more than 15 are alive.
// isReport asks for a new threshold of 10 to 29 seconds, so it is drawn once per wait.
void SrealControlSyem::RandomBotKill() {
    if (isReport) {
        temp = static_cast<float>(engine::Random::Range(10, 29));
        isReport = false;
    }
    if (temp < reportTimer && aliveCount > 15.0f) {
        if (DeathPenalty()) {
            SendAliveCount();
        } else {
            // No bot listed: wait another while instead of asking every frame.
            reportTimer = 0.0f;
            isReport = true;
        }
    }
}

// Counts the bots first and then walks to the drawn one, so each has the same chance and other
// entries use up no turn. With three bots and a pick of 1, the first lowers the pick to 0 and the
// second is hit. Returns false when there is no bot.
bool SrealControlSyem::DeathPenalty() {
    int bots = 0;
    for (auto& entry : playerObjList)
        if (entry && entry->GetComponent<AIMotor>()) ++bots;
    if (bots == 0) return false;
    int pick = engine::Random::Range(0, bots - 1);
    for (auto& entry : playerObjList) {
        AIMotor* motor = entry ? entry->GetComponent<AIMotor>() : nullptr;
        if (!motor || pick-- > 0) continue;
        DamagePackage package;
        package.Position = entry->transform().position();
        package.Damage = 1000000;
        if (NameLibrarySystem* names = NameLibrarySystem::Instance())
            package.ID = names->GetNameBySystemLanguage();
        engine::LogInfo("DeathPenalty");
        HitBot(*motor, package);
        return true;
    }
    return false;
}

// Every 180 seconds of gameTimer, picks an unused landing point within the safe area's radius of
// the first circle's centre and drops a crate above it.
void SrealControlSyem::Airdrop() {
    if (gameTimer <= 180.0f) return;
    engine::Vector3 centre = engine::Vector3::zero();
    GameControlReceiver* relay = GameControlReceiver::_instance().Get();
    const int index = relay ? relay->duQuanIndex() : randomDuQuan;
    if (index >= 0 && static_cast<size_t>(index) < duQuanPos.size() && duQuanPos[static_cast<size_t>(index)])
        centre = duQuanPos[static_cast<size_t>(index)]->position();
    // Without a SafeArea this is 0, and only a point exactly on the centre passes.
    const float reach = SafeAreaRadius();
    for (size_t i = paradropPos.size(); i-- > 0;) {
        engine::Transform* point = paradropPos[i].Get();
        if (!point) continue;
        if (engine::Vector3::Distance(point->position(), centre) <= reach)
            useParadropPos.push_back(point);
        else
            paradropPos.erase(paradropPos.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (!useParadropPos.empty()) {
        engine::Transform* chosen = useParadropPos[static_cast<size_t>(engine::Random::Range(
                                                       0, static_cast<int>(useParadropPos.size()) - 1))]
                                        .Get();
        const engine::Vector3 at = chosen->position() + engine::Vector3{0.0f, kAirdropHeight, 0.0f};
        net::NetworkService* service = Service();
        engine::GameObject* crate =
            service && !paradropPre.empty()
                ? service->InstantiateRoomObject("GameProps/Paradrop/" + ResourceName(paradropPre), at,
                                                 engine::Quaternion::identity())
                : nullptr;
        if (crate) {
            SetAirdropLanding(*crate, chosen);
            net::NetworkView* view = crate->GetComponent<net::NetworkView>();
            Emit("airdrop", {{"view", view ? view->ViewId() : 0}, {"point", Json(chosen->position())}});
        } else {
            engine::LogError("SrealControlSyem: the airdrop could not be created");
        }
        // The notice shows when the crate starts, on every client (AirdropStarted).
        paradropPos.erase(
            std::remove(paradropPos.begin(), paradropPos.end(), engine::Ref<engine::Transform>(chosen)),
            paradropPos.end());
        // Emptied so that the next airdrop chooses only from points that pass its own distance
        // test.
        useParadropPos.clear();
    }
    // Restarts even when no point was in reach, so the next attempt comes a full interval later
    // and not on the next frame.
    gameTimer = 0.0f;
}

// Brings a client's own airdrop state in line when a crate starts: the interval restarts and the
// used point leaves the list, so this client would not choose it again as master. The point is
// found by undoing the starting height: a crate at y 212 belongs to a point at y 12.
void SrealControlSyem::AirdropStarted(engine::GameObject& crate, engine::Ref<engine::Transform>& moveTo) {
    gameTimer = 0.0f;
    const engine::Vector3 landing =
        crate.transform().position() - engine::Vector3{0.0f, kAirdropHeight, 0.0f};
    for (size_t i = 0; i < paradropPos.size(); ++i) {
        engine::Transform* point = paradropPos[i].Get();
        if (!point || engine::Vector3::Distance(point->position(), landing) > kAirdropMatch) continue;
        // A landing point that is already set is kept.
        if (!moveTo) moveTo = point;
        paradropPos.erase(paradropPos.begin() + static_cast<std::ptrdiff_t>(i));
        break;
    }
    if (GameOnThePadPanel* hud = Hud()) hud->SetParadropTextOn();
}

// Holds on every frame while the count stays at 1; StartEndRoutine ignores the repeats.
void SrealControlSyem::EndCheck() {
    if (aliveCount == 1.0f) StartEndRoutine("master");
}

// The flag is never cleared here, so the end routine starts once whichever caller comes first. The
// argument only goes into the log.
void SrealControlSyem::StartEndRoutine(const char* by) {
    if (endRoutineStarted_) return;
    endRoutineStarted_ = true;
    engine::LogInfo(std::string("SrealControlSyem: one combatant left; the end routine starts (") + by + ")");
    StartRoutine(EndRoutine());
}

engine::Routine SrealControlSyem::EndRoutine() {
    co_await engine::Wait::Seconds(2.0f);
    // A character that died or went has had (or will have) its own end through its death.
    CharacterControl* character = playingCharacter.Get();
    if (!character || !CharacterAlive(*character)) co_return;
    if (GameOnThePadPanel* hud = Hud()) hud->SetDeathpanel();
    OpenEndPanel();
}

}  // namespace game
