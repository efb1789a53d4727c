// The legacy player's entries of the overlay: its templates, animator, scene variants and the
// shadowed loot, opponents and bomb blast.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tools/LegacyContent/LegacyContent.h"

namespace tools {

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

constexpr int kPlayerLayer = 9;
constexpr int kItemLayer = 8;
// One count drives the template files, their names in the online scene's playerPrefabs and the
// body materials "Character0" to "Character3". Raising it needs a further material of that
// pattern.
constexpr int kOnlineSkins = 4;

// Legacy weapon ids of the loot models; the entry of `weapons` at an id is the model in hand.
struct LegacyWeapon {
    // Has to match both a child of the character's body and a file under
    // templates/GameProps/Weapons, so the spelling must follow those names.
    const char* model;
    // Used directly as an index into the controller's weapon list, so it must stay below
    // kWeaponSlots and be unique.
    int id;
};
constexpr LegacyWeapon kWeapons[] = {{"Pistol", 1}, {"Rifle", 2},       {"SMG", 3}, {"remmington", 4},
                                     {"Sniper", 5}, {"HeavySniper", 6}, {"RPG", 8}, {"Axe", 9}};
constexpr int kWeaponSlots = 10;  // ids 0-9; 0 and 7 hold no model

// Leaves out "loop" and "events" when they are false or empty, which keeps the written file short.
json Clip(const char* name, double length, bool loop, json events = json::array()) {
    json c = {{"name", name}, {"length", length}};
    if (loop) c["loop"] = true;
    if (!events.empty()) c["events"] = std::move(events);
    return c;
}

// The time is a share of the clip's length, not seconds: LegacyJump is 0.8 long and has an event
// at 0.9, which as a share falls at 0.72.
json Event(double time, const char* function) {
    return {{"time", time}, {"function", function}};
}

// The threshold is written only for modes that compare a number. "if" and "ifNot" test a bool, so
// Condition("Jump", "if") holds just the parameter and the mode.
json Condition(const char* parameter, const char* mode, double threshold = 0) {
    json c = {{"parameter", parameter}, {"mode", mode}};
    if (std::string(mode) != "if" && std::string(mode) != "ifNot") c["threshold"] = threshold;
    return c;
}

// Base layer: locomotion, the running and standing jumps (their four events) and the death;
// weapon layer: the shot, the melee swing and a reload that plays to its end once entered.
json Animator() {
    // WeaponType_int starts at -1, so the melee condition, which asks for 10, cannot hold until a
    // weapon type has been set.
    json parameters = json::array({{{"name", "Speed"}, {"type", "float"}},
                                   {{"name", "IsGround"}, {"type", "bool"}, {"default", true}},
                                   {{"name", "Jump"}, {"type", "bool"}},
                                   {{"name", "Death"}, {"type", "bool"}},
                                   {{"name", "WeaponType_int"}, {"type", "int"}, {"default", -1}},
                                   {{"name", "Shoot_b"}, {"type", "bool"}},
                                   {{"name", "FullAuto_b"}, {"type", "bool"}},
                                   {{"name", "Reload_b"}, {"type", "bool"}}});
    // The closing events of the jumps, shot, swing and reload sit between 0.9 and 0.98, ahead of
    // the exit time 1 at which their states are left. Moving one to the very end would put it
    // level with the exit.
    json clips = json::array(
        {Clip("LegacyIdle", 2.0, true),
         Clip("LegacyRun", 0.7, true, {Event(0.25, "StepAudio"), Event(0.75, "StepAudio")}),
         Clip("LegacyJump", 0.8, false,
              {Event(0.0, "SetJumpOn"), Event(0.05, "JumpAudio"), Event(0.9, "SetJumpDown")}),
         Clip("LegacyStandJump", 0.8, false,
              {Event(0.0, "SetStandJumpOn"), Event(0.05, "JumpAudio"), Event(0.9, "SetStandJumpDown")}),
         Clip("LegacyDeath", 1.0, false, {Event(0.0, "DeathAudio")}), Clip("LegacyEmpty", 1.0, true),
         Clip("LegacyShoot", 0.2, false, {Event(0.0, "ShootAudio"), Event(0.95, "SetSingleShoot")}),
         Clip("LegacyMelee", 0.5, false,
              {Event(0.1, "MeleeAudio"), Event(0.5, "MeleeAttackAni"), Event(0.95, "SetSingleShoot")}),
         Clip("LegacyReload", 2.0, false, {Event(0.1, "ReloadAudio"), Event(0.98, "ReloadAniEvent")})});
    // A jump picks its state by Speed: 0.6 leads to RunJump, 0 to StandJump. Both return to
    // Locomotion at the end of their clip without a further condition. Dead can be entered from
    // any state and has no transition out, so the death pose stays.
    json base = {
        {"name", "Base"},
        {"defaultState", "Locomotion"},
        {"states",
         json::array(
             {{{"name", "Locomotion"},
               {"blendTree",
                {{"type", "1D"},
                 {"parameter", "Speed"},
                 {"children", json::array({{{"clip", "LegacyIdle"}, {"threshold", 0}},
                                           {{"clip", "LegacyRun"}, {"threshold", 1}}})}}},
               {"transitions",
                json::array(
                    {{{"to", "RunJump"},
                      {"conditions",
                       json::array({Condition("Jump", "if"), Condition("Speed", "greater", 0.1)})},
                      {"duration", 0.05}},
                     {{"to", "StandJump"},
                      {"conditions", json::array({Condition("Jump", "if"), Condition("Speed", "less", 0.1)})},
                      {"duration", 0.05}}})}},
              {{"name", "RunJump"},
               {"clip", "LegacyJump"},
               {"transitions",
                json::array({{{"to", "Locomotion"}, {"hasExitTime", true}, {"exitTime", 1}}})}},
              {{"name", "StandJump"},
               {"clip", "LegacyStandJump"},
               {"transitions",
                json::array({{{"to", "Locomotion"}, {"hasExitTime", true}, {"exitTime", 1}}})}},
              {{"name", "Dead"}, {"clip", "LegacyDeath"}}})},
        {"anyStateTransitions", json::array({{{"to", "Dead"},
                                              {"conditions", json::array({Condition("Death", "if")})},
                                              {"duration", 0.1}}})}};
    // Shoot_b with WeaponType_int 10 meets the conditions of both Melee and Shoot, so the narrower
    // Melee is listed ahead. Each action is entered only from Empty and returns there by exit time
    // alone, so a shot cannot cut into a reload. Being a layer of its own, it runs alongside the
    // locomotion.
    json weapon = {
        {"name", "Weapon"},
        {"defaultState", "Empty"},
        {"states",
         json::array(
             {{{"name", "Empty"},
               {"clip", "LegacyEmpty"},
               {"transitions",
                json::array({{{"to", "Reload"}, {"conditions", json::array({Condition("Reload_b", "if")})}},
                             {{"to", "Melee"},
                              {"conditions", json::array({Condition("Shoot_b", "if"),
                                                          Condition("WeaponType_int", "equals", 10)})}},
                             {{"to", "Shoot"}, {"conditions", json::array({Condition("Shoot_b", "if")})}}})}},
              {{"name", "Shoot"},
               {"clip", "LegacyShoot"},
               {"transitions", json::array({{{"to", "Empty"}, {"hasExitTime", true}, {"exitTime", 1}}})}},
              {{"name", "Melee"},
               {"clip", "LegacyMelee"},
               {"transitions", json::array({{{"to", "Empty"}, {"hasExitTime", true}, {"exitTime", 1}}})}},
              {{"name", "Reload"},
               {"clip", "LegacyReload"},
               {"transitions", json::array({{{"to", "Empty"}, {"hasExitTime", true}, {"exitTime", 1}}})}}})}};
    return {{"parameters", parameters}, {"clips", clips}, {"layers", json::array({base, weapon})}};
}

// The legacy player's template: the weapon models in hand are the character's own (copied from
// its body, so their effects stay as the weapons issue set them up).
json PlayerTemplate(const std::string& name, bool online, const json& character, int skin) {
    // The controller further down refers to some of these children by name ("hurtPos" and the
    // weapon models), so a rename here has to be made there too.
    json children = json::array();
    children.push_back(
        {{"name", "Body"},
         {"components", json::array({{{"type", "SkinnedMeshRenderer"},
                                      {"materials", json::array({"Character" + std::to_string(skin)})}}})}});
    children.push_back({{"name", "LookPos"}, {"position", {0, 1.6, 0}}});
    // The head has a collider and a tag of its own, apart from the root's "Player". A radius of
    // 0.15 around y 1.65 spans 1.5 to 1.8, ending level with the top of the character controller.
    children.push_back({{"name", "PlayerHead"},
                        {"position", {0, 1.65, 0}},
                        {"tag", "Untagged"},
                        {"layer", kPlayerLayer},
                        {"components", json::array({{{"type", "SphereCollider"}, {"radius", 0.15}}})}});
    children.push_back({{"name", "hurtPos"}, {"position", {0, 1.3, 0}}});
    // Starts with an empty name in each slot, so ids without a model can be told apart below.
    std::vector<std::string> weapons(kWeaponSlots, "");
    for (const LegacyWeapon& w : kWeapons) {
        // `character` must hold object.children, because operator[] on a const value cannot add a
        // missing key.
        for (const json& child : character["object"]["children"])
            if (child.value("name", std::string()) == w.model) {
                // A copy, since the same character serves all the player templates and must stay
                // unchanged.
                json model = child;
                // Each model starts hidden, so that the player does not appear with all the
                // weapons in hand at once.
                model["active"] = false;
                children.push_back(model);
            }
        weapons[static_cast<size_t>(w.id)] = w.model;
    }
    json weaponRefs = json::array();
    // Empty slots become null instead of being left out, so position and id stay equal: null,
    // Pistol, Rifle, SMG, remmington, Sniper, HeavySniper, null, RPG, Axe.
    for (const std::string& w : weapons) weaponRefs.push_back(w.empty() ? json(nullptr) : json(w));
    // Online and offline differ here only in the component type and the rocket's blast template;
    // the other values are shared, so a change to speed, reach or health applies to both.
    // modelIndex is 0 for each skin, as the skin is chosen by the Body material.
    json controller = {{"type", online ? "PlayerMoveControl" : "PlayerMoveControlOffline"},
                       {"modelIndex", 0},
                       {"moveSpeed", 5},
                       {"jumpSpeed", 0.15},
                       {"fallSpeed", 5},
                       {"pickDistance", 9},
                       {"meleeAttackDis", 8.5},
                       {"maxHp", 100},
                       {"parachuteMaterials", json::array({"Parachute0", "Parachute1", "Parachute2",
                                                           "Parachute3", "Parachute4", "Parachute5"})},
                       {"hurtPos", "hurtPos"},
                       {"shootBloodFX", "Weapons/BloodFX"},
                       {"rpgBullet", online ? "Weapons/Blast" : "Weapons/BlastOffline"},
                       {"weapons", weaponRefs},
                       {"parachute", "PlayerParts/LegacyParachute"}};
    json components = json::array();
    // Only the online player is a network object; the offline template gets no NetworkView.
    if (online) components.push_back({{"type", "NetworkView"}, {"observeTransform", true}});
    // The centre is at half the height, so the capsule runs from y 0 to 1.8 and the object's
    // origin lies at the feet.
    components.push_back(
        {{"type", "CharacterController"}, {"radius", 0.4}, {"height", 1.8}, {"center", {0, 0.9, 0}}});
    // Names the controller that AddLegacyEntries queues as animators/Legacy.json.
    components.push_back({{"type", "Animator"}, {"controller", "Legacy"}});
    components.push_back({{"type", "AudioSource"}, {"playOnAwake", false}});
    components.push_back(controller);
    components.push_back({{"type", "PlayerAudioPlay"}});
    return {{"object",
             {{"name", name},
              {"tag", "Player"},
              {"layer", kPlayerLayer},
              {"components", components},
              {"children", children}}}};
}

}  // namespace

// Queues the entries and writes nothing itself; Run applies them afterwards. The one file read
// here is the character's template, and a failure there ends the run with the error set.
bool LegacyContent::AddLegacyEntries(std::string* error) {
    json character;
    {
        const fs::path path = fs::path(options_.contentDir) / "templates/PlayerParts/Character.json";
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        character = json::parse(text.str(), nullptr, false);
        // A file that cannot be opened, is malformed or has no root object ends in the same
        // message. The parse does not throw, so these tests are what catches bad input.
        if (!in || character.is_discarded() || !character.contains("object")) {
            *error = "cannot read " + path.string();
            return false;
        }
    }
    // The match scenes' variants.
    json online = json::array();
    // These names must equal the paths of the templates queued below, without the "templates/"
    // prefix and the ".json" ending.
    for (int i = 0; i < kOnlineSkins; ++i) online.push_back("PlayerPrefab/Legacy" + std::to_string(i));
    // The merge replaces the playerPrefabs array as a whole, so none of the base scene's players
    // remain in the list.
    AddDifference({"scenes/MainScene.json",
                   "GameControl",
                   json::object(),
                   "SrealControlSyem",
                   {{"playerPrefabs", online}}});
    AddDifference({"scenes/MainScene_Offline.json",
                   "GameControl",
                   json::object(),
                   "SingledModeContraled",
                   {{"playerPrefabs", json::array({"PlayerPrefab/LegacyOffline0"})}}});
    // A second difference for the offline scene, applied to the copy that already has the new
    // playerPrefabs. The first part of the path names a top-level object, the second its child.
    AddDifference({"scenes/MainScene_Offline.json",
                   "Circle/DuQuan",
                   json::object(),
                   "DuQuanTriggerOffline",
                   {{"damage", 1}}});
    // The offline bomb blast's hit on the legacy player.
    AddDifference(
        {"templates/GameProps/BombPre/BombBoom.json", "", json::object(), "BombBoomOffline", json::object()});
    // Loot: legacy ids, the tags the pick-up ray tests, and a solid box on layer 8 for it to meet.
    const json pickBox = {{"size", {0.6, 0.3, 0.6}}, {"center", {0, 0.15, 0}}};
    // A difference carries one component, so each model needs two: one for the tag, layer and id,
    // one for the box. Rifle.json, for example, gets the tag "Weapon", layer 8 and weaponID 2.
    for (const LegacyWeapon& w : kWeapons) {
        const std::string file = std::string("templates/GameProps/Weapons/") + w.model + ".json";
        const bool melee = std::string(w.model) == "Axe";
        AddDifference({file,
                       "",
                       {{"tag", melee ? "MeleeWeapon" : "Weapon"}, {"layer", kItemLayer}},
                       "WeaponData",
                       {{"weaponID", w.id}}});
        // With height 0.3 and its centre at 0.15 the box stands on the item's origin, from y 0 to
        // 0.3. A BoxCollider already there gets this size and centre and keeps its other fields.
        AddDifference({file, "", json::object(), "BoxCollider", pickBox});
    }
    // File name on the left, tag on the right: the level is part of the file name only, so Armour1
    // to Armour3 share one tag.
    const std::pair<const char*, const char*> props[] = {
        {"Medical", "Medical"}, {"Armour1", "Armour"}, {"Armour2", "Armour"}, {"Armour3", "Armour"},
        {"Heart1", "Heart"},    {"Heart2", "Heart"},   {"Heart3", "Heart"}};
    for (const auto& [item, tag] : props) {
        const std::string file = std::string("templates/GameProps/Props/") + item + ".json";
        // The empty component name makes Run merge the tag and layer and stop there.
        AddDifference({file, "", {{"tag", tag}, {"layer", kItemLayer}}, "", json::object()});
        AddDifference({file, "", json::object(), "BoxCollider", pickBox});
    }
    // Opponents' heads.
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i);
        // The head is found by path, one level deeper in the online bots than in the offline
        // enemies. Renaming or moving it in a base template makes Run fail with "no object".
        AddDifference({"templates/EnemyPrefabs/Enemy" + n + ".json",
                       "Model/Bip001 Head",
                       {{"tag", "EnemyHead"}},
                       "",
                       json::object()});
        AddDifference({"templates/EnemyOffline/Enemy" + n + ".json",
                       "Head",
                       {{"tag", "EnemyHead"}},
                       "",
                       json::object()});
    }
    // The player, its parachute and its animator.
    for (int i = 0; i < kOnlineSkins; ++i)
        AddFile("templates/PlayerPrefab/Legacy" + std::to_string(i) + ".json",
                PlayerTemplate("Legacy" + std::to_string(i), true, character, i));
    // Uses skin 0 and the offline controller; its name is the single entry given to the offline
    // scene's playerPrefabs above.
    AddFile("templates/PlayerPrefab/LegacyOffline0.json",
            PlayerTemplate("LegacyOffline0", false, character, 0));
    // The player's controller names this template as its "parachute". It starts with Parachute0,
    // the first of the controller's parachuteMaterials, and its root has a position of 3 on the y
    // axis.
    AddFile("templates/PlayerParts/LegacyParachute.json",
            {{"object",
              {{"name", "LegacyParachute"},
               {"position", {0, 3, 0}},
               {"components",
                json::array({{{"type", "MeshFilter"}, {"mesh", "Parachute"}},
                             {{"type", "MeshRenderer"}, {"materials", json::array({"Parachute0"})}}})}}}});
    AddFile("animators/Legacy.json", Animator());
    return true;
}

}  // namespace tools
