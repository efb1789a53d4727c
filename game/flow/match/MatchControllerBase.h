#pragma once
// MatchControllerBase: what the online and the offline match controller have in common.
//
// Both controllers (SrealControlSyem online, SingledModeContraled offline) run a waiting scene
// and a match scene with the same phase flags, events, scene references, templates, timers and
// end-screen reward fields. Those members live here once, with the same names, types and
// defaults in both; each controller adds only its own (the online wave table, live-combatant
// and retired-bot lists and spectating; the offline enemy lists). Other subsystems that only
// read phase flags can therefore work with either controller through this base.
//
// Choices:
// - Template fields (playerPrefabs, enemyPrefabs, paradropPre, ...) are resource paths; a
//   controller rebuilds the path it creates from the template's name (ResourceName), as the
//   scenes name a model and the folder prefix says which variant ("PlayerPrefab/" + name).
// - Fields the scene may not set (the private ones: left, right, lookPos, paraDistance)
//   are protected and not registered as configurable.
// - The alive count is shown through the HUD whenever it is written (AliveCount(float)); the
//   plain field stays public because other subsystems read it.
// - RegisterMatchControllerFields adds the shared configurable fields to either controller's
//   registration, so the two scenes' data read the same way.
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/base/Math.h"
#include "engine/core/objects/Component.h"
#include "engine/core/reflection/FieldCodec.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/core/scenes/Scene.h"
#include "engine/render/Camera.h"
#include "game/shared/Delegates.h"

namespace game {

class CharacterControl;

class MatchControllerBase : public engine::Component {
  public:
    // --- Phase flags (read by every other subsystem) ------------------------------------------
    bool isWait = true;     // in the waiting room; cleared at start in the match scene
    bool canLeave = false;  // the plane is over, or has passed, the drop zone
    bool isLeave = false;   // the local player has left the plane
    bool isFly = false;     // the local character is in the air after the jump
    bool isBegin = false;   // the first character has landed
    bool isPause = false;   // the pause panel is open

    // --- The local player and events -----------------------------------------------------------
    engine::Ref<CharacterControl> playingCharacter;  // set by that character when it starts
    Pause pauseEvent;
    GoOn goOnEvent;
    PlayerParachuteDelegate playerParachuteEvent;

    // --- Scene references ------------------------------------------------------------------------
    engine::Ref<engine::Transform> seaLevel;                     // water surface height
    std::vector<engine::Ref<engine::Transform>> rightWayPoints;  // candidate flight end points
    std::vector<engine::Ref<engine::Transform>> leftWayPoints;   // candidate start points, paired by index
    engine::Ref<engine::GameObject> plane;                       // the plane of this scene
    engine::Ref<engine::GameObject> poisonAlarm;                 // the poison alarm sound, hidden at creation
    engine::Ref<engine::GameObject> bombCanvas;                  // the bombing-zone marker
    engine::Ref<engine::GameObject> playerConvas;                // the minimap's player marker canvas
    engine::Ref<engine::GameObject> duQuan;                      // the poison circle
    engine::Ref<engine::GameObject> enemyCreatTrigger;           // not used
    engine::Ref<engine::Transform> playerPos;                    // the plane's jump point
    engine::Ref<engine::Transform> waitPlayerPos;                // not used
    engine::Ref<engine::Camera> targetCamera;                    // not used
    engine::Ref<engine::Camera> mapCamera;                       // the camera of the minimap and big map
    std::vector<engine::Ref<engine::Transform>> paradropPos;     // candidate airdrop points
    std::vector<engine::Ref<engine::Transform>> useParadropPos;  // working list of airdrop candidates
    std::vector<engine::Ref<engine::Transform>> bombPos;         // candidate bombing-zone points
    std::vector<engine::Ref<engine::Transform>> useBombPos;      // working list of bombing-zone candidates
    std::vector<engine::Ref<engine::Transform>> waitEnemyCreatPos;  // spawn points of the waiting room
    std::vector<engine::Ref<engine::Transform>> duQuanPos;          // candidate centres of the first circle
    std::vector<engine::Ref<engine::GameObject>> downMovePos;       // paratrooper landing points, in order

    // --- Templates -------------------------------------------------------------------------------
    engine::Template paradropPre;                     // airdrop; its name selects the resource
    engine::Template bombPre;                         // bomb, created locally
    std::vector<engine::Template> playerPrefabs;      // character templates by skin index
    std::vector<engine::Template> enemyPrefabs;       // bot templates (names select resources)
    std::vector<engine::Template> enemyDeathPrefabs;  // bot body templates
    std::vector<engine::Template> downPlayerPrefabs;  // paratrooper body templates
    std::vector<engine::Template> WeaponList;         // loot spawner's weapon templates
    std::vector<engine::Template> PropList;           // loot spawner's prop templates

    // --- Tuning (scene data) ---------------------------------------------------------------------
    float SoundSpeed = 0.06f;    // poison alarm fade, volume per second
    float planeFlySpeed = 0.0f;  // plane speed, distance per second
    int bombCount = 0;           // bombs per bombing zone
    float waitSeconds = 30.0f;   // countdown of the waiting room, seconds

    // --- Bombing state -----------------------------------------------------------------------------
    float bombCreatTime = 0.0f;  // the drawn interval to the next bomb, seconds
    int bombCreatCount = 0;      // bomb ticks of the current zone
    float bombTime = 0.0f;       // engine time of the next bomb
    int bombIndex = 0;           // chosen index in useBombPos
    bool hasBombIndex = false;
    bool bombReady = false;  // the current zone has been announced
    bool canBomb = true;     // bombing zones enabled
    float bombTimer = 0.0f;  // seconds since the last bombing zone ended

    // --- Match state -------------------------------------------------------------------------------
    float downTimer = 0.0f;    // paratrooper batch timer
    bool isFirst = false;      // the local character ranked first (set by the end panel)
    float killSource = 0.0f;   // kill count of the finished match (set by the end panel)
    float getMoney = 0.0f;     // coin reward of the finished match (set by the end panel)
    float gameTimer = 0.0f;    // seconds since the last airdrop
    float reportTimer = 0.0f;  // seconds since the last kill report
    int randomDuQuan = 0;      // the first-circle index drawn at match start
    float triggerID = std::numeric_limits<float>::max();  // zone identifier of spawn zones and bot paths
    float aliveCount = 100.0f;                            // combatants alive, as shown in the HUD
    bool isReport = true;                                 // a new random kill-report wait is to be drawn
    int downPosIndex = -1;                                // index of the last used paratrooper landing point
    float waitTimer = 0.0f;                               // the countdown's one-second accumulator
    float temp = 0.0f;                                    // the current random kill-report wait
    int characterIndex = 0;                               // the local skin index (preference "Skin")
    bool hasDownCreat = false;                            // paratroopers have started (recorded only)
    bool poisonTextOn = false;                            // the shrink warning is showing

    // --- Recorded at start ---------------------------------------------------------------------------
    engine::Ref<engine::AudioSource> mainAudio;
    engine::Ref<engine::AudioSource> planeAudio;
    engine::Ref<engine::AudioSource> poisonAudio;
    engine::Ref<engine::AudioSource> bgmAudio;          // the controller's own audio source
    engine::Ref<engine::GameObject> audioManager;       // the object named "AudioManager", if any
    std::shared_ptr<engine::AsyncSceneLoad> operation;  // the held preload of the match scene

    // --- The alive count as a property ----------------------------------------------------------
    float AliveCount() const { return aliveCount; }
    // Stores the count and shows it in the HUD as plain number text ("100", "57").
    void AliveCount(float value);

    // Countdown text: whole minutes, ":", two-digit seconds of int(t) (30 -> "0:30", 65 -> "1:05").
    static std::string settimefarmat(float t);
    // The model name a template stands for: its object's name, else its path's last part.
    static std::string ResourceName(const engine::Template& templ);

  protected:
    engine::Ref<engine::Transform> lookPos;  // the waiting room's camera target; nothing sets it
    engine::Vector3 left;                    // start of the plane's flight
    engine::Vector3 right;                   // end of the plane's flight
    float paraDistance = 2400.0f;            // reach of the bombing-zone and airdrop choices

    // Steps shared by both controllers' starts.
    // Records the sound bank's object and the audio sources; reads the skin index (an index
    // outside playerPrefabs falls back to 0, logged).
    void RecordStartState();
    // Hides the poison alarm (at creation).
    void HidePoisonAlarm();
};

// Adds the shared configurable fields to a controller's registration.
template <class T>
void RegisterMatchControllerFields(engine::ComponentRegistration<T>& reg) {
    using B = MatchControllerBase;
    reg.Field("isWait", &B::isWait)
        .Field("canLeave", &B::canLeave)
        .Field("isLeave", &B::isLeave)
        .Field("isFly", &B::isFly)
        .Field("isBegin", &B::isBegin)
        .Field("isPause", &B::isPause)
        .Field("seaLevel", &B::seaLevel)
        .Field("rightWayPoints", &B::rightWayPoints)
        .Field("leftWayPoints", &B::leftWayPoints)
        .Field("plane", &B::plane)
        .Field("poisonAlarm", &B::poisonAlarm)
        .Field("bombCanvas", &B::bombCanvas)
        .Field("playerConvas", &B::playerConvas)
        .Field("duQuan", &B::duQuan)
        .Field("enemyCreatTrigger", &B::enemyCreatTrigger)
        .Field("playerPos", &B::playerPos)
        .Field("waitPlayerPos", &B::waitPlayerPos)
        .Field("targetCamera", &B::targetCamera)
        .Field("mapCamera", &B::mapCamera)
        .Field("paradropPos", &B::paradropPos)
        .Field("useParadropPos", &B::useParadropPos)
        .Field("bombPos", &B::bombPos)
        .Field("useBombPos", &B::useBombPos)
        .Field("waitEnemyCreatPos", &B::waitEnemyCreatPos)
        .Field("duQuanPos", &B::duQuanPos)
        .Field("downMovePos", &B::downMovePos)
        .Field("paradropPre", &B::paradropPre)
        .Field("bombPre", &B::bombPre)
        .Field("playerPrefabs", &B::playerPrefabs)
        .Field("enemyPrefabs", &B::enemyPrefabs)
        .Field("enemyDeathPrefabs", &B::enemyDeathPrefabs)
        .Field("downPlayerPrefabs", &B::downPlayerPrefabs)
        .Field("WeaponList", &B::WeaponList)
        .Field("PropList", &B::PropList)
        .Field("SoundSpeed", &B::SoundSpeed)
        .Field("planeFlySpeed", &B::planeFlySpeed)
        .Field("bombCount", &B::bombCount)
        .Field("waitSeconds", &B::waitSeconds)
        .Field("canBomb", &B::canBomb)
        .Field("aliveCount", &B::aliveCount)
        .Field("triggerID", &B::triggerID);
}

}  // namespace game
