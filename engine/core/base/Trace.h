#pragma once
// The event trace: one JSON object per line, each with the simulated time ("t"), the client
// ("client") and the event kind ("kind"), plus the event's own fields. Scene loads and
// activations, log lines, host-app calls, remote calls sent and received, network
// instantiations and destroys, preference writes (protected keys shown as such). Off unless
// a sink is attached, so tracing costs nothing in normal runs.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

class TraceWriter {
  public:
    using Sink = std::function<void(const std::string& line)>;
    bool Enabled() const { return static_cast<bool>(sink_); }
    void SetSink(Sink sink) { sink_ = std::move(sink); }
    // `fields` may be null; time and client are filled from the owning context.
    void Emit(std::string_view kind, nlohmann::json fields = nlohmann::json::object());
    void Bind(std::string client, const double* clock) {
        client_ = std::move(client);
        clock_ = clock;
    }

  private:
    Sink sink_;
    std::string client_;
    const double* clock_ = nullptr;
};

}  // namespace engine
