/*
 * Connects in-process clients to one RoomServer through simulated links with delay, loss and
 * reordering. Clients only fill an outbox and read packets that are due. Step moves everything
 * else: it stamps each sent frame with an arrival step, hands due frames to the server, ticks it,
 * then queues its answers for the clients. A link is shared between the hub's map and the client's
 * transport, so either side can let go first. Nothing here locks, so Step and the transport calls
 * must not overlap.
 */
#include "net/RoomHub.h"

#include <algorithm>

namespace net {

struct RoomHub::Link {
    struct Packet {
        // Arrival step; `seq` breaks ties, so packets due at the same step keep the order they
        // were queued in.
        uint64_t due = 0;
        uint64_t seq = 0;
        TransportEvent event;
    };
    enum class State { Opening, Open, Closed };
    PeerId id = 0;
    LinkSettings settings;
    State state = State::Opening;
    bool closedByClient = false;
    uint64_t now = 0;  // the hub's step, as the client sees it
    // One counter for both directions. Only its growth matters, because each queue sorts on its
    // own.
    uint64_t seq = 0;
    // Latest arrival step given to a reliable packet in each direction. DueFor never goes below
    // it, which keeps the reliable channel ordered.
    uint64_t lastReliableToServer = 0;
    uint64_t lastReliableToClient = 0;
    // Holds no arrival steps yet: Step assigns them, so the random draws follow link order and not
    // the order in which clients called Send.
    std::vector<std::pair<std::vector<uint8_t>, Channel>> outbox;  // sent, not yet stepped
    std::vector<Packet> toServer;
    std::vector<Packet> toClient;

    // Removes and returns the packets due at `step`, in (due, send) order.
    static std::vector<Packet> TakeDue(std::vector<Packet>& queue, uint64_t step) {
        std::vector<Packet> due;
        // Packets still in flight move to the front in unchanged order; the due ones collect at
        // the back, where they can be moved out and erased in one piece.
        auto split =
            std::stable_partition(queue.begin(), queue.end(), [&](const Packet& p) { return p.due > step; });
        due.assign(std::make_move_iterator(split), std::make_move_iterator(queue.end()));
        queue.erase(split, queue.end());
        std::sort(due.begin(), due.end(), [](const Packet& a, const Packet& b) {
            return a.due != b.due ? a.due < b.due : a.seq < b.seq;
        });
        return due;
    }
};

// The client's end of a link. `hub_` is a raw pointer, so `alive_`, which expires when the hub is
// destroyed, has to be checked before it is used.
class RoomHub::Transport final : public ClientTransport {
  public:
    Transport(RoomHub& hub, const LinkSettings& settings)
        : hub_(&hub), alive_(hub.alive_), settings_(settings) {}
    ~Transport() override { Close(); }

    void Open() override {
        if (alive_.expired()) {
            // Open reports nothing itself; the failure comes out as a single Disconnected event at
            // the next Poll.
            failedOpen_ = true;
            return;
        }
        link_ = std::make_shared<Link>();
        link_->id = hub_->nextLink_++;
        link_->settings = settings_;
        link_->now = hub_->step_;
        hub_->links_[link_->id] = link_;
    }
    void Send(std::vector<uint8_t> frame, Channel channel) override {
        // Frames sent while the link is still opening are kept: the Step that opens it also
        // empties the outbox. On a closed link they are dropped silently.
        if (!link_ || link_->closedByClient || link_->state == Link::State::Closed) return;
        link_->outbox.emplace_back(std::move(frame), channel);
    }
    void Poll(std::vector<TransportEvent>& out) override {
        if (failedOpen_) {
            failedOpen_ = false;
            out.push_back(TransportEvent{TransportEvent::Kind::Disconnected, Channel::Reliable, {}, false});
            return;
        }
        if (!link_ || link_->closedByClient) return;
        if (alive_.expired() && link_->state != Link::State::Closed) {
            // Marking the link closed makes this report happen once; later polls fall through to
            // the emptied queue.
            link_->state = Link::State::Closed;
            link_->toClient.clear();
            out.push_back(TransportEvent{TransportEvent::Kind::Disconnected, Channel::Reliable, {}, true});
            return;
        }
        for (auto& p : Link::TakeDue(link_->toClient, link_->now)) out.push_back(std::move(p.event));
    }
    void Close() override {
        // The flag must be set before the pointer is released: the hub still holds the link and
        // learns of the close from it at the next Step.
        if (link_) link_->closedByClient = true;
        link_.reset();
    }

  private:
    RoomHub* hub_;
    std::weak_ptr<bool> alive_;
    LinkSettings settings_;
    std::shared_ptr<Link> link_;
    bool failedOpen_ = false;
};

RoomHub::RoomHub(RoomLimits limits, uint64_t seed, double stepSeconds, LogFn log)
    : server_(limits, std::move(log)),
      stepSeconds_(stepSeconds),
      rng_(seed),
      alive_(std::make_shared<bool>(true)) {}

RoomHub::~RoomHub() = default;

std::unique_ptr<ClientTransport> RoomHub::CreateTransport(const LinkSettings& settings) {
    return std::make_unique<Transport>(*this, settings);
}

std::function<std::unique_ptr<ClientTransport>()> RoomHub::TransportFactory(const LinkSettings& settings) {
    // The settings are copied but the hub is captured by pointer, so the factory must not be
    // called after the hub is gone.
    return [this, settings] { return CreateTransport(settings); };
}

std::vector<PeerId> RoomHub::OpenLinks() const {
    std::vector<PeerId> ids;
    for (auto& [id, link] : links_)
        if (link->state == Link::State::Open && !link->closedByClient) ids.push_back(id);
    return ids;
}

void RoomHub::SetLinkSettings(PeerId link, const LinkSettings& settings) {
    auto it = links_.find(link);
    // Applies to frames stamped from now on; packets already in flight keep their arrival step.
    if (it != links_.end()) it->second->settings = settings;
}

double RoomHub::Uniform() {
    // SplitMix64: small, seedable and the same on every platform.
    uint64_t z = (rng_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    z ^= z >> 31;
    // Keeps the top 53 bits and scales by 2^-53, which a double holds exactly, so the result never
    // reaches 1.
    return static_cast<double>(z >> 11) * (1.0 / 9007199254740992.0);
}

// The step at which a frame sent now arrives; UINT64_MAX when an unreliable frame is lost.
uint64_t RoomHub::DueFor(Link& link, Channel channel, bool toServer) {
    const LinkSettings& s = link.settings;
    uint64_t due = step_ + static_cast<uint64_t>(std::max(0, s.latencySteps));
    if (channel == Channel::Unreliable) {
        // A rate of 0 consumes no random number, so turning loss or reordering on shifts every
        // later draw of the same seed.
        if (s.lossRate > 0 && Uniform() < s.lossRate) return UINT64_MAX;
        if (s.reorderRate > 0 && Uniform() < s.reorderRate)
            due += 1 + static_cast<uint64_t>(Uniform() * std::max(1, s.reorderMaxSteps));
        return due;
    }
    if (s.lossRate > 0 && Uniform() < s.lossRate)
        due += static_cast<uint64_t>(std::max(1, s.reliableRetrySteps));
    uint64_t& last = toServer ? link.lastReliableToServer : link.lastReliableToClient;
    // Example with no latency and a retry of 3: a frame lost at step 10 is due at 13, and one sent
    // at step 11 is raised from 11 to 13, then sorts behind it by `seq`.
    due = std::max(due, last);
    last = due;
    return due;
}

void RoomHub::BreakLink(PeerId id) {
    auto it = links_.find(id);
    if (it == links_.end()) return;
    std::shared_ptr<Link> link = it->second;
    links_.erase(it);
    bool wasOpen = link->state == Link::State::Open;
    link->state = Link::State::Closed;
    link->toServer.clear();
    link->outbox.clear();
    link->toClient.clear();
    // Due 0 makes the loss readable at the next Poll whatever the latency. Frames that had arrived
    // but were not yet polled are discarded with the rest.
    link->toClient.push_back(Link::Packet{
        0, link->seq++, TransportEvent{TransportEvent::Kind::Disconnected, Channel::Reliable, {}, wasOpen}});
    // The server hears of a peer only when its link opens, so a link that breaks earlier must not
    // be reported as gone.
    if (wasOpen) server_.PeerDisconnected(id);
}

void RoomHub::Step() {
    ++step_;
    const double now = Now();

    // Links first: open the new ones, close the ones their clients closed, take what was sent.
    std::vector<PeerId> order;
    // Iterates over a copy of the ids because BreakLink and the delivery loop erase from `links_`.
    for (auto& [id, link] : links_) order.push_back(id);
    for (PeerId id : order) {
        auto link = links_.at(id);
        link->now = step_;
        if (!reachable_ && !link->closedByClient) {
            BreakLink(id);
            continue;
        }
        if (link->state == Link::State::Opening && !link->closedByClient) {
            link->state = Link::State::Open;
            server_.PeerConnected(id, now);
            uint64_t due = std::max(step_ + static_cast<uint64_t>(std::max(0, link->settings.latencySteps)),
                                    link->lastReliableToClient);
            // Recorded as a reliable arrival so that no reliable answer can overtake the Connected
            // event.
            link->lastReliableToClient = due;
            link->toClient.push_back(
                Link::Packet{due, link->seq++,
                             TransportEvent{TransportEvent::Kind::Connected, Channel::Reliable, {}, true}});
        }
        for (auto& [bytes, channel] : link->outbox) {
            uint64_t due = DueFor(*link, channel, true);
            if (due == UINT64_MAX) continue;
            link->toServer.push_back(
                Link::Packet{due, link->seq++,
                             TransportEvent{TransportEvent::Kind::Frame, channel, std::move(bytes), true}});
        }
        link->outbox.clear();
    }

    // Deliver to the room, link by link, each in its arrival order.
    for (PeerId id : order) {
        auto it = links_.find(id);
        if (it == links_.end()) continue;
        auto link = it->second;
        // Only a link its client closed before it ever opened gets here; the server never knew the
        // peer, so it is removed without a call.
        if (link->state != Link::State::Open) {
            if (link->closedByClient) links_.erase(id);
            continue;
        }
        if (link->closedByClient) {
            // An orderly close: what the client queued before closing still arrives.
            std::erase_if(link->toServer,
                          [](const Link::Packet& p) { return p.event.channel == Channel::Unreliable; });
            // UINT64_MAX takes every remaining packet regardless of latency, still in arrival
            // order, and the peer is reported gone only after the last one.
            for (auto& p : Link::TakeDue(link->toServer, UINT64_MAX))
                server_.Receive(id, p.event.bytes, p.event.channel, now);
            server_.PeerDisconnected(id);
            link->state = Link::State::Closed;
            links_.erase(id);
            continue;
        }
        for (auto& p : Link::TakeDue(link->toServer, step_))
            server_.Receive(id, p.event.bytes, p.event.channel, now);
    }

    // Runs after the deliveries and before the answers are collected, so what the room produces in
    // this step also leaves in it.
    server_.Tick(now);

    // Carry the room's answers back.
    std::vector<OutFrame> frames;
    for (auto& [id, link] : links_) {
        frames.clear();
        server_.TakeOutgoing(id, frames);
        for (auto& f : frames) {
            uint64_t due = DueFor(*link, f.channel, false);
            if (due == UINT64_MAX) continue;
            link->toClient.push_back(Link::Packet{
                due, link->seq++, TransportEvent{TransportEvent::Kind::Frame, f.channel, f.Bytes(), true}});
        }
    }
    for (PeerId id : server_.TakeDisconnects()) {
        auto it = links_.find(id);
        if (it == links_.end()) continue;
        auto link = it->second;
        links_.erase(it);
        link->state = Link::State::Closed;
        uint64_t due = std::max(step_ + static_cast<uint64_t>(std::max(0, link->settings.latencySteps)),
                                link->lastReliableToClient);
        link->toClient.push_back(
            Link::Packet{due, link->seq++,
                         TransportEvent{TransportEvent::Kind::Disconnected, Channel::Reliable, {}, true}});
    }
}

}  // namespace net
