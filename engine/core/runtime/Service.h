#pragma once
// A service installed into a context: the room client, the backend client, the host-app
// bridge, downloads. Services never raise a callback inside the call that caused it; they
// queue the outcome and deliver it when the context calls Dispatch, at the dispatch step of
// its frame (after the first pending Starts, before the fixed steps).
#include <string_view>

namespace engine {

class Context;

class Service {
  public:
    virtual ~Service() = default;
    // Stable name, used to look the service up ("room", "backend", "host", "downloads").
    virtual std::string_view ServiceName() const = 0;
    // Delivers everything that arrived since the last call. Runs with `context` current.
    virtual void Dispatch(Context& context) = 0;
    // Called once per frame after the outgoing step (state mirrors, flush).
    virtual void Flush(Context&) {}
    // Called when the context shuts down, before its objects are destroyed.
    virtual void Shutdown(Context&) {}
};

}  // namespace engine
