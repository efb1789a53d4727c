/*
 * Runs the offline match in two scenes: a waiting room that counts down while the match scene
 * preloads, and the match itself. Start chooses the role by the active scene's name, and Update
 * then runs either the countdown or the match frame. In the match, the alive count drives almost
 * everything: it selects the circle stages, which set the poison damage and the radius used to
 * pick bomb and airdrop points, and it limits the kill reports and triggers the end. The plane
 * carries the player until Jump creates the character, by button or at the route's end.
 */
#include "game/flow/match/SingledModeContraled.h"

#include <algorithm>

#include "engine/core/base/Log.h"
#include "engine/core/base/NumberText.h"
#include "engine/core/base/Random.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/core/runtime/Time.h"
#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "game/character/CharacterControl.h"
#include "game/character/PlayerCamera.h"
#include "game/character/camera/MiniMapCamera.h"
#include "game/character/camera/PlayerConvas.h"
#include "game/flow/circle/DuQuanPos.h"
#include "game/flow/circle/DuQuanTrigger.h"
#include "game/flow/circle/WuXiaoControl.h"
#include "game/flow/loot/Paradrop.h"
#include "game/flow/profile/AudioClipManager.h"
#include "game/flow/profile/NameLibrarySystem.h"
#include "game/flow/profile/PrefKeys.h"
#include "game/flow/startup/SendToAndroid.h"
#include "game/opponents/enemies/DownCreatOffline.h"
#include "game/opponents/enemies/Enemy.h"
#include "game/opponents/enemies/EnemyCreatTriggerOffline.h"
#include "game/ui/hud/GameOnThePadPanel.h"

namespace game {

namespace {

// Can be null, so callers test the result each time instead of keeping it.
GameOnThePadPanel* Hud() {
    return GameOnThePadPanel::Instance().Get();
}

// A uniformly drawn index of a non-empty list.
template <class T>
size_t RandomIndex(const std::vector<T>& items) {
    // Both bounds are inclusive: three items draw from 0 to 2. An empty list would give an upper
    // bound of -1, so callers check for that first.
    return static_cast<size_t>(engine::Random::Range(0, static_cast<int>(items.size()) - 1));
}

// Positions go into trace events as a plain array, so (1, 2, 3) is written as [1, 2, 3].
nlohmann::json Json(engine::Vector3 v) {
    return nlohmann::json::array({v.x, v.y, v.z});
}

// The name the new character shows in its own events: the stored player name, or without one
// the template's. Its start (next frame) takes the same one; the object's own name is the
// template's and changes at that start, so it would not match.
std::string ShownPlayerName(engine::GameObject* character) {
    CharacterControl* control = character ? character->GetComponent<CharacterControl>() : nullptr;
    // Without a CharacterControl the object's own name has to do, and a null character gives an
    // empty name, so the jump event can be written even when creation failed.
    if (!control) return character ? character->name() : std::string();
    if (engine::PlayerPrefs::HasKey(PrefKeys::PlayerName))
        return engine::PlayerPrefs::GetString(PrefKeys::PlayerName, "");
    return control->playerName;
}

void PlayClick() {
    if (AudioClipManager* bank = AudioClipManager::Instance().Get()) bank->PlayClick();
}

}  // namespace

// Each row holds aliveAtMost, scaleAbove, damage and paraDistance. A row acts while the alive
// count is at or below the first number and the circle's scale is above the second. With 45 alive
// at scale 1.3 only the second row acts: the first needs a scale above 1.5 and the third at most
// 40 alive.
const SingledModeContraled::CircleStage SingledModeContraled::Stages[StageCount] = {
    {80, 1.5f, 1, 1200}, {50, 1.1f, 1, 800}, {40, 0.9f, 1, 700},
    {30, 0.7f, 1, 600},  {20, 0.5f, 2, 500}, {9, 0.2f, 4, 150},
};

SingledModeContraled::SingledModeContraled() {
    // Offline the zone identifier starts at 0; the match start replaces it with the chosen
    // centre's spawn zone.
    triggerID = 0.0f;
}

// --- Creation and start --------------------------------------------------------------------------

void SingledModeContraled::Awake() {
    // Done in Awake so that the plane already stands at its start point when UpdatePlane first
    // moves it from its current position towards the route's end.
    ChoosePlaneRoute();
    Instance() = this;
    isLeave = false;
    isFly = false;
    bgmAudio = GetComponent<engine::AudioSource>();
    HidePoisonAlarm();
}

// An empty list or a missing point leaves that end of the route at the value it had. The plane is
// placed at left in either case.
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
    // Comes first because it clears isWait, which decides below whether the waiting room starts
    // and which scene the host is told about.
    if (engine::Context::Current().ActiveScene().name == MatchSceneName) StartMatchScene();

    RecordStartState();
    planeAudio = plane ? plane->GetComponent<engine::AudioSource>() : nullptr;
    // The pause and continue buttons only raise these events; the sound sources are switched by
    // the two handlers subscribed here.
    pauseEvent.Subscribe(*this, [this] { PauseGame(); });
    goOnEvent.Subscribe(*this, [this] { GoOnGame(); });

    if (isWait) StartWaitingRoom();

    SendToAndroid& host = SendToAndroid::Instance();
    host.SendToAndroidWithItemInfo(isWait ? host.OptionScene : host.GameScene);
    if (GameOnThePadPanel* hud = Hud()) {
        hud->SetAliveText(engine::FormatFloat(aliveCount));
        hud->SetKillText("0");
    }
    WireButtons();
}

void SingledModeContraled::WireButtons() {
    GameOnThePadPanel* hud = Hud();
    if (!hud) return;
    // The listeners capture a Ref and resolve it on each click, so a button that outlives this
    // controller finds null and does nothing.
    engine::Ref<SingledModeContraled> self = this;
    // A null button is skipped, so a HUD that lacks one of them still gets the others wired.
    auto wire = [&](engine::Button* button, void (SingledModeContraled::*method)()) {
        if (button)
            button->onClick.AddListener([self, method] {
                if (SingledModeContraled* c = self.Get()) (c->*method)();
            });
    };
    // Paths are relative to the HUD's own transform. A missing child or one without a Button gives
    // null, which wire accepts.
    auto find = [&](const char* path) -> engine::Button* {
        engine::Transform* t = hud->transform().Find(path);
        return t ? t->gameObject().GetComponent<engine::Button>() : nullptr;
    };
    wire(hud->leaveButton.Get(), &SingledModeContraled::GiwedUpeds);
    wire(hud->BtnMissionCompleted.Get(), &SingledModeContraled::GsingelVCidasl);
    wire(find("DeathPanel/BackToLobby"), &SingledModeContraled::MeduiseShowed);
    wire(find("DeathPanel/PlayAgain"), &SingledModeContraled::AgainDoGamed);
    wire(find("PauseButton"), &SingledModeContraled::SidnSupedseut);
    wire(find("PausePanel/Continue"), &SingledModeContraled::Readkeiutb);
    wire(find("PausePanel/LeaveMatch"), &SingledModeContraled::GoDoMaiend);
    // The small and the big map share one handler, which works out from the current state whether
    // to open or close.
    wire(find("MiniMap"), &SingledModeContraled::MaoopOnChangedbtm);
    wire(find("BigMap"), &SingledModeContraled::MaoopOnChangedbtm);
}

// Prepares the match scene before its first frame: turns the waiting state off, hides the map and
// bomb canvases, and draws the circle centre that the stages, bombing and airdrops later measure
// from.
void SingledModeContraled::StartMatchScene() {
    isWait = false;
    if (playerConvas) playerConvas->SetActive(false);
    if (bombCanvas) bombCanvas->SetActive(false);
    if (GameOnThePadPanel* hud = Hud()) hud->SetWaitTimeOff();
    // The circle's one centre for the whole match; it never moves.
    if (!duQuanPos.empty()) randomDuQuan = static_cast<int>(RandomIndex(duQuanPos));
    // The final zone: the offline spawn zone of the chosen centre's area.
    if (!duQuanPos.empty() && duQuanPos[static_cast<size_t>(randomDuQuan)]) {
        // The zone is found through the DuQuanPos component on the centre's object. If that or its
        // spawn zone is missing, triggerID keeps its earlier value and only a warning is logged.
        DuQuanPos* centre =
            duQuanPos[static_cast<size_t>(randomDuQuan)]->gameObject().GetComponent<DuQuanPos>();
        if (centre && centre->enemyCreatTriggerOffline)
            triggerID = static_cast<float>(centre->enemyCreatTriggerOffline->triggerID);
        else
            engine::LogWarning("SingledModeContraled: the chosen circle centre has no offline spawn zone");
    }
    // Looked up once and kept, since the frame code moves and scales it. Those places test for
    // null, so a scene without the object still runs.
    safeArea_ = engine::Context::Current().Find("SafeArea");
    // Only reports the shortage here; DropParatrooper checks its own landing point before each
    // drop.
    if (downMovePos.size() < static_cast<size_t>(LandingPoints))
        engine::LogError("SingledModeContraled: the scene has " + std::to_string(downMovePos.size()) +
                         " paratrooper landing points, " + std::to_string(LandingPoints) +
                         " needed; the paratroopers without one are skipped");
    if (duQuan) duQuan->SetActive(false);  // shown once the match has begun
    // The music stays off during the flight and starts again in Jump.
    if (bgmAudio) bgmAudio->Stop();
}

void SingledModeContraled::StartWaitingRoom() {
    // The method is looked up by its name, so this text must match the one in
    // RegisterSingledModeContraled.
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

// Uses the first character template, the same one Jump uses, at a random point of the list where
// CreatEnemy later places the enemies. If a template or point is missing, the room goes on without
// a character.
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

// If the load cannot start, operation stays null. UpdateWaitingRoom tests for that, so the room
// then keeps waiting and never switches.
void SingledModeContraled::StartPreload() {
    operation = engine::Context::Current().LoadSceneAsync(MatchSceneName);
    if (!operation) {
        engine::LogError(std::string("SingledModeContraled: cannot preload ") + MatchSceneName);
        return;
    }
    // Holds the loaded scene back, otherwise it could replace the waiting room before the
    // countdown is over. AllowActivation releases it.
    operation->allowSceneActivation = false;
}

// --- Frame ---------------------------------------------------------------------------------------

void SingledModeContraled::Update() {
    if (isWait)
        UpdateWaitingRoom();
    else
        UpdateMatch();
}

// Counts in whole steps, at most one a frame: a frame of 2.5 seconds still takes only one second
// off the countdown.
void SingledModeContraled::UpdateWaitingRoom() {
    waitTimer += engine::Time::deltaTime();
    if (waitTimer >= 1.0f) {
        waitSeconds -= 1.0f;
        waitTimer = 0.0f;  // the excess is dropped
    }
    // A preload that never reaches 0.9 keeps the room waiting.
    if (waitSeconds < 1.0f && operation && operation->progress() == 0.9f) AllowActivation();
    // Zero is still shown as a time, and the loading text appears one step later, once the value
    // is negative. The scene may switch before that if the preload is ready.
    if (GameOnThePadPanel* hud = Hud())
        hud->SetWaitTimeCount(waitSeconds < 0.0f ? std::string("LOADING...") : settimefarmat(waitSeconds));
}

void SingledModeContraled::AllowActivation() {
    // UpdateWaitingRoom calls this every frame once its condition holds. The second test lets only
    // the first call through, so the switch is traced once.
    if (!operation || operation->allowSceneActivation) return;
    operation->allowSceneActivation = true;
    engine::Context::Current().Trace().Emit(
        "match_switch", {{"scene", MatchSceneName}, {"by", "offline"}, {"waitSeconds", waitSeconds}});
}

// Runs the match systems in a fixed order. The timers advance first because bombing, kill reports
// and airdrops compare them later in the same frame.
void SingledModeContraled::UpdateMatch() {
    const float dt = engine::Time::deltaTime();
    UpdateBegunTimers(dt);
    UpdateSafeAreaMarker();
    // The inner call runs first, so the alarm reacts to the circle stages of this very frame.
    UpdatePoisonAlarm(UpdateCircleStages(dt), dt);
    UpdatePlane(dt);
    UpdateParatroopers(dt);
    if (canBomb) UpdateBombing();
    UpdateKillReports();
    UpdateAirdrop();
    CheckEnd();
    if (engine::Input::GetKeyDown(engine::KeyCode::K)) AliveCount(aliveCount - 5.0f);
}

// The x axis stands for the whole scale, since the stages take the same step off all three axes.
// Without a circle the result is 0.
float SingledModeContraled::CircleScale() const {
    return duQuan ? duQuan->transform().localScale().x : 0.0f;
}

// Falls back from the chosen centre to the circle's own position, and to the origin if there is no
// circle either, so callers always get a usable point.
engine::Vector3 SingledModeContraled::CircleCentre() const {
    if (randomDuQuan >= 0 && static_cast<size_t>(randomDuQuan) < duQuanPos.size())
        if (engine::Transform* centre = duQuanPos[static_cast<size_t>(randomDuQuan)].Get())
            return centre->position();
    return duQuan ? duQuan->transform().position() : engine::Vector3{};
}

void SingledModeContraled::UpdateBegunTimers(float dt) {
    // Until the match has begun the three timers stand still, so no kill report, bomb zone or
    // airdrop can become due, and the circle stays hidden.
    if (!isBegin) return;
    gameTimer += dt;
    reportTimer += dt;
    bombTimer += dt;
    const engine::Vector3 centre = CircleCentre();
    // Written only when they differ: a moved transform is synced into the physics world.
    if (duQuan) {
        if (!duQuan->activeSelf()) duQuan->SetActive(true);
        if (duQuan->transform().position() != centre) duQuan->transform().SetPosition(centre);
    }
    if (safeArea_ && safeArea_->transform().position() != centre) safeArea_->transform().SetPosition(centre);
}

// Shows the size at which the circle will stop for the current alive count. With 35 alive at scale
// 1.3 the rows for 9, 20 and 30 match and the last of them gives 0.9, which is also where the
// third stage stops shrinking. The row values therefore have to stay in step with Stages.
void SingledModeContraled::UpdateSafeAreaMarker() {
    if (!safeArea_) return;
    const float scale = CircleScale();
    // Later rows overwrite earlier ones.
    engine::Vector3 marker = safeArea_->transform().localScale();
    // At a scale of 0.2 or less neither this nor a row applies, so the marker keeps its last size.
    if (scale > 0.2f) marker = {0.2f, 0.2f, 0.4f};
    const float rows[][2] = {{9, 0.5f}, {20, 0.7f}, {30, 0.9f}, {40, 1.1f}, {50, 1.5f}};
    for (const auto& row : rows)
        if (aliveCount > row[0] && scale > row[1]) marker = {row[1], row[1], row[1]};
    if (safeArea_->transform().localScale() != marker) safeArea_->transform().SetLocalScale(marker);
}

// Several stages can act in one frame, and each takes its own step off the scale. With 45 alive at
// scale 1.6 the first two both act, so the circle shrinks at double speed until it reaches 1.5.
// Damage and paraDistance come from the last acting stage, here 1 and 800. Returns whether any
// stage acted.
bool SingledModeContraled::UpdateCircleStages(float dt) {
    int mask = 0;
    for (int i = 0; i < StageCount; ++i) {
        const CircleStage& stage = Stages[i];
        // The scale is read again before each stage: an earlier stage's share counts.
        if (!duQuan || aliveCount > stage.aliveAtMost || CircleScale() <= stage.scaleAbove) continue;
        // One bit for each stage, compared below with the previous frame's set.
        mask |= 1 << i;
        poisonDamage_ = stage.damage;
        if (DuQuanTrigger* circle = DuQuanTrigger::Instance().Get()) circle->damage = stage.damage;
        paraDistance = stage.paraDistance;
        if (i == StageCount - 1) canBomb = false;  // for good
        const float step = StageShrinkPerSecond * dt;
        engine::Vector3 s = duQuan->transform().localScale();
        duQuan->transform().SetLocalScale({s.x - step, s.y - step, s.z - step});
    }
    // Traced only when the set of acting stages changes, not on every frame of shrinking. Stages
    // are numbered from 1 there, so a mask of 3 is written as [1, 2].
    if (mask != stageMask_) {
        stageMask_ = mask;
        nlohmann::json stages = nlohmann::json::array();
        for (int i = 0; i < StageCount; ++i)
            if (mask & (1 << i)) stages.push_back(i + 1);
        engine::Context::Current().Trace().Emit("circle_stage", {{"stages", stages},
                                                                 {"alive", aliveCount},
                                                                 {"scale", CircleScale()},
                                                                 {"damage", poisonDamage_},
                                                                 {"paraDistance", paraDistance}});
    }
    return mask != 0;
}

void SingledModeContraled::UpdatePoisonAlarm(bool shrinking, float dt) {
    engine::AudioSource* alarm = poisonAudio.Get();
    if (shrinking) {
        // poisonTextOn works as a latch: the alarm and the HUD text are switched on in the first
        // shrinking frame only, and the latch is released when the circle rests.
        if (!poisonTextOn) {
            if (poisonAlarm && !poisonAlarm->activeSelf()) poisonAlarm->SetActive(true);
            if (alarm) alarm->volume -= 0.01f;
            if (GameOnThePadPanel* hud = Hud()) hud->SetPoisonTextOn();
            poisonTextOn = true;
        }
    } else {
        if (poisonAlarm && poisonAlarm->activeSelf()) {
            // Full volume is restored before the alarm is hidden, because the fade below has
            // lowered it and the next shrinking phase should start loud.
            if (alarm) alarm->volume = 1.0f;
            poisonAlarm->SetActive(false);
        }
        poisonTextOn = false;
    }
    // While the alarm is shown its volume falls steadily by SoundSpeed per second and is held at 0
    // instead of going negative.
    if (alarm && poisonAlarm && poisonAlarm->activeSelf())
        alarm->volume = std::max(0.0f, alarm->volume - SoundSpeed * dt);
}

void SingledModeContraled::UpdatePlane(float dt) {
    // A destroyed plane may still be reachable for a while, so the pending state is tested too;
    // otherwise its arrival would be handled twice.
    if (!plane || plane->IsDestroyPending()) return;
    engine::Transform& t = plane->transform();
    // MoveTowards does not overshoot and ends exactly on the target, which is why the plain
    // comparison below can detect the arrival.
    t.SetPosition(engine::Vector3::MoveTowards(t.position(), right, planeFlySpeed * dt));
    if (t.position() != right) {
        // Turned only while still under way, since at the end point there is no direction left to
        // look in.
        t.LookAt(right);
        return;
    }
    // At its end point: a player still aboard jumps first, from the jump point under the plane.
    if (!isLeave) Jump("route_end");
    engine::Context::Current().Destroy(plane.Get());
}

// Once canLeave is set, starts four drops each time more than five seconds have gathered.
void SingledModeContraled::UpdateParatroopers(float dt) {
    if (!canLeave) return;
    downTimer += dt;
    if (downTimer <= 5.0f) return;
    downTimer = 0.0f;
    hasDownCreat = true;
    for (int i = 0; i < 4; ++i) StartRoutine(DropParatrooper(), "DropParatrooper");
}

engine::Routine SingledModeContraled::DropParatrooper() {
    // Each of the four routines draws its own delay, so a group comes down scattered and can
    // overlap with the next one.
    co_await engine::Wait::Seconds(static_cast<float>(engine::Random::Range(1, 7)));
    // Counted after the wait, so points are handed out in the order the delays end. There is no
    // further wait below, so two routines cannot take the same number.
    ++downPosIndex;
    if (!playerPos || downPosIndex > LandingPoints - 1) co_return;
    // Landing points are used from the back of the list: a downPosIndex of 1 gives LandingPoints -
    // 2, and LandingPoints - 1 gives 0. Beyond that nobody else is dropped.
    const int landPoint = LandingPoints - 1 - downPosIndex;
    // The number is already spent at this point, so a missing landing point costs one paratrooper
    // and the next drop tries the following point.
    if (downPlayerPrefabs.empty() || static_cast<size_t>(landPoint) >= downMovePos.size() ||
        !downMovePos[static_cast<size_t>(landPoint)]) {
        engine::LogWarning("SingledModeContraled: no paratrooper template or no landing point " +
                           std::to_string(landPoint) + "; no paratrooper");
        co_return;
    }
    const int index = engine::Random::Range(0, static_cast<int>(downPlayerPrefabs.size()) - 1);
    engine::GameObject* body = engine::Context::Current().Instantiate(
        downPlayerPrefabs[static_cast<size_t>(index)], playerPos->position(), engine::Quaternion::identity());
    DownCreatOffline* down = body ? body->GetComponent<DownCreatOffline>() : nullptr;
    if (!down) {
        engine::LogWarning("SingledModeContraled: paratrooper template " +
                           downPlayerPrefabs[static_cast<size_t>(index)].path + " has no DownCreatOffline");
        co_return;
    }
    down->SetEnabled(true);
    // The component learns which template it came from and which point it was given, and steers to
    // that point through moveTo.
    down->index = index;
    down->landPoint = landPoint;
    down->moveTo = &downMovePos[static_cast<size_t>(landPoint)]->transform();
    engine::Context::Current().Trace().Emit(
        "paratrooper_drop", {{"mode", "offline"}, {"index", index}, {"landPoint", landPoint}});
}

// Sorts by distance to the circle's centre: points nearer than paraDistance are added to nearOnes
// and stay in points, while the others are erased from points for good. With a paraDistance of
// 800, a point at 799 stays and one at exactly 800 goes. nearOnes is not emptied here, so callers
// must clear it between uses.
void SingledModeContraled::SplitByDistance(std::vector<engine::Ref<engine::Transform>>& points,
                                           std::vector<engine::Ref<engine::Transform>>& nearOnes) const {
    const engine::Vector3 centre = CircleCentre();
    // Walks backwards so that erasing an entry does not shift the ones still to be visited.
    for (size_t i = points.size(); i-- > 0;) {
        engine::Transform* point = points[i].Get();
        if (point && engine::Vector3::Distance(point->position(), centre) < paraDistance)
            nearOnes.push_back(point);
        else
            points.erase(points.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// One zone passes through three phases: after 230 seconds a point is chosen and announced, after
// 240 seconds the bombs start, and after bombCount ticks ClearBombZone resets everything for the
// next round.
void SingledModeContraled::UpdateBombing() {
    // bombReady keeps the choice from being made again in every frame until the zone is cleared.
    if (bombTimer > 230.0f && !bombReady) {
        SplitByDistance(bombPos, useBombPos);
        hasBombIndex = !useBombPos.empty();
        if (hasBombIndex) {
            bombIndex = static_cast<int>(RandomIndex(useBombPos));
            engine::Vector3 point = useBombPos[static_cast<size_t>(bombIndex)]->position();
            if (GameOnThePadPanel* hud = Hud()) hud->SetBombTextOn();
            if (bombCanvas) {
                bombCanvas->transform().SetPosition(point);
                bombCanvas->SetActive(true);
            }
            engine::Context::Current().Trace().Emit(
                "bomb_zone", {{"mode", "offline"}, {"phase", "announce"}, {"point", Json(point)}});
        }
        // A zone without a point is silent, but it is chosen: its ticks run and it clears.
        bombReady = true;
    }
    if (bombTimer <= 240.0f) return;
    // Drawn every frame, but only the value of a frame in which a tick is due sets the next gap,
    // so ticks come 0.5 to 1.5 seconds apart.
    bombCreatTime = engine::Random::Range(0.5f, 1.5f);
    const float now = engine::Time::time();
    if (now > bombTime) {
        bombTime = now + bombCreatTime;
        if (hasBombIndex && static_cast<size_t>(bombIndex) < useBombPos.size() &&
            useBombPos[static_cast<size_t>(bombIndex)] && !bombPre.empty()) {
            engine::Vector3 at = useBombPos[static_cast<size_t>(bombIndex)]->position();
            // Scatters each bomb up to 200 units either way on x and z around the announced point;
            // the height stays the same.
            at.x += static_cast<float>(engine::Random::Range(-200, 200));
            at.z += static_cast<float>(engine::Random::Range(-200, 200));
            engine::Context::Current().Instantiate(bombPre, at, engine::Quaternion::identity());
        }
        // Ticks count even when no bomb could be created, so the zone still comes to an end.
        ++bombCreatCount;
    }
    if (bombCreatCount >= bombCount) ClearBombZone();
}

void SingledModeContraled::ClearBombZone() {
    if (bombCanvas) bombCanvas->SetActive(false);
    // Only the candidates of this round are dropped. bombPos keeps its remaining points, and the
    // next zone filters them again with the radius valid by then.
    useBombPos.clear();
    bombTimer = 0.0f;
    bombCreatCount = 0;
    hasBombIndex = false;
    bombReady = false;
    engine::Context::Current().Trace().Emit("bomb_zone", {{"mode", "offline"}, {"phase", "clear"}});
}

// Invents kills between unseen combatants so that the alive count falls without real fights. After
// each report a new gap of 10 to 29 seconds is drawn, once, guarded by isReport.
void SingledModeContraled::UpdateKillReports() {
    if (isReport) {
        temp = static_cast<float>(engine::Random::Range(10, 29));
        isReport = false;
    }
    // Stops at 9 alive, and also when the count is no higher than the number of listed enemies:
    // with 40 alive and 40 listed nothing is reported, with 39 listed one is, and the count
    // becomes 39. The timer runs on meanwhile, so a blocked report comes as soon as the condition
    // allows it.
    if (reportTimer <= temp || aliveCount <= 9.0f || aliveCount <= static_cast<float>(enemyList.size()))
        return;
    std::string killer, victim;
    if (NameLibrarySystem* names = NameLibrarySystem::Instance()) {
        killer = names->GetNameBySystemLanguage();
        victim = names->GetNameBySystemLanguage();
    }
    if (GameOnThePadPanel* hud = Hud()) hud->SetKillReport(killer, victim, 0);
    AliveCount(aliveCount - 1.0f);
    reportTimer = 0.0f;
    isReport = true;
    engine::Context::Current().Trace().Emit("invented_kill",
                                            {{"killer", killer}, {"victim", victim}, {"alive", aliveCount}});
}

// Tries one airdrop after every 180 seconds of match time. The timer restarts even if no point was
// near enough, so a failed try waits for the next full interval.
void SingledModeContraled::UpdateAirdrop() {
    if (gameTimer <= 180.0f) return;
    SplitByDistance(paradropPos, useParadropPos);
    if (!useParadropPos.empty()) {
        engine::Transform* point = useParadropPos[RandomIndex(useParadropPos)].Get();
        const engine::Vector3 at = point->position();
        if (!paradropPre.empty()) {
            // The crate appears 200 units above the point and is given the point itself as its
            // target.
            engine::GameObject* crate = engine::Context::Current().Instantiate(
                paradropPre, at + engine::Vector3{0, 200, 0}, engine::Quaternion::identity());
            if (Paradrop* drop = crate ? crate->GetComponent<Paradrop>() : nullptr) drop->moveTo = point;
        } else {
            engine::LogWarning("SingledModeContraled: no airdrop template; no crate");
        }
        if (GameOnThePadPanel* hud = Hud()) hud->SetParadropTextOn();
        // Takes the used point out of the source list so that no later crate comes down there.
        // Clearing the candidates makes the next split start empty.
        std::erase_if(paradropPos, [point](const auto& p) { return p.Get() == point; });
        useParadropPos.clear();
        engine::Context::Current().Trace().Emit("airdrop", {{"mode", "offline"}, {"point", Json(at)}});
    }
    gameTimer = 0.0f;
}

void SingledModeContraled::CheckEnd() {
    // The exact comparison suits a count that is changed in whole steps. The flag matters because
    // the condition stays true in the following frames, which would start the routine again.
    if (endRoutineStarted_ || aliveCount != 1.0f) return;
    CharacterControl* player = playingCharacter.Get();
    // The end is started here only for a living player; without a character, or with no health
    // left, nothing happens.
    if (!player || player->health <= 0.0f) return;
    endRoutineStarted_ = true;
    engine::Context::Current().Trace().Emit("end_routine", {{"alive", aliveCount}});
    StartRoutine(EndRoutine(), "EndRoutine");
}

engine::Routine SingledModeContraled::EndRoutine() {
    co_await engine::Wait::Seconds(2.0f);
    if (GameOnThePadPanel* hud = Hud()) hud->SetDeathpanel();
    // The player is looked up again because the character may have gone during the two-second
    // wait.
    if (CharacterControl* player = playingCharacter.Get()) player->EndPanelOffline();
}

// --- The jump --------------------------------------------------------------------------------------

void SingledModeContraled::GiwedUpeds() {
    Jump("button");
}

// Moves the player from the plane to a new character. Both the leave button and the end of the
// route come here, and jumped_ lets only one of them succeed; by is just the reason written to the
// trace.
void SingledModeContraled::Jump(const char* by) {
    if (jumped_) {
        engine::LogWarning(std::string("SingledModeContraled: the player has jumped already; jump by ") + by +
                           " ignored");
        return;
    }
    // Checked before jumped_ is set, so a call that fails here does not use up the jump.
    if (playerPrefabs.empty() || playerPrefabs.front().empty()) {
        engine::LogError("SingledModeContraled: no character template; no jump");
        return;
    }
    jumped_ = true;
    engine::Context& ctx = engine::Context::Current();
    engine::Vector3 at = playerPos ? playerPos->position() : right;
    if (!playerPos)
        engine::LogWarning("SingledModeContraled: no jump point; the character starts at the route's end");
    engine::GameObject* character =
        ctx.Instantiate(playerPrefabs.front(), at, engine::Quaternion::identity());
    // The scene's own camera is switched off, and the fog, minimap and map marker are pointed at
    // the new character below.
    if (PlayerCamera* sceneCamera = PlayerCamera::Instance().Get())
        sceneCamera->gameObject().SetActive(false);
    if (character) {
        engine::Transform* t = &character->transform();
        if (WuXiaoControl* fog = WuXiaoControl::Instance().Get()) fog->targetMove = t;
        if (MiniMapCamera* minimap = MiniMapCamera::Instance().Get()) minimap->SetTarget(t);
        if (PlayerConvas* marker = PlayerConvas::Instance().Get()) marker->SetTarget(t);
    }
    if (GameOnThePadPanel* hud = Hud()) hud->SetplayerPanelOn();
    // Tells UpdatePlane that nobody is aboard, so the plane's arrival does not ask for another
    // jump.
    isLeave = true;
    isFly = true;
    if (bgmAudio) bgmAudio->Play();
    if (GameOnThePadPanel* hud = Hud()) hud->SetLeaveButtonOff();
    // Freeing unused assets is a no-op here: content is shared read-only data.
    ctx.Trace().Emit(
        "jump", {{"mode", "offline"}, {"player", ShownPlayerName(character)}, {"pos", Json(at)}, {"by", by}});
}

// --- Enemies ---------------------------------------------------------------------------------------

engine::GameObject* SingledModeContraled::OnGetEnemy(engine::Vector3 Pos, engine::Quaternion Rota) {
    // Reuses dead enemies first, oldest first. Entries that are gone or about to be destroyed are
    // thrown away on the way, and a new enemy is created only when the list has run out.
    while (!dieEnemyList.empty()) {
        engine::GameObject* reused = dieEnemyList.front().Get();
        dieEnemyList.erase(dieEnemyList.begin());
        if (!reused || reused->IsDestroyPending()) continue;
        reused->SetActive(true);
        reused->transform().SetPositionAndRotation(Pos, Rota);
        return reused;
    }
    if (enemyPrefabs.empty()) {
        engine::LogError("SingledModeContraled: no enemy templates; no enemy");
        return nullptr;
    }
    const engine::Template& chosen = enemyPrefabs[RandomIndex(enemyPrefabs)];
    // An empty template gives null, as does an empty template list, so callers must be ready to
    // get no enemy.
    if (chosen.empty()) return nullptr;
    return engine::Context::Current().Instantiate(chosen, Pos, Rota);
}

// --- Rewards and buttons ------------------------------------------------------------------------------

void SingledModeContraled::SinedVideoDoubledok(std::string) {
    // Guards against a repeated callback, which would double the reward again. The first one turns
    // 150 into 300; the amount reaches the stored totals only through SaveMatchResult.
    if (videoDoubled_) {
        engine::LogWarning("SingledModeContraled: the reward was doubled already; video callback ignored");
        return;
    }
    videoDoubled_ = true;
    getMoney *= 2.0f;
    if (GameOnThePadPanel* hud = Hud()) {
        hud->JiangLi("+" + engine::FormatFloat(getMoney));
        if (hud->BtnMissionCompleted) hud->BtnMissionCompleted->gameObject().SetActive(false);
    }
}

// Adds this match's results to the stored totals. With 500 stored and 120 earned the money becomes
// 620.
void SingledModeContraled::SaveMatchResult() {
    using engine::PlayerPrefs;
    PlayerPrefs::SetFloat(PrefKeys::Money, PlayerPrefs::GetFloat(PrefKeys::Money, 0.0f) + getMoney);
    PlayerPrefs::SetFloat(PrefKeys::AllSource, PlayerPrefs::GetFloat(PrefKeys::AllSource, 0.0f) + getMoney);
    if (isFirst)
        PlayerPrefs::SetFloat(PrefKeys::FirstCount, PlayerPrefs::GetFloat(PrefKeys::FirstCount, 0.0f) + 1);
    PlayerPrefs::SetFloat(PrefKeys::KillSource,
                          PlayerPrefs::GetFloat(PrefKeys::KillSource, 0.0f) + killSource);
    // The amounts are zeroed once they are stored, so a second call adds nothing more.
    getMoney = 0.0f;
    isFirst = false;
    killSource = 0.0f;
}

void SingledModeContraled::MeduiseShowed() {
    // Saved before the scene change, while this controller still holds the results.
    SaveMatchResult();
    engine::Context::Current().LoadScene("BeginScene");
}

void SingledModeContraled::AgainDoGamed() {
    PlayClick();
    SaveMatchResult();
    engine::Context::Current().LoadScene("LoadingScene");
}

// Leaves from the pause panel without calling SaveMatchResult, so nothing earned in this match is
// added to the stored totals.
void SingledModeContraled::GoDoMaiend() {
    PlayClick();
    // The pause set the time scale to 0; without this the next scene would begin with time
    // standing still.
    engine::Time::SetTimeScale(1.0f);
    engine::Context::Current().LoadScene("BeginScene");
}

void SingledModeContraled::SidnSupedseut() {
    PlayClick();
    // With the scale at 0 the frame's delta time is 0 too, so the timers, the plane and the
    // shrinking circle all stand still although Update keeps running.
    engine::Time::SetTimeScale(0.0f);
    pauseEvent.Raise();
    isPause = true;
    if (GameOnThePadPanel* hud = Hud()) hud->SetPausePanelOn();
}

// Mirrors SidnSupedseut: time runs again, the event switches the sound sources back on, and the
// panel closes.
void SingledModeContraled::Readkeiutb() {
    PlayClick();
    engine::Time::SetTimeScale(1.0f);
    goOnEvent.Raise();
    isPause = false;
    if (GameOnThePadPanel* hud = Hud()) hud->SetPausePanelOff();
}

// Only sends the request to the host. The reward is doubled later, when the host calls
// SinedVideoDoubledok.
void SingledModeContraled::GsingelVCidasl() {
    SendToAndroid& host = SendToAndroid::Instance();
    host.SendToAndroidWithItemInfo(host.DoubleCoinBtn);
}

void SingledModeContraled::MaoopOnChangedbtm() {
    // The canvas itself is the state: it is active exactly while the big map is open, because the
    // two methods below switch it together with the map.
    if (playerConvas && playerConvas->activeSelf())
        BigedMaepShoved();
    else
        SigMipShowOn();
}

// Closes the big map: the map camera returns to the narrow view of 800 and the canvas that marks
// the map as open is hidden.
void SingledModeContraled::BigedMaepShoved() {
    PlayClick();
    if (MiniMapCamera* minimap = MiniMapCamera::Instance().Get()) minimap->isBigMap = false;
    if (mapCamera) mapCamera->orthographicSize = 800.0f;
    if (playerConvas) playerConvas->SetActive(false);
    if (GameOnThePadPanel* hud = Hud()) hud->SetBigMapOff();
}

void SingledModeContraled::SigMipShowOn() {
    PlayClick();
    if (MiniMapCamera* minimap = MiniMapCamera::Instance().Get()) minimap->isBigMap = true;
    if (mapCamera) {
        // A fixed pose looking straight down, paired with the wide view of 3000 for the big map.
        mapCamera->transform().SetPositionAndRotation({-2053, 2727, 2916},
                                                      engine::Quaternion::Euler(90, -90, 0));
        mapCamera->orthographicSize = 3000.0f;
    }
    if (GameOnThePadPanel* hud = Hud()) hud->SetBigMapOn();
    if (playerConvas) playerConvas->SetActive(true);
}

// --- Waiting room ----------------------------------------------------------------------------------

void SingledModeContraled::CreatEnemy() {
    if (enemyPrefabs.empty()) {
        engine::LogError("SingledModeContraled: no enemy templates for the waiting room");
        return;
    }
    engine::Context& ctx = engine::Context::Current();
    // Tries to place one enemy at each point, with a template drawn separately for each. A missing
    // point or empty template skips that point only.
    for (const auto& point : waitEnemyCreatPos) {
        const engine::Template& chosen = enemyPrefabs[RandomIndex(enemyPrefabs)];
        if (!point || chosen.empty()) continue;
        if (engine::GameObject* enemy =
                ctx.Instantiate(chosen, point->position(), engine::Quaternion::identity()))
            Enemy::TraceSpawn(*enemy, -1, false, false);
    }
}

// --- Pause ---------------------------------------------------------------------------------------

void SingledModeContraled::PauseGame() {
    // Sources that do not exist are skipped. bgmAudio is not in this list, so these handlers leave
    // it alone.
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
    // Bound to HUD buttons by name.
    reg.Method<&S::GiwedUpeds>("GiwedUpeds");
    reg.Method<&S::MeduiseShowed>("MeduiseShowed");
    reg.Method<&S::AgainDoGamed>("AgainDoGamed");
    reg.Method<&S::GoDoMaiend>("GoDoMaiend");
    reg.Method<&S::SidnSupedseut>("SidnSupedseut");
    reg.Method<&S::Readkeiutb>("Readkeiutb");
    reg.Method<&S::GsingelVCidasl>("GsingelVCidasl");
    reg.Method<&S::MaoopOnChangedbtm>("MaoopOnChangedbtm");
    reg.Method<&S::BigedMaepShoved>("BigedMaepShoved");
    reg.Method<&S::SigMipShowOn>("SigMipShowOn");
    // The host application calls it by name when the rewarded video has finished.
    reg.HostCallback<&S::SinedVideoDoubledok>("SinedVideoDoubledok");
}

}  // namespace game
