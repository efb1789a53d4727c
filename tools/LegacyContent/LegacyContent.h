#pragma once
// LegacyContent: writes the legacy content overlay (content/legacy/) from the base content and a
// short list of differences, so the overlay never drifts from the island: regenerate after the
// island or a shadowed template changes (cmake --build <dir> --target legacy_content); the tools
// test regenerates into a temporary folder and compares byte for byte.
//
// The overlay is a content root put in front of the base one (`battle --legacy`): each file in
// it shadows the base file of the same resource path. It holds
// - scenes/MainScene and scenes/MainScene_Offline: the base scenes with the match controller's
//   playerPrefabs naming the legacy templates, and offline the safe-zone trigger
//   DuQuanTriggerOffline on the poison circle;
// - templates/PlayerPrefab/Legacy0..3 (online) and LegacyOffline0: the legacy player;
// - templates/PlayerParts/LegacyParachute: the parachute it shows during the descent;
// - animators/Legacy: its animator controller;
// - shadowed loot: the weapon models carry legacy ids (Pistol 1, Rifle 2, SMG 3, remmington 4,
//   Sniper 5, HeavySniper 6, RPG 8, and the Axe 9, a "MeleeWeapon"), and the items the tags
//   "Weapon", "MeleeWeapon", "Medical", "Armour", "Heart" on layer 8 with a small solid box
//   (the pick-up ray meets no trigger);
// - shadowed opponents: the heads of bots and offline enemies tagged "EnemyHead";
// - the bomb blast with BombBoomOffline.
// Every other entry another area adds (the tanks) goes through AddDifference/AddFile in its own
// file, called from Run with one line.
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace tools {

struct LegacyContentOptions {
    std::string contentDir;  // the base content folder (read)
    std::string outDir;      // the overlay folder (written); default contentDir/legacy
};

class LegacyContent {
  public:
    explicit LegacyContent(LegacyContentOptions options);

    // One difference from a base file: the object at `objectPath` (names from the root,
    // "/"-separated; for a scene the first part names a top-level object by name or template)
    // gets `header` merged into it and, when `component` is set, that component's fields merged
    // (the component added when missing).
    struct Difference {
        std::string file;        // relative to the content folder: "scenes/MainScene.json"
        std::string objectPath;  // "" for a template's root object
        nlohmann::json header = nlohmann::json::object();
        std::string component;
        nlohmann::json fields = nlohmann::json::object();
    };
    void AddDifference(Difference d) { differences_.push_back(std::move(d)); }
    // A file the overlay holds outright (relative path, JSON contents).
    void AddFile(std::string path, nlohmann::json contents);

    bool Run(std::string* error);
    // The files written, relative to the overlay folder, in order.
    const std::vector<std::string>& Files() const { return files_; }

  private:
    // The legacy player's entries (LegacyEntries.cpp).
    bool AddLegacyEntries(std::string* error);
    bool Write(const std::string& rel, const nlohmann::json& root, std::string* error);

    LegacyContentOptions options_;
    std::vector<Difference> differences_;
    std::vector<std::pair<std::string, nlohmann::json>> outright_;
    std::vector<std::string> files_;
};

}  // namespace tools
