/*
 * Turns an address string into checked settings, then carries requests to that address on a worker
 * thread. Send appends to a job queue, Run takes jobs from its front, posts them and appends the
 * outcomes to a second list, and Poll empties that list. One mutex guards both lists, the closing
 * flag and the pointer to the live client, and it is not held during the network call. Close sets
 * the flag, breaks off the running request and joins the worker.
 */
#include "backend/HttpTransport.h"

#include <httplib.h>

#include "backend/BackendHttpServer.h"
#include "engine/core/base/NumberText.h"

namespace backend {

std::optional<HttpTransportSettings> ParseBackendAddress(std::string_view address,
                                                         const std::string& caCertFile, std::string* error) {
    auto fail = [&](std::string message) -> std::optional<HttpTransportSettings> {
        if (error) *error = std::move(message);
        return std::nullopt;
    };
    HttpTransportSettings settings;
    std::string_view rest = address;
    if (rest.rfind("https://", 0) == 0) {
        settings.tls = true;
        rest.remove_prefix(8);
    } else if (rest.rfind("http://", 0) == 0) {
        rest.remove_prefix(7);
    } else if (rest.find("://") != std::string_view::npos) {
        return fail("takes http:// or https://");
    }
    if (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
    std::string_view host;
    std::string_view port;
    if (!rest.empty() && rest.front() == '[') {
        auto close = rest.find("]:");
        if (close == std::string_view::npos) return fail("takes [IPv6]:PORT");
        host = rest.substr(1, close - 1);
        port = rest.substr(close + 2);
    } else {
        auto colon = rest.rfind(':');
        if (colon == std::string_view::npos) return fail("takes HOST:PORT");
        host = rest.substr(0, colon);
        port = rest.substr(colon + 1);
        // The split is at the last colon, so "::1:8080" would read as host "::1"; a colon left in
        // the host is ambiguous and refused.
        if (host.find(':') != std::string_view::npos)
            return fail("takes an IPv6 host in brackets: [IPv6]:PORT");
    }
    auto number = engine::ParseInt(port);
    // The host is later pasted into an origin URL, so characters that would start a path, query,
    // fragment or user part are refused here.
    if (host.empty() || host.find_first_of("/?#@ ") != std::string_view::npos || !number || *number < 1 ||
        *number > 65535)
        return fail("takes HOST:PORT with a port from 1 to 65535");
    settings.host = std::string(host);
    settings.port = static_cast<int>(*number);
    if (!settings.tls && !IsLoopbackHost(settings.host))
        return fail("refuses plain HTTP to " + settings.host +
                    ": it would send the password in the clear; use https://");
    if (!caCertFile.empty() && !settings.tls) return fail("takes a CA certificate only with https://");
    settings.caCertFile = caCertFile;
    return settings;
}

HttpTransport::HttpTransport(HttpTransportSettings settings) : settings_(std::move(settings)) {
    worker_ = std::thread([this] { Run(); });
}

HttpTransport::~HttpTransport() {
    Close();
}

void HttpTransport::Send(std::uint64_t id, std::string request) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // A request sent after Close is dropped and gets no reply.
        if (closing_) return;
        jobs_.push_back(Job{id, std::move(request)});
    }
    wake_.notify_one();
}

std::vector<TransportReply> HttpTransport::Poll() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<TransportReply> out;
    // Swapping with an empty vector hands each reply out once and keeps the lock short.
    out.swap(done_);
    return out;
}

void HttpTransport::Close() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        closing_ = true;
        jobs_.clear();
        done_.clear();
        // Called under the mutex because the worker clears this pointer under the same mutex
        // before its client is destroyed.
        if (active_) active_->stop();
    }
    wake_.notify_all();
    // The lock must be released by now, since the worker needs it to finish. The joinable test
    // lets the destructor call Close again after an explicit Close.
    if (worker_.joinable()) worker_.join();
}

void HttpTransport::Run() {
    // Repeats the parser's check because settings can also be filled in by hand. This loop answers
    // each job with a failure and ends only by returning on close, so no client is ever built.
    if (!settings_.tls && !IsLoopbackHost(settings_.host)) {
        // Never send a request (with a password in it) in the clear over a network.
        for (;;) {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return closing_ || !jobs_.empty(); });
            if (closing_) return;
            for (auto& job : jobs_)
                done_.push_back(
                    TransportReply{job.id, false, {}, "refusing plain HTTP to a host that is not loopback"});
            jobs_.clear();
        }
    }
    const std::string scheme = settings_.tls ? "https://" : "http://";
    const bool bracket = settings_.host.find(':') != std::string::npos;  // IPv6 literal
    const std::string origin = scheme + (bracket ? "[" + settings_.host + "]" : settings_.host) + ":" +
                               std::to_string(settings_.port);
    httplib::Client client(origin);
    client.set_connection_timeout(settings_.connectTimeoutSeconds, 0);
    client.set_read_timeout(settings_.readTimeoutSeconds, 0);
    client.set_write_timeout(settings_.readTimeoutSeconds, 0);
    client.set_keep_alive(true);
    // A redirect is not followed, so the body is not sent on to another address; a 302 ends as the
    // failure "HTTP status 302".
    client.set_follow_location(false);
    if (settings_.tls) {
        client.enable_server_certificate_verification(true);
        if (!settings_.caCertFile.empty()) client.set_ca_cert_path(settings_.caCertFile.c_str());
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Checking the flag and publishing the client under one lock leaves no gap: either Close
        // sees the client, or the worker sees the flag.
        if (closing_) return;
        active_ = &client;
    }
    // Declared after the client, so it is destroyed first and the pointer is null before the
    // client goes. The locks taken in the loop are released before this destructor takes the
    // mutex.
    struct Detach {
        HttpTransport* self;
        ~Detach() {
            std::lock_guard<std::mutex> lock(self->mutex_);
            self->active_ = nullptr;
        }
    } detach{this};
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return closing_ || !jobs_.empty(); });
            if (closing_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        TransportReply reply;
        reply.id = job.id;
        auto result = client.Post("/api", job.body, "application/json");
        // No result means that no HTTP response was obtained; a response other than 200 also
        // counts as not reached, and its body is dropped.
        if (!result) {
            reply.failure = httplib::to_string(result.error());
        } else if (result->status != 200) {
            reply.failure = "HTTP status " + std::to_string(result->status);
        } else {
            reply.reached = true;
            reply.body = std::move(result->body);
        }
        std::lock_guard<std::mutex> lock(mutex_);
        // Close has already emptied the reply list, so a result that comes in later is discarded.
        if (closing_) return;
        done_.push_back(std::move(reply));
    }
}

}  // namespace backend
