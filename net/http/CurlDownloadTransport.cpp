/*
 * Runs downloads on one worker thread that drives a curl multi handle. Begin queues a job under
 * the mutex and wakes the worker; Run turns each job into an easy handle, lets curl feed the body
 * through OnBody, and files a result that Collect later hands to the caller. The mutex guards the
 * two queues, the in-flight count and the stop flag, while the running transfers are local to Run
 * and need no lock.
 */
#include "net/http/CurlDownloadTransport.h"

#include <curl/curl.h>

#include <algorithm>
#include <map>
#include <memory>

namespace net {

namespace {

struct Transfer {
    uint64_t id = 0;
    size_t maxBytes = 0;
    bool overCap = false;
    std::string body;
    CURL* easy = nullptr;
};

// The cap is inclusive: with maxBytes 1000 and 900 bytes held, a chunk of 100 is kept and one of
// 101 ends the transfer with none of it stored.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    if (t->body.size() + n > t->maxBytes) {
        t->overCap = true;
        return 0;  // aborts the transfer with CURLE_WRITE_ERROR
    }
    t->body.append(data, n);
    return n;
}

// Shared by all instances, since curl's global set-up is meant to run once per process.
std::once_flag globalInit;

}  // namespace

CurlDownloadTransport::CurlDownloadTransport() {
    std::call_once(globalInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    multi_ = curl_multi_init();
}

// The join has to come before the multi handle's cleanup, because Run uses that handle until it
// has detached its last transfer. The wakeup spares the join the rest of a poll wait.
CurlDownloadTransport::~CurlDownloadTransport() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    if (worker_.joinable()) {
        curl_multi_wakeup(static_cast<CURLM*>(multi_));
        worker_.join();
    }
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

void CurlDownloadTransport::Begin(uint64_t id, const std::string& url, const engine::DownloadLimits& limits) {
    {
        std::lock_guard lock(mutex_);
        incoming_.push_back(Job{id, url, limits});
        // Counted in the same lock as the push, so the worker cannot finish a job that is not yet
        // counted.
        ++inFlight_;
    }
    // The worker starts with the first transfer: a hundred idle clients cost no threads.
    if (!worker_.joinable()) worker_ = std::thread([this] { Run(); });
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

// Appends to `finished` without clearing it. The in-flight count falls here, not when a transfer
// ends: with three begun and two done, InFlight says 3 before this call and 1 after.
void CurlDownloadTransport::Collect(std::vector<engine::TransferResult>& finished) {
    std::lock_guard lock(mutex_);
    for (auto& r : done_) finished.push_back(std::move(r));
    inFlight_ -= std::min(inFlight_, done_.size());
    done_.clear();
}

size_t CurlDownloadTransport::InFlight() const {
    std::lock_guard lock(mutex_);
    return inFlight_;
}

void CurlDownloadTransport::Run() {
    CURLM* multi = static_cast<CURLM*>(multi_);
    // Owns the transfers by pointer, so the addresses given to curl below stay valid as the map
    // changes.
    std::map<CURL*, std::unique_ptr<Transfer>> running;
    auto finish = [&](Transfer& t, bool ok, std::string reason) {
        engine::TransferResult r;
        r.id = t.id;
        r.ok = ok;
        // A failed transfer's partial body is not passed on.
        if (ok) r.bytes = std::move(t.body);
        r.reason = std::move(reason);
        std::lock_guard lock(mutex_);
        done_.push_back(std::move(r));
    };
    for (;;) {
        std::deque<Job> jobs;
        {
            std::lock_guard lock(mutex_);
            if (stop_) break;
            // Takes the whole queue at once, so Begin and Collect are not blocked while the
            // handles are set up.
            jobs.swap(incoming_);
        }
        for (Job& job : jobs) {
            auto t = std::make_unique<Transfer>();
            t->id = job.id;
            t->maxBytes = job.limits.maxBytes;
            t->easy = curl_easy_init();
            CURL* e = t->easy;
            curl_easy_setopt(e, CURLOPT_URL, job.url.c_str());
            curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
            curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
            curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
            curl_easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(job.limits.maxRedirects));
            curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(job.limits.timeoutSeconds * 1000));
            curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(job.limits.maxBytes));
            curl_easy_setopt(e, CURLOPT_FAILONERROR, 1L);
            // Keeps curl from using signals for time-outs, which is unsuitable off the main
            // thread.
            curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
            curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, OnBody);
            curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
            curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
            curl_multi_add_handle(multi, e);
            running.emplace(e, std::move(t));
        }
        int active = 0;
        curl_multi_perform(multi, &active);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            CURL* e = msg->easy_handle;
            auto it = running.find(e);
            if (it == running.end()) continue;
            Transfer& t = *it->second;
            // Read before the handle is removed below, which invalidates `msg`.
            CURLcode code = msg->data.result;
            if (code == CURLE_OK) {
                finish(t, true, {});
            } else if (t.overCap || code == CURLE_FILESIZE_EXCEEDED) {
                // OnBody's abort arrives as a plain write error, so the flag tells it from other
                // failures; an announced size over the cap has its own code.
                finish(t, false, "too large");
            } else if (code == CURLE_OPERATION_TIMEDOUT) {
                finish(t, false, "timeout");
            } else if (code == CURLE_TOO_MANY_REDIRECTS) {
                finish(t, false, "redirects");
            } else if (code == CURLE_UNSUPPORTED_PROTOCOL) {
                finish(t, false, "scheme");
            } else if (code == CURLE_HTTP_RETURNED_ERROR) {
                long status = 0;
                curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
                finish(t, false, "http " + std::to_string(status));
            } else {
                finish(t, false, "network");
            }
            curl_multi_remove_handle(multi, e);
            curl_easy_cleanup(e);
            running.erase(it);
        }
        // Returns early on socket activity or a wakeup; a wakeup sent before the wait began still
        // counts.
        curl_multi_poll(multi, nullptr, 0, 200, nullptr);
    }
    // Transfers cut off by the stop are detached and freed without filing a result.
    for (auto& [e, t] : running) {
        curl_multi_remove_handle(multi, e);
        curl_easy_cleanup(e);
    }
}

}  // namespace net
