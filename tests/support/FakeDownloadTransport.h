#pragma once
// A downloads transport for tests: answers from a table, records what was asked, and can hold
// every transfer until the test releases it (a stalled or slow server).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/host/Downloads.h"

namespace testsupport {

class FakeDownloadTransport : public engine::DownloadTransport {
  public:
    struct State {
        std::map<std::string, std::string> bodies;    // url -> body served
        std::map<std::string, std::string> failures;  // url -> failure reason
        std::vector<std::string> requested;
        bool hold = false;  // keep transfers in flight while set
        std::vector<engine::TransferResult> held;
    };
    explicit FakeDownloadTransport(std::shared_ptr<State> state) : state_(std::move(state)) {}

    void Begin(uint64_t id, const std::string& url, const engine::DownloadLimits&) override {
        state_->requested.push_back(url);
        engine::TransferResult r;
        r.id = id;
        if (auto f = state_->failures.find(url); f != state_->failures.end()) {
            r.reason = f->second;
        } else if (auto b = state_->bodies.find(url); b != state_->bodies.end()) {
            r.ok = true;
            r.bytes = b->second;
        } else {
            r.reason = "http 404";
        }
        state_->held.push_back(std::move(r));
    }
    void Collect(std::vector<engine::TransferResult>& finished) override {
        if (state_->hold) return;
        for (auto& r : state_->held) finished.push_back(std::move(r));
        state_->held.clear();
    }
    size_t InFlight() const override { return state_->held.size(); }

  private:
    std::shared_ptr<State> state_;
};

}  // namespace testsupport
