#pragma once
// engine/host: picture downloads, the "downloads" service.
//
// Game code asks for a picture by address and gets one completion at a later dispatch step
// of its context (never inside the call). Addresses:
//   - http:// and https:// go to the installed transport (the host installs the libcurl one,
//     net/CurlDownloadTransport; tests install FakeDownloadTransport). The transport follows
//     at most `maxRedirects` redirects and only to http or https, stops at `maxBytes`, and
//     gives up after `timeoutSeconds`.
//   - file:///PATH is read from disk only when PATH lies inside the cache folder (by default
//     the profile's "ImageCache" folder); anything else, "..", or a link leading out is refused.
//   - every other scheme is refused.
// What arrives must decode as a PNG of at most `maxSide` pixels each way (engine/host/
// PngCodec), else the completion carries ok = false and a short reason ("scheme",
// "outside the cache", "too large", "picture too large", "not a picture", "timeout", ...).
// The reason never holds the address. With no transport installed, web addresses fail with
// "no downloader".
//
// It is an engine::Service named "downloads"; Downloads::Of(ctx) finds it or installs one.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/runtime/Service.h"
#include "engine/host/PngCodec.h"

namespace engine {

class Context;

struct DownloadLimits {
    size_t maxBytes = 4u << 20;
    int maxRedirects = 5;
    int maxSide = 2048;
    double timeoutSeconds = 10.0;
};

// One finished transfer, as the transport reports it.
struct TransferResult {
    uint64_t id = 0;
    bool ok = false;
    std::string bytes;   // the body when ok
    std::string reason;  // why not, when not ok
};

// Fetches bytes over the network. Begin must not block; Collect hands over (and forgets)
// every transfer that finished since the last call. Both are called from the context's thread.
class DownloadTransport {
  public:
    virtual ~DownloadTransport() = default;
    virtual void Begin(uint64_t id, const std::string& url, const DownloadLimits& limits) = 0;
    virtual void Collect(std::vector<TransferResult>& finished) = 0;
    virtual size_t InFlight() const = 0;
};

enum class PictureSource { Download, File };

struct PictureResult {
    uint64_t id = 0;
    std::string url;
    bool ok = false;
    std::string reason;
    PictureSource source = PictureSource::Download;
    Picture picture;
};

// True for http:// and https:// addresses (scheme case-insensitive) with something after it.
bool IsWebAddress(std::string_view url);

class Downloads : public Service {
  public:
    using Done = std::function<void(const PictureResult&)>;

    static Downloads& Of(Context& context);

    std::string_view ServiceName() const override { return "downloads"; }
    void Dispatch(Context& context) override;
    void Shutdown(Context& context) override;

    void SetTransport(std::unique_ptr<DownloadTransport> transport);
    bool HasTransport() const { return transport_ != nullptr; }
    void SetLimits(const DownloadLimits& limits) { limits_ = limits; }
    const DownloadLimits& Limits() const { return limits_; }
    // The folder file: addresses may read from. Empty: the profile's "ImageCache" folder.
    void SetCacheFolder(std::string folder) { cacheFolder_ = std::move(folder); }
    std::string CacheFolder() const;

    // Starts a picture load; `done` runs once, at a later dispatch. Returns the request id.
    uint64_t FetchPicture(const std::string& url, Done done);
    size_t Pending() const { return requests_.size(); }

  private:
    struct Request {
        uint64_t id;
        std::string url;
        PictureSource source;
        Done done;
    };
    void Finish(Request& request, bool ok, std::string bytes, std::string reason);

    std::unique_ptr<DownloadTransport> transport_;
    DownloadLimits limits_;
    std::string cacheFolder_;
    uint64_t nextId_ = 1;
    std::vector<Request> requests_;                     // waiting for the transport
    std::deque<std::pair<PictureResult, Done>> ready_;  // decided, delivered at the next dispatch
    std::vector<TransferResult> collected_;             // reused buffer
};

}  // namespace engine
