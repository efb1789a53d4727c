// The tanks' and the prototype enemy's entries of the overlay: the templates Tank/Tank (online)
// and Tank/TankOffline, EnemyPrototype/Enemy, a tank on each of the island's tank spots in both
// legacy match scenes (online with a scene network view of a fixed id), and three prototype
// enemies beside the first tank spots in the offline scene.
#include <filesystem>
#include <fstream>
#include <vector>

#include "tools/LegacyContent/LegacyContent.h"

namespace tools {

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

// Shared by the tank's root and its turret child; the other children carry no layer entry.
constexpr int kTankLayer = 13;
// Spot i of the island gets id 301 + i, so the first three tanks have 301, 302 and 303. Reordering
// the spots in the island file therefore moves the ids to other tanks.
constexpr int kFirstTankViewId = 301;    // scene views: below the first actor's range
constexpr int kPrototypes = 3;           // prototype enemies, beside the first tank spots
// The trigger is 11.4 m wide and so reaches 5.7 m east of the spot, which leaves 6.3 m between its
// edge and the enemy's position.
constexpr double kPrototypeOffset = 12;  // metres east of the spot, clear of the boarding trigger

// Hull 6 m long; the boarding trigger reaches 4 m beyond it on every side.
json TankTemplate(bool online) {
    // Both variants share hull, trigger and tuning values. They differ in the network view, the
    // control type, the bullet and two extra keys, so a change to the common part reaches both
    // templates.
    json components = json::array();
    if (online) components.push_back({{"type", "NetworkView"}});
    components.push_back({{"type", "Rigidbody"},
                          {"mass", 20000},
                          {"drag", 0.5},
                          {"angularDrag", 2},
                          {"constraints", 126},
                          {"centerOfMass", {0, 0.8, 0}}});
    // Centred at height 1 and 2 m high, the hull box spans 0 to 2, so the tank's origin lies at
    // its underside.
    components.push_back({{"type", "BoxCollider"}, {"center", {0, 1, 0}}, {"size", {3.4, 2, 6}}});
    components.push_back({{"type", "AudioSource"},
                          {"clip", "BikeEngineLoop"},
                          {"loop", true},
                          {"playOnAwake", false},
                          {"spatialBlend", 1}});
    // The values PlayerPos and CameraLookPos repeat names of children built below; rename both
    // sides together.
    json tank{{"type", online ? "TankControl" : "TankControlOffline"},
              {"tankMaxHp", 100},
              {"carSpeed", 8},
              {"tankFireTime", 3},
              {"tankFireDistance", 500},
              {"tankBullet", online ? "Weapons/Blast" : "Weapons/BlastOffline"},
              {"playerPos", "PlayerPos"},
              {"cameraLookPos", "CameraLookPos"}};
    // The SitPos child is built for both variants, but only the online control refers to it.
    if (online) {
        tank["playerSitPos"] = "SitPos";
        tank["BombObj"] = "CarPrefabs/VehicleExplosion";
    }
    components.push_back(std::move(tank));
    // The trigger size is the hull plus 4 m on both sides: 3.4 + 8 = 11.4 across and 6 + 8 = 14
    // along. PlayerPos, 3.5 m to the side, is outside the hull (1.7) but still inside the trigger
    // (5.7). In these brace lists, pairs led by a string become an object, so the extra brace
    // level round a lone component is what keeps "components" an array.
    json children = json::array(
        {{{"name", "Turret"},
          {"position", {0, 2, 0}},
          {"layer", kTankLayer},
          {"components", {{{"type", "BoxCollider"}, {"center", {0, 0.4, 1}}, {"size", {2, 0.8, 4}}}}}},
         {{"name", "BoardTrigger"},
          {"components",
           {{{"type", "BoxCollider"},
             {"isTrigger", true},
             {"center", {0, 1.5, 0}},
             {"size", {11.4, 4, 14}}}}}},
         {{"name", "SitPos"}, {"position", {0, 1.2, 0}}},
         {{"name", "PlayerPos"}, {"position", {-3.5, 0.5, 0}}},
         {{"name", "CameraLookPos"}, {"position", {0, 3.5, 0}}}});
    return {{"object",
             {{"name", online ? "Tank" : "TankOffline"},
              {"tag", "Tank"},
              {"layer", kTankLayer},
              {"components", std::move(components)},
              {"children", std::move(children)}}}};
}

// Only the offline scene places this template, so it has no network view and no second variant.
json PrototypeTemplate() {
    return {{"object",
             {{"name", "EnemyPrototype"},
              {"components",
               {{{"type", "Animator"}, {"controller", "EnemyPrototype"}},
                {{"type", "EnemyController"},
                 {"maxHp", 100},
                 {"wanderRadius", 15},
                 {"alertRadius", 40},
                 {"defendRadius", 25},
                 {"chaseRadius", 60},
                 {"attackRange", 10},
                 {"walkSpeed", 1.5},
                 {"runSpeed", 4},
                 {"turnSpeed", 0.1},
                 {"actRestTme", 3}},
                {{"type", "EnemyBehaviorState"}}}}}}};
}

// The island's tank spots, in order.
bool TankSpots(const std::string& contentDir, std::vector<json>& spots, std::string* error) {
    // The spots come from the base content's island, so the tanks follow when it is edited.
    const fs::path path = fs::path(contentDir) / "templates/Island/Island.json";
    std::ifstream in(path, std::ios::binary);
    // Parsing runs without exceptions: broken JSON yields a discarded value and a file that does
    // not open yields null. The next test catches both.
    json island = in ? json::parse(in, nullptr, false) : json();
    if (island.is_discarded() || !island.is_object()) {
        *error = path.string() + ": cannot read the island";
        return false;
    }
    // Accepts an island wrapped in "object", as the templates here are, as well as a bare one.
    const json& root = island.contains("object") ? island["object"] : island;
    for (const json& group : root.value("children", json::array()))
        if (group.value("name", std::string()) == "TankPos")
            for (const json& spot : group.value("children", json::array())) spots.push_back(spot["position"]);
    // An island without spots is an error, so a renamed TankPos group cannot quietly produce
    // scenes without tanks.
    if (spots.empty()) {
        *error = path.string() + ": no tank spots (TankPos)";
        return false;
    }
    return true;
}

}  // namespace

// The spots are read before anything is added, so a failure here leaves no tank entries behind.
bool LegacyContent::AddTankEntries(std::string* error) {
    std::vector<json> spots;
    if (!TankSpots(options_.contentDir, spots, error)) return false;
    AddFile("templates/Tank/Tank.json", TankTemplate(true));
    AddFile("templates/Tank/TankOffline.json", TankTemplate(false));
    AddFile("templates/EnemyPrototype/Enemy.json", PrototypeTemplate());
    for (size_t i = 0; i < spots.size(); ++i) {
        // The template's own network view has no id, because all tanks share that template; each
        // placement supplies its own.
        AddSceneObject("scenes/MainScene.json",
                       {{"template", "Tank/Tank"},
                        {"position", spots[i]},
                        {"components", {{{"type", "NetworkView"}, {"viewID", kFirstTankViewId + int(i)}}}}});
        AddSceneObject("scenes/MainScene_Offline.json",
                       {{"template", "Tank/TankOffline"}, {"position", spots[i]}});
    }
    // With fewer than three spots there are only as many enemies as spots.
    for (size_t i = 0; i < spots.size() && i < size_t(kPrototypes); ++i) {
        // Works on a copy and shifts only x: a spot at x = 40 puts its enemy at x = 52 with y and
        // z unchanged.
        json at = spots[i];
        at[0] = at[0].get<double>() + kPrototypeOffset;
        AddSceneObject("scenes/MainScene_Offline.json",
                       {{"template", "EnemyPrototype/Enemy"}, {"position", at}});
    }
    return true;
}

}  // namespace tools
