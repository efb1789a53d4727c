/*
 * Wraps network transports in decorators that add their share of outstanding work to one shared
 * busy count, which AfterFrame reads to decide whether to sleep. Each wrapper remembers what it
 * has added and takes back exactly that, at the latest in its destructor, so the count returns to
 * zero once they are gone. The count is a plain int, so the transports and the pacer must be used
 * from one thread.
 */
#include "apps/battle/RealTimePacer.h"

#include <algorithm>
#include <thread>

namespace battle {

namespace {

using Gauge = RealTimePacer::Gauge;

// A room transport: waiting from Open until the connection is reported gone or closed.
class WatchedRoomTransport final : public net::ClientTransport {
  public:
    WatchedRoomTransport(std::unique_ptr<net::ClientTransport> inner, std::shared_ptr<Gauge> gauge)
        : inner_(std::move(inner)), gauge_(std::move(gauge)) {}
    ~WatchedRoomTransport() override { SetOpen(false); }

    void Open() override {
        SetOpen(true);
        inner_->Open();
    }
    void Send(std::vector<uint8_t> frame, net::Channel channel) override {
        inner_->Send(std::move(frame), channel);
    }
    void Poll(std::vector<net::TransportEvent>& out) override {
        // The caller's vector may already hold events; only those this poll appended are looked
        // at.
        const size_t before = out.size();
        inner_->Poll(out);
        for (size_t i = before; i < out.size(); ++i)
            if (out[i].kind == net::TransportEvent::Kind::Disconnected) SetOpen(false);
    }
    void Flush() override { inner_->Flush(); }
    void Close() override {
        inner_->Close();
        SetOpen(false);
    }

  private:
    void SetOpen(bool open) {
        // Counts a connection once however it ends: Open adds 1, a Disconnected event takes it
        // back, and a later Close or the destructor changes nothing.
        if (open == open_) return;
        open_ = open;
        gauge_->busy += open ? 1 : -1;
    }

    std::unique_ptr<net::ClientTransport> inner_;
    std::shared_ptr<Gauge> gauge_;
    bool open_ = false;
};

// A backend transport: waiting while a request has no reply yet.
class WatchedBackendTransport final : public backend::BackendTransport {
  public:
    WatchedBackendTransport(std::unique_ptr<backend::BackendTransport> inner, std::shared_ptr<Gauge> gauge)
        : inner_(std::move(inner)), gauge_(std::move(gauge)) {}
    ~WatchedBackendTransport() override { Settle(inFlight_); }

    void Send(std::uint64_t id, std::string request) override {
        ++inFlight_;
        ++gauge_->busy;
        inner_->Send(id, std::move(request));
    }
    std::vector<backend::TransportReply> Poll() override {
        std::vector<backend::TransportReply> replies = inner_->Poll();
        // Replies are counted, not matched by id: each one settles one request.
        Settle(static_cast<int>(replies.size()));
        return replies;
    }
    void Close() override {
        inner_->Close();
        Settle(inFlight_);  // what was pending is dropped
    }

  private:
    void Settle(int count) {
        // Clamped so that this transport never takes back more than it added: with 1 request in
        // flight, 2 replies lower the count by 1, and replies after Close lower it by 0.
        count = std::min(count, inFlight_);
        inFlight_ -= count;
        gauge_->busy -= count;
    }

    std::unique_ptr<backend::BackendTransport> inner_;
    std::shared_ptr<Gauge> gauge_;
    int inFlight_ = 0;
};

class WatchedDownloadTransport final : public engine::DownloadTransport {
  public:
    WatchedDownloadTransport(std::unique_ptr<engine::DownloadTransport> inner, std::shared_ptr<Gauge> gauge)
        : inner_(std::move(inner)), gauge_(std::move(gauge)) {}
    ~WatchedDownloadTransport() override { gauge_->busy -= counted_; }

    void Begin(uint64_t id, const std::string& url, const engine::DownloadLimits& limits) override {
        inner_->Begin(id, url, limits);
        Sync();
    }
    void Collect(std::vector<engine::TransferResult>& finished) override {
        inner_->Collect(finished);
        Sync();
    }
    size_t InFlight() const override { return inner_->InFlight(); }

  private:
    // Moves the shared count by the change since the last call: from 2 in flight to 3 adds 1, then
    // down to 0 subtracts 3. It runs after the inner call, so it sees that call's effect.
    void Sync() {
        int now = static_cast<int>(inner_->InFlight());
        gauge_->busy += now - counted_;
        counted_ = now;
    }

    std::unique_ptr<engine::DownloadTransport> inner_;
    std::shared_ptr<Gauge> gauge_;
    int counted_ = 0;
};

}  // namespace

RealTimePacer::RealTimePacer(bool always) : always_(always), gauge_(std::make_shared<Gauge>()) {}

net::RoomClient::TransportFactory RealTimePacer::WatchRoom(net::RoomClient::TransportFactory factory) {
    // An empty factory stays empty; wrapped in the lambda it would test as set.
    if (!factory) return factory;
    // Captures the gauge rather than the pacer, so the factory still works after the pacer is
    // destroyed.
    return [factory = std::move(factory), gauge = gauge_]() -> std::unique_ptr<net::ClientTransport> {
        auto inner = factory();
        if (!inner) return inner;
        return std::make_unique<WatchedRoomTransport>(std::move(inner), gauge);
    };
}

std::unique_ptr<backend::BackendTransport> RealTimePacer::WatchBackend(
    std::unique_ptr<backend::BackendTransport> transport) {
    if (!transport) return transport;
    return std::make_unique<WatchedBackendTransport>(std::move(transport), gauge_);
}

std::unique_ptr<engine::DownloadTransport> RealTimePacer::WatchDownloads(
    std::unique_ptr<engine::DownloadTransport> transport) {
    if (!transport) return transport;
    return std::make_unique<WatchedDownloadTransport>(std::move(transport), gauge_);
}

bool RealTimePacer::Waiting() const {
    return gauge_->busy > 0;
}

void RealTimePacer::AfterFrame() {
    const auto now = std::chrono::steady_clock::now();
    if (!always_ && !Waiting()) {
        // Ends the schedule, so the next wait starts from a fresh anchor.
        pacing_ = false;
        return;
    }
    if (!pacing_) {
        // The frame just run is the first paced one: it is due one frame from now.
        pacing_ = true;
        anchor_ = now;
        pacedFrames_ = 0;
    }
    ++pacedFrames_;
    // Due times come from the anchor and the frame count, not from the last wake-up, so
    // oversleeping and rounding do not add up: frame 3 is due 100 ms after the anchor, frame 30
    // after one second.
    const auto due =
        anchor_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(Frames(pacedFrames_));
    // A late frame does not sleep and the anchor stays, so the following frames also skip sleeping
    // until they are back on schedule.
    if (due > now) std::this_thread::sleep_until(due);
}

}  // namespace battle
