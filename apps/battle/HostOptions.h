#pragma once
// Command-line options of the game host.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace battle {

struct HostOptions {
    std::string mode = "offline";  // offline | online
    int clients = 1;               // online: simulated clients in this process
    std::string server;            // online: HOST:PORT of a running roomd; empty: in-process rooms
    double dropPercent = 0;        // --drop-percent: with --server, UDP datagrams the client transport loses
    uint64_t seed = 1;
    int frames = 0;         // 0: until the game quits or maxSeconds pass
    double maxSeconds = 0;  // simulated-time guard for runs without --frames; 0: 3600 per match
    bool realtime = false;
    std::string profileDir;   // default: per-user data folder
    std::string keyDir;       // default: per-user key folder
    std::string navCacheDir;  // baked navigation meshes kept between runs; empty: the per-user cache folder
    std::string traceFile;
    std::string mapFile;     // --map: the match's picture, written at the end (MatchMap.h)
    std::string contentDir;  // default: the built-in content folder
    std::string playerName;  // --name: the name the host enters in the lobby
    std::string backend;     // address of a running backendd (ParseBackendAddress); empty: embedded
    std::string backendCa;   // CA certificate (PEM) that an https backend's certificate must chain to
    std::string account;     // scripted account step in the lobby: empty (none) or "guest"
    std::string shop;        // --shop: scripted skin-shop steps in the lobby (ShopScript.h)
    std::string promo;       // --promo: the host application's promotion list (PromoStep.h)
    std::string script;      // --script: the match's input script file (MatchScript.h)
    int matchSize = 100;     // --match-size: online combatants, players and bots (2-100)
    bool noBots = false;     // --no-bots: online, the paratrooper schedule creates nothing
    std::vector<std::string> leaves;  // --leave WHO@S, each as given (MatchSchedule.h)
    bool practice = false;            // --practice: offline, straight into the match with a jump (Practice.h)
    std::string practiceAt;           // --practice-at X,Y,Z: the practice jump point
    std::string loadout;      // --loadout ITEMS: the practice character's items (game/character/Loadout.h)
    double matchSeconds = 0;  // --match-seconds: end the run S s after the match began; 0: off
    bool legacy = false;      // --legacy: the legacy player controllers (content/legacy/ in front)
    // --autopilot on|off: the autopilot plays every local player (Autopilot.h); unset: on unless
    // --script or --practice drives the input.
    std::optional<bool> autopilot;
    int matches = 1;  // --matches K: K matches in a row on one profile
    bool quiet = false;
    bool showHelp = false;
};

// Parses argv; on a bad option returns nullopt and fills *error.
std::optional<HostOptions> ParseHostOptions(int argc, char** argv, std::string* error);
std::string HostUsage();
// The per-user folders used when none is given.
std::string DefaultProfileDir();
std::string DefaultKeyDir();
std::string DefaultNavCacheDir();

}  // namespace battle
