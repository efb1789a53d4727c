#pragma once
// The in-process transport: several client sessions of one process and one RoomServer,
// connected by links that carry the encoded frames of the wire protocol. No context calls into
// another; everything crosses a link as bytes.
//
// The hub advances once per host frame, after every context has run (Step). A frame a client
// sends during frame N reaches the room at the Step ending frame N, and what the room sends
// back is readable from the client's dispatch in frame N + 1 at the earliest. Each direction
// of a link adds latencySteps on top.
//
// Link controls (deterministic, from the hub's seed):
// - the unreliable mirror channel loses frames (lossRate) and reorders them (reorderRate: an
//   extra delay of 1..reorderMaxSteps);
// - on the reliable channel loss shows only as delay: a "lost" frame arrives
//   reliableRetrySteps later, and every reliable frame after it waits for it (ordered channel).
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "net/ClientTransport.h"
#include "net/RoomServer.h"

namespace net {

struct LinkSettings {
    int latencySteps = 0;    // extra hub steps per direction
    double lossRate = 0;     // 0..1
    double reorderRate = 0;  // 0..1, unreliable only
    int reorderMaxSteps = 3;
    int reliableRetrySteps = 3;  // delay of a reliable frame that was "lost" once
};

class RoomHub {
  public:
    // stepSeconds: server time added per Step (the host's frame time).
    explicit RoomHub(RoomLimits limits = {}, uint64_t seed = 1, double stepSeconds = 1.0 / 30.0,
                     LogFn log = {});
    ~RoomHub();
    RoomHub(const RoomHub&) = delete;
    RoomHub& operator=(const RoomHub&) = delete;

    // A transport for one client session; each Open makes a new link.
    std::unique_ptr<ClientTransport> CreateTransport(const LinkSettings& settings = {});
    // A factory for RoomClient that makes links with these settings.
    std::function<std::unique_ptr<ClientTransport>()> TransportFactory(const LinkSettings& settings = {});

    // Delivers due frames to the room, runs its Tick and carries its answers back.
    void Step();
    uint64_t StepCount() const { return step_; }
    double Now() const { return static_cast<double>(step_) * stepSeconds_; }

    RoomServer& Server() { return server_; }
    // Links that are open, in creation order (the server's peer ids).
    std::vector<PeerId> OpenLinks() const;
    // Cuts a link as if the network failed: the client sees its connection lost, the room the
    // peer gone.
    void BreakLink(PeerId link);
    // While unreachable, connection attempts fail and open links break at the next Step.
    void SetReachable(bool reachable) { reachable_ = reachable; }
    void SetLinkSettings(PeerId link, const LinkSettings& settings);

    struct Link;

  private:
    class Transport;
    double Uniform();  // [0, 1), from the hub's seeded generator
    uint64_t DueFor(Link& link, Channel channel, bool toServer);

    RoomServer server_;
    double stepSeconds_;
    uint64_t step_ = 0;
    uint64_t rng_;
    bool reachable_ = true;
    PeerId nextLink_ = 1;
    std::map<PeerId, std::shared_ptr<Link>> links_;
    std::shared_ptr<bool> alive_;
};

}  // namespace net
