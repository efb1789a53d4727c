#pragma once
// The game host: builds the registry and content once, one context per simulated client,
// installs each client's services, steps every client once per frame (then the in-process
// services shared between them), writes the trace and prints what a player would see.
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "apps/battle/HostOptions.h"
#include "engine/core/Context.h"

namespace battle {

class BattleHost {
public:
    explicit BattleHost(HostOptions options);
    ~BattleHost();
    // Runs to the end; returns the process exit code.
    int Run();

    engine::Context& Client(size_t index) { return *clients_.at(index); }
    size_t ClientCount() const { return clients_.size(); }

private:
    bool SetUp(std::string* error);
    void AddClient(int index);
    void StepAll();
    void OnTraceLine(const std::string& line);
    void PrintForPlayer(const nlohmann::json& event);
    bool Finished() const;

    HostOptions options_;
    engine::TypeRegistry registry_;
    std::shared_ptr<engine::ContentLibrary> content_;
    std::vector<std::unique_ptr<engine::Context>> clients_;
    std::ofstream trace_;
    long long frames_ = 0;
};

}  // namespace battle
