#pragma once
// The downloads service's real transport: libcurl on a worker thread of its own.
//
// Every transfer runs in one curl multi handle on the worker, so Begin and Collect never wait
// on the network. Each transfer speaks http and https only, redirects included, follows at
// most the limits' redirect count, stops as soon as the body passes the byte cap (the server's
// announced size is checked first), treats HTTP errors (400 and up) as failures and gives up
// after the timeout. Reasons are short and never hold the address: "too large", "timeout",
// "redirects", "http <status>", "network". The destructor aborts what is still running.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/host/Downloads.h"

namespace net {

class CurlDownloadTransport : public engine::DownloadTransport {
  public:
    CurlDownloadTransport();
    ~CurlDownloadTransport() override;
    CurlDownloadTransport(const CurlDownloadTransport&) = delete;
    CurlDownloadTransport& operator=(const CurlDownloadTransport&) = delete;

    void Begin(uint64_t id, const std::string& url, const engine::DownloadLimits& limits) override;
    void Collect(std::vector<engine::TransferResult>& finished) override;
    size_t InFlight() const override;

  private:
    struct Job {
        uint64_t id;
        std::string url;
        engine::DownloadLimits limits;
    };
    void Run();

    mutable std::mutex mutex_;
    std::deque<Job> incoming_;
    std::vector<engine::TransferResult> done_;
    size_t inFlight_ = 0;
    bool stop_ = false;
    void* multi_ = nullptr;  // CURLM*, touched only by the worker after construction
    std::thread worker_;
};

}  // namespace net
