#pragma once
// Keeps simulated time from outrunning real time while a client waits on a real socket.
//
// The host steps frames of 1/30 s as fast as it can, which is right for everything in the
// process (the in-process room hub, the embedded backend) but wrong for a real server: a
// connect, join or sign-in time-out counted in simulated seconds would expire long before a
// reply could come back over the wire. So the host hands the transports it opens to real
// servers (ENet to roomd, HTTP to backendd) through this pacer, which watches them:
//   - a room transport waits on the network from Open until it reports the connection gone
//     or is closed (an online match over a real server is paced as a whole);
//   - a backend transport while a request it sent has no reply yet;
//   - a downloads transport while a picture download is in flight.
// After each frame, AfterFrame sleeps until that frame is due in real time whenever some
// watched transport is waiting (or always, with --realtime). Pacing counts from the frame it
// began, so time run at full speed before is not paid back; a machine too slow to keep up
// simply runs behind real time. Nothing else changes: the same frames run in the same order,
// so a run's trace does not depend on how it was paced.
#include <chrono>
#include <memory>

#include "backend/BackendTransport.h"
#include "engine/host/Downloads.h"
#include "net/RoomClient.h"

namespace battle {

class RealTimePacer {
  public:
    using Frames = std::chrono::duration<long long, std::ratio<1, 30>>;  // the host's frame, 1/30 s

    explicit RealTimePacer(bool always = false);

    // The same factory, its transports watched.
    net::RoomClient::TransportFactory WatchRoom(net::RoomClient::TransportFactory factory);
    // The same transport, watched.
    std::unique_ptr<backend::BackendTransport> WatchBackend(
        std::unique_ptr<backend::BackendTransport> transport);

    // The same downloads transport, watched while a picture download is in flight.
    std::unique_ptr<engine::DownloadTransport> WatchDownloads(
        std::unique_ptr<engine::DownloadTransport> transport);

    // Some watched transport has a connection open or a request in flight.
    bool Waiting() const;
    // Called after every frame; sleeps until the frame is due when pacing applies.
    void AfterFrame();

    // Watched transports share this count with the pacer (they may outlive it).
    struct Gauge {
        int busy = 0;
    };

  private:
    bool always_;
    std::shared_ptr<Gauge> gauge_;
    bool pacing_ = false;
    std::chrono::steady_clock::time_point anchor_;
    long long pacedFrames_ = 0;
};

}  // namespace battle
