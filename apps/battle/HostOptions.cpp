#include "apps/battle/HostOptions.h"

#include <cstdlib>

#include "apps/battle/ShopScript.h"
#include "engine/core/NumberText.h"

namespace battle {

std::string HostUsage() {
    return R"(battle: runs the game headless, from its start-up scene.

Usage: battle [options]
  --mode offline|online   offline match against computer enemies (default), or an online room
  --clients N             online: N simulated clients in this process (default 1)
  --server HOST:PORT      online: reach a running roomd instead of the in-process room service
  --seed N                random seed (default 1); the same seed gives the same trace
  --frames N              run N frames of 1/30 s; 0 (default) runs until the game ends
  --max-seconds S         with --frames 0, stop after S simulated seconds (default 1800)
  --realtime              pace frames at 30 per second instead of as fast as possible (runs
                          against --server or --backend keep to real time anyway while they
                          wait on the server)
  --profile DIR           this player's profile folder: preferences and the embedded backend
                          database (default: $XDG_DATA_HOME/battleroyale or ~/.local/share/battleroyale);
                          client k of --clients N uses DIR/client<k>
  --key-dir DIR           the credential key folder, kept apart from the profile
                          (default: $XDG_CONFIG_HOME/battleroyale/keys or ~/.config/battleroyale/keys)
  --trace FILE            write the event trace as JSON lines to FILE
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
  --quiet                 print only errors
  --help                  this text
)";
}

static std::string EnvOr(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::string(v) : fallback;
}

std::string DefaultProfileDir() {
    std::string home = EnvOr("HOME", "/tmp");
    return EnvOr("XDG_DATA_HOME", home + "/.local/share") + "/battleroyale";
}

std::string DefaultKeyDir() {
    std::string home = EnvOr("HOME", "/tmp");
    return EnvOr("XDG_CONFIG_HOME", home + "/.config") + "/battleroyale/keys";
}

std::optional<HostOptions> ParseHostOptions(int argc, char** argv, std::string* error) {
    HostOptions o;
    auto fail = [&](std::string why) -> std::optional<HostOptions> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            o.showHelp = true;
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
            if (!value(v) || v.find(':') == std::string::npos) return fail("--server takes HOST:PORT");
            o.server = v;
        } else if (a == "--seed") {
            auto n = value(v) ? engine::ParseInt(v) : std::nullopt;
            if (!n || *n < 0) return fail("--seed takes a non-negative number");
            o.seed = static_cast<uint64_t>(*n);
        } else if (a == "--frames") {
            auto n = value(v) ? engine::ParseInt(v) : std::nullopt;
            if (!n || *n < 0 || *n > 100000000) return fail("--frames takes a non-negative number");
            o.frames = static_cast<int>(*n);
        } else if (a == "--max-seconds") {
            auto n = value(v) ? engine::ParseDouble(v) : std::nullopt;
            if (!n || *n <= 0) return fail("--max-seconds takes a positive number");
            o.maxSeconds = *n;
        } else if (a == "--profile") {
            if (!value(o.profileDir) || o.profileDir.empty())
                return fail("--profile takes a folder, not an empty name");
        } else if (a == "--key-dir") {
            if (!value(o.keyDir) || o.keyDir.empty())
                return fail("--key-dir takes a folder, not an empty name");
        } else if (a == "--trace") {
            if (!value(o.traceFile) || o.traceFile.empty())
                return fail("--trace takes a file, not an empty name");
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
            if (!ShopScript::Parse(o.shop, &why)) return fail(why);
        } else if (a == "--promo") {
            if (!value(o.promo) || o.promo.empty()) return fail("--promo takes a message");
        } else if (a == "--account") {
            if (!value(v) || v != "guest") return fail("--account takes guest");
            o.account = v;
        } else {
            return fail("unknown option " + a + " (see --help)");
        }
    }
    if (o.profileDir.empty()) o.profileDir = DefaultProfileDir();
    if (o.keyDir.empty()) o.keyDir = DefaultKeyDir();
    if (o.mode == "offline") o.clients = 1;
    return o;
}

}  // namespace battle
