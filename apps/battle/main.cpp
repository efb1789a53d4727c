// battle: the game host (see HostOptions.cpp for the options).
#include <cstdio>

#include "apps/battle/BattleHost.h"

// Bad options end with exit code 2 and the reason on stderr, help with 0 on stdout; otherwise the
// host's own result is passed on.
int main(int argc, char** argv) {
    std::string error;
    auto options = battle::ParseHostOptions(argc, argv, &error);
    if (!options) {
        std::fprintf(stderr, "battle: %s\n", error.c_str());
        return 2;
    }
    if (options->showHelp) {
        std::fputs(battle::HostUsage().c_str(), stdout);
        return 0;
    }
    battle::BattleHost host(*options);
    return host.Run();
}
