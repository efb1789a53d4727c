#pragma once
// Runs the game host in process, as `battle` would, against a temporary profile and key folder,
// and reads back its trace (JSON lines) for the checks.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "apps/battle/BattleHost.h"
#include "apps/battle/HostOptions.h"

namespace hosttest {

// A fresh folder under the system temp folder, removed with everything in it.
class TempFolder {
  public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "br-host-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

struct HostRun {
    int exitCode = -1;
    std::vector<std::string> lines;      // the trace as written
    std::vector<nlohmann::json> events;  // the same, parsed

    // Events of `kind`, optionally of one client only.
    std::vector<nlohmann::json> Of(const std::string& kind, const std::string& client = {}) const {
        std::vector<nlohmann::json> out;
        for (const auto& e : events)
            if (e.value("kind", "") == kind && (client.empty() || e.value("client", "") == client))
                out.push_back(e);
        return out;
    }
    // The scenes client `client` loaded, in order.
    std::vector<std::string> Scenes(const std::string& client) const {
        std::vector<std::string> out;
        for (const auto& e : Of("scene_load", client)) out.push_back(e.value("scene", ""));
        return out;
    }
    // The simulated time of the first load of `scene` by `client`, or -1.
    double LoadTime(const std::string& client, const std::string& scene) const {
        for (const auto& e : Of("scene_load", client))
            if (e.value("scene", "") == scene) return e.value("t", -1.0);
        return -1;
    }
    // The player-visible lines ("player_view") of `client`.
    std::vector<std::string> Shown(const std::string& client) const {
        std::vector<std::string> out;
        for (const auto& e : Of("player_view", client)) out.push_back(e.value("text", ""));
        return out;
    }
};

// Options for a quiet run of `seconds` simulated seconds with the profile, keys, trace and baked
// navigation meshes in `folder` (under fixed names, so a second run can reuse them). The meshes
// stay out of the per-user cache: whether a scene's mesh was baked or read shows in the trace,
// so a run in a fresh folder bakes, whatever other runs on the machine left behind.
inline battle::HostOptions Options(const TempFolder& folder, double seconds) {
    battle::HostOptions o;
    o.navCacheDir = folder / "navmesh";
    o.profileDir = folder / "profile";
    o.keyDir = folder / "keys";
    o.traceFile = folder / "trace.jsonl";
    o.frames = static_cast<int>(seconds * 30 + 0.5);
    o.quiet = true;
    return o;
}

inline HostRun RunHost(const battle::HostOptions& options) {
    HostRun run;
    {
        battle::BattleHost host(options);
        run.exitCode = host.Run();
    }
    std::ifstream in(options.traceFile);
    for (std::string line; std::getline(in, line);) {
        run.lines.push_back(line);
        run.events.push_back(nlohmann::json::parse(line, nullptr, false));
        EXPECT_TRUE(run.events.back().is_object()) << "not a JSON object: " << line;
    }
    return run;
}

}  // namespace hosttest
