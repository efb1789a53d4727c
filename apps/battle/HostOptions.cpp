/*
 * Turns the command line into one HostOptions value, or into a single error message for the first
 * problem found. A loop takes the arguments from left to right and checks each value by itself;
 * checks that compare options with each other wait until the loop is done, so they do not depend
 * on the order of the arguments. Values with a syntax of their own are tried on the parser that
 * belongs to them and then kept as text. The default per-user folders come from environment
 * variables.
 */
#include "apps/battle/HostOptions.h"

#include <cstdlib>

#include "apps/battle/MatchSchedule.h"
#include "apps/battle/lobby/ShopScript.h"
#include "apps/battle/script/MatchScript.h"
#include "apps/battle/script/Practice.h"
#include "engine/core/base/NumberText.h"

namespace battle {

// The ranges and defaults in this text are written by hand, apart from the checks in
// ParseHostOptions and the initial values in HostOptions, so a change there has to be repeated
// here. The raw string ends at the first closing parenthesis directly followed by a double quote;
// new help text must not contain that pair.
std::string HostUsage() {
    return R"(battle: runs the game headless, from its start-up scene.

Usage: battle [options]
  --mode offline|online   offline match against computer enemies (default), or an online room
  --clients N             online: N simulated clients in this process (default 1)
  --server HOST:PORT      online: reach a running roomd instead of the in-process room service
  --drop-percent P        with --server, a test of the loss paths: each client's transport loses
                          P % (0-50) of the UDP datagrams it receives and of the mirrors it sends
  --seed N                random seed (default 1); the same seed gives the same trace
  --frames N              run N frames of 1/30 s; 0 (default) runs until every client is
                          back in the lobby after the end panel of its last match
  --max-seconds S         with --frames 0, stop after S simulated seconds (default 3600 per
                          match); a run stopped there before its matches ended exits 1
  --autopilot on|off      on (default): the autopilot plays each local player through the
                          joystick, look axes and HUD buttons (jump from the plane, steer the
                          drop, loot, keep to the safe area, fight, heal, take vehicles); off:
                          the player stays idle (enemies and bots still play). Off by default
                          with --script or --practice, and refused with --script
  --matches K             play K matches in a row on one profile (default 1): after each end
                          panel the host returns to the lobby and presses play again
  --realtime              pace frames at 30 per second instead of as fast as possible (runs
                          against --server or --backend keep to real time anyway while they
                          wait on the server)
  --profile DIR           this player's profile folder: preferences and the embedded backend
                          database (default: $XDG_DATA_HOME/battleroyale or ~/.local/share/battleroyale);
                          client k of --clients N uses DIR/client<k>
  --key-dir DIR           the credential key folder, kept apart from the profile
                          (default: $XDG_CONFIG_HOME/battleroyale/keys or ~/.config/battleroyale/keys)
  --trace FILE            write the event trace as JSON lines to FILE
  --map FILE              at the end, write FILE (PNG): the island seen from above with the
                          circle waves, the plane, each player's path, the deaths by cause,
                          airdrops, bombing zones and the winner
  --content DIR           content folder (default: the one built in)
  --backend ADDRESS       reach a running backendd instead of the embedded backend:
                          https://HOST:PORT (certificate verified), or HOST:PORT / http://HOST:PORT
                          in plain HTTP, for a loopback address only
  --backend-ca FILE       with an https:// backend, trust FILE (PEM) instead of the system's CAs
  --name NAME             in the lobby, enter NAME as the player's name (by default a name is
                          entered only on a first start: Player<k+1> for client k)
  --account guest         in the lobby, open the account panel, press its guest button and wait
                          for the sign-in (exit code 1 when it fails)
  --shop STEPS            in the lobby, before play, visit the skin shops through their buttons;
                          STEPS is a comma-separated list of: show (print the skins in use),
                          coins:N (the host application grants N coins through the coin panel),
                          character:I, glider:I, parachute:I (show skin I and press buy/use: buys
                          it when not owned, selects it when owned), e.g.
                          --shop coins:9000,glider:20,glider:20 buys glider 20 and then uses it
  --promo MESSAGE         once the lobby is up, deliver MESSAGE ("PICTURE;LINK;WEIGHT;..." with http or
                          https addresses) as the host application's promotion list, wait until
                          the promotion button shows a picture or refuses one (at most 15 s), tap
                          the picture once, then go on
  --script FILE           play the match from FILE, a JSON list of steps, each
                            {"client": K (absent: every client), "at": S, and one action}
                          run S seconds after that client's character first landed in a match
                          scene; the actions:
                            "press": BUTTON            a joystick button for one frame
                            "key": KEY                 a key for one frame (KeyCode names:
                                                       "Space", "W", "Alpha1", "Mouse0", ...)
                            "hold": NAME, "for": S, "value": V
                                                       axis NAME at V (default 1) and button
                                                       NAME held, for S seconds
                            "place": TEMPLATE, "offset": [RIGHT, UP, FORWARD], "yaw": DEG
                                                       make TEMPLATE beside the character
                          e.g. [{"at": 5, "hold": "Vertical", "for": 5}, {"at": 12, "press": "Jump"}]
                          each step is traced as "script" {step, action, ok}
  --match-size M          online: M combatants in the match, players and bots together, from 2
                          to 100 and at least --clients (default 100): the alive count starts
                          at M and at most M - players paratroopers come
  --no-bots               online: the paratrooper schedule runs but creates no bot
  --leave WHO@S           online: S simulated seconds after the first client's match began,
                          client WHO (a number, or "master": the room's master then) disconnects
                          as a closing game would and is no longer stepped; repeatable
  --match-seconds S       end the run S simulated seconds after the first client's match began
  --legacy                play the legacy player controllers: the content overlay
                          content/legacy/ in front of the base content
  --practice              offline: from the lobby straight into the offline match, where the
                          character jumps at once from 10 m above the match's first landing point
  --practice-at X,Y,Z     with --practice: jump from the point X,Y,Z instead
  --loadout ITEMS         with --practice: the character starts with ITEMS, a comma-separated
                          list of: NAME (a weapon: firearms fill slots 0 and 1 in order, the
                          melee weapon slot 2; a full magazine and three in reserve), NAME:L (with
                          a level-L scope, 0-2, type-5 weapons), vest:L, helmet:L (1-3, full
                          points), e.g. --loadout Rifle:1,Pistol,Axe,vest:2,helmet:1
  --quiet                 print only errors
  --help                  this text
)";
}

// An empty variable counts as unset. Without the test on the first character, an empty
// XDG_DATA_HOME would turn the profile folder into "/battleroyale" at the file system's root.
static std::string EnvOr(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::string(v) : fallback;
}

// XDG_DATA_HOME wins over HOME: with XDG_DATA_HOME=/data the result is /data/battleroyale; with
// only HOME=/home/user it is /home/user/.local/share/battleroyale. The folder is only named here,
// not created.
std::string DefaultProfileDir() {
    std::string home = EnvOr("HOME", "/tmp");
    return EnvOr("XDG_DATA_HOME", home + "/.local/share") + "/battleroyale";
}

// Built on the config folder, so with only HOME=/home/user the keys go to
// /home/user/.config/battleroyale/keys, outside the default profile folder. It does not look at
// --profile, so moving the profile leaves the keys where they were.
std::string DefaultKeyDir() {
    std::string home = EnvOr("HOME", "/tmp");
    return EnvOr("XDG_CONFIG_HOME", home + "/.config") + "/battleroyale/keys";
}

// ParseHostOptions does not call this: it leaves navCacheDir empty, unlike the profile and key
// folders, which it fills in.
std::string DefaultNavCacheDir() {
    std::string home = EnvOr("HOME", "/tmp");
    return EnvOr("XDG_CACHE_HOME", home + "/.cache") + "/battleroyale/navmesh";
}

// An option given twice keeps its last value, except --leave, which adds to a list. The options
// are built in a local value, so a failure part of the way through hands nothing half-filled to
// the caller.
std::optional<HostOptions> ParseHostOptions(int argc, char** argv, std::string* error) {
    HostOptions o;
    // matchSize already holds 100 by default, so its value cannot tell whether the option was
    // given. The flag lets an offline run refuse even an explicit --match-size 100.
    bool matchSizeGiven = false;
    // The caller may pass a null `error`; the message is then dropped and the empty result alone
    // reports the failure.
    auto fail = [&](std::string why) -> std::optional<HostOptions> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    // Starts at 1 because argv[0] is the program's name.
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Moves the loop's own index on, so the value is not read again as an option. The next
        // argument is taken whatever it looks like, which lets a value start with a minus sign, as
        // in --practice-at -5,20,3. False means that the command line ended after the option.
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        // Parsing goes on after this, so a bad option elsewhere on the line still gives an error
        // instead of the help.
        if (a == "--help" || a == "-h") {
            o.showHelp = true;
        } else if (a == "--autopilot") {
            // Once given, the option holds a value, on or off; left out, it stays unset, which is
            // a third state that the check against --script below relies on.
            if (!value(v) || (v != "on" && v != "off")) return fail("--autopilot takes on or off");
            o.autopilot = v == "on";
        } else if (a == "--matches") {
            // A missing value and text that is not a number both end as nullopt, so one test and
            // one message cover them together with the range. The other numeric options follow the
            // same pattern.
            auto n = value(v) ? engine::ParseInt(v) : std::nullopt;
            if (!n || *n < 1 || *n > 1000) return fail("--matches takes a number from 1 to 1000");
            o.matches = static_cast<int>(*n);
        } else if (a == "--realtime") {
            o.realtime = true;
        } else if (a == "--quiet") {
            o.quiet = true;
        } else if (a == "--mode") {
            if (!value(v) || (v != "offline" && v != "online")) return fail("--mode takes offline or online");
            o.mode = v;
        } else if (a == "--clients") {
            auto n = value(v) ? engine::ParseInt(v) : std::nullopt;
            if (!n || *n < 1 || *n > 100) return fail("--clients takes a number from 1 to 100");
            o.clients = static_cast<int>(*n);
        } else if (a == "--server") {
            // Only the presence of a colon is checked here; the text is stored whole, not split
            // into host and port.
            if (!value(v) || v.find(':') == std::string::npos) return fail("--server takes HOST:PORT");
            o.server = v;
        } else if (a == "--drop-percent") {
            auto n = value(v) ? engine::ParseDouble(v) : std::nullopt;
            if (!n || *n < 0 || *n > 50) return fail("--drop-percent takes a number from 0 to 50");
            o.dropPercent = *n;
        } else if (a == "--seed") {
            auto n = value(v) ? engine::ParseInt(v) : std::nullopt;
            // The sign is checked before the cast, since a negative number would wrap round to a
            // huge unsigned seed.
            if (!n || *n < 0) return fail("--seed takes a non-negative number");
            o.seed = static_cast<uint64_t>(*n);
        } else if (a == "--frames") {
            auto n = value(v) ? engine::ParseInt(v) : std::nullopt;
            // The upper bound keeps the cast to int in range. 100000000 frames of 1/30 s are about
            // 3.3 million simulated seconds. Zero is accepted because it is the default, a run
            // without a frame limit.
            if (!n || *n < 0 || *n > 100000000) return fail("--frames takes a non-negative number");
            o.frames = static_cast<int>(*n);
        } else if (a == "--max-seconds") {
            auto n = value(v) ? engine::ParseDouble(v) : std::nullopt;
            // Zero is refused because a stored 0 stands for the default of 3600 s per match.
            if (!n || *n <= 0) return fail("--max-seconds takes a positive number");
            o.maxSeconds = *n;
        } else if (a == "--profile") {
            // An empty name is refused because an empty field means "not given" after the loop,
            // and the default folder would silently take its place.
            if (!value(o.profileDir) || o.profileDir.empty())
                return fail("--profile takes a folder, not an empty name");
        } else if (a == "--key-dir") {
            if (!value(o.keyDir) || o.keyDir.empty())
                return fail("--key-dir takes a folder, not an empty name");
        } else if (a == "--trace") {
            if (!value(o.traceFile) || o.traceFile.empty())
                return fail("--trace takes a file, not an empty name");
        } else if (a == "--map") {
            if (!value(o.mapFile) || o.mapFile.empty()) return fail("--map takes a file, not an empty name");
        } else if (a == "--content") {
            if (!value(o.contentDir) || o.contentDir.empty())
                return fail("--content takes a folder, not an empty name");
        } else if (a == "--backend") {
            if (!value(v) || v.rfind(':') == std::string::npos || v.rfind(':') == 0)
                return fail("--backend takes HOST:PORT");
            o.backend = v;
        } else if (a == "--backend-ca") {
            if (!value(o.backendCa) || o.backendCa.empty()) return fail("--backend-ca takes a file");
        } else if (a == "--name") {
            if (!value(o.playerName) || o.playerName.empty()) return fail("--name takes a name");
        } else if (a == "--shop") {
            if (!value(o.shop)) return fail("--shop takes a list of steps (see --help)");
            std::string why;
            // The parse result is thrown away: the call is there to refuse a bad list now, with
            // the parser's own message, while the text itself is what gets stored. --loadout and
            // --practice-at do the same.
            if (!ShopScript::Parse(o.shop, &why)) return fail(why);
        } else if (a == "--promo") {
            if (!value(o.promo) || o.promo.empty()) return fail("--promo takes a message");
        } else if (a == "--match-size") {
            auto n = value(v) ? engine::ParseInt(v) : std::nullopt;
            if (!n || *n < 2 || *n > 100) return fail("--match-size takes a number from 2 to 100");
            o.matchSize = static_cast<int>(*n);
            matchSizeGiven = true;
        } else if (a == "--no-bots") {
            o.noBots = true;
        } else if (a == "--leave") {
            if (!value(v)) return fail("--leave takes WHO@S (see --help)");
            std::string why;
            // Checks the form only. Whether the client number exists cannot be known yet, because
            // --clients may still follow; that check comes after the loop.
            if (!MatchSchedule::ParseLeave(v, &why)) return fail(why + ", not \"" + v + "\"");
            o.leaves.push_back(v);
        } else if (a == "--match-seconds") {
            auto n = value(v) ? engine::ParseDouble(v) : std::nullopt;
            // Shares its upper limit with the times in --leave, so both kinds of match time have
            // the same range.
            if (!n || *n <= 0 || *n > MatchSchedule::kMaxSeconds)
                return fail("--match-seconds takes a positive number of seconds");
            o.matchSeconds = *n;
        } else if (a == "--legacy") {
            o.legacy = true;
        } else if (a == "--practice") {
            o.practice = true;
        } else if (a == "--practice-at") {
            if (!value(o.practiceAt) || !Practice::ParsePoint(o.practiceAt))
                return fail("--practice-at takes X,Y,Z: three finite numbers");
        } else if (a == "--loadout") {
            if (!value(o.loadout)) return fail("--loadout takes a list of items (see --help)");
            std::string why;
            if (!game::Loadout::Parse(o.loadout, &why)) return fail(why);
        } else if (a == "--script") {
            if (!value(o.script) || o.script.empty()) return fail("--script takes a file, not an empty name");
        } else if (a == "--account") {
            if (!value(v) || v != "guest") return fail("--account takes guest");
            o.account = v;
        } else {
            return fail("unknown option " + a + " (see --help)");
        }
    }
    // From here on the options are compared with each other, which needs every argument to have
    // been read.
    if (o.profileDir.empty()) o.profileDir = DefaultProfileDir();
    if (o.keyDir.empty()) o.keyDir = DefaultKeyDir();
    if (o.practice && o.mode != "offline") return fail("--practice is for --mode offline");
    // An unset autopilot counts as off in this test, so --script alone passes and only an explicit
    // "--autopilot on" clashes with it.
    if (o.autopilot.value_or(false) && !o.script.empty())
        return fail("--autopilot on and --script both drive the player; give one of them");
    if (!o.practice && !o.practiceAt.empty()) return fail("--practice-at needs --practice");
    if (!o.practice && !o.loadout.empty()) return fail("--loadout needs --practice");
    if (o.mode == "offline") {
        if (matchSizeGiven) return fail("--match-size is for --mode online");
        if (o.noBots) return fail("--no-bots is for --mode online");
        if (!o.leaves.empty()) return fail("--leave is for --mode online");
        // An offline run has one client, so a --clients value is overridden here without an error.
        // This has to come before the checks below, which compare against the final number: with
        // --clients 4 offline, a script is checked against 1 client.
        o.clients = 1;
    }
    // Tests the value, not whether the option was given, so --drop-percent 0 passes without a
    // server.
    if (o.dropPercent > 0 && o.server.empty()) return fail("--drop-percent needs --server");
    // Each client takes one of the match's places: --clients 8 with --match-size 4 is refused,
    // while 100 clients just fit the default of 100. Offline this passes, with 1 client and the
    // default size.
    if (o.matchSize < o.clients)
        return fail("--match-size " + std::to_string(o.matchSize) + " is smaller than --clients " +
                    std::to_string(o.clients));
    // Client numbers start at 0, so with --clients 2 the leave "2@10" is refused and "1@10" is
    // accepted. "master" is stored as -1 and therefore passes for any number of clients.
    for (const auto& leave : o.leaves)
        if (auto l = MatchSchedule::ParseLeave(leave, nullptr); l && l->client >= o.clients)
            return fail("--leave " + leave + " names client " + std::to_string(l->client) + " of " +
                        std::to_string(o.clients));
    // The script's client numbers are checked against the run's clients, whatever the order of
    // the options.
    if (!o.script.empty()) {
        std::string why;
        // Loads the script only to check it and drops the result; a script that fails to load
        // stops the run at this point, as a bad option does.
        if (!MatchScript::Load(o.script, o.clients, &why)) return fail(why);
    }
    return o;
}

}  // namespace battle
