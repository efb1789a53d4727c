#include "backend/HttpTransport.h"

#include <httplib.h>

namespace backend {

HttpTransport::HttpTransport(HttpTransportSettings settings) : settings_(std::move(settings)) {
    worker_ = std::thread([this] { Run(); });
}

HttpTransport::~HttpTransport() {
    Close();
}

void HttpTransport::Send(std::uint64_t id, std::string request) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (closing_) return;
        jobs_.push_back(Job{id, std::move(request)});
    }
    wake_.notify_one();
}

std::vector<TransportReply> HttpTransport::Poll() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<TransportReply> out;
    out.swap(done_);
    return out;
}

void HttpTransport::Close() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        closing_ = true;
        jobs_.clear();
        done_.clear();
        if (active_) active_->stop();
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void HttpTransport::Run() {
    const std::string scheme = settings_.tls ? "https://" : "http://";
    const bool bracket = settings_.host.find(':') != std::string::npos;  // IPv6 literal
    const std::string origin = scheme + (bracket ? "[" + settings_.host + "]" : settings_.host) + ":" +
                               std::to_string(settings_.port);
    httplib::Client client(origin);
    client.set_connection_timeout(settings_.connectTimeoutSeconds, 0);
    client.set_read_timeout(settings_.readTimeoutSeconds, 0);
    client.set_write_timeout(settings_.readTimeoutSeconds, 0);
    client.set_keep_alive(true);
    client.set_follow_location(false);
    if (settings_.tls) {
        client.enable_server_certificate_verification(true);
        if (!settings_.caCertFile.empty()) client.set_ca_cert_path(settings_.caCertFile.c_str());
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (closing_) return;
        active_ = &client;
    }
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
        if (!result) {
            reply.failure = httplib::to_string(result.error());
        } else if (result->status != 200) {
            reply.failure = "HTTP status " + std::to_string(result->status);
        } else {
            reply.reached = true;
            reply.body = std::move(result->body);
        }
        std::lock_guard<std::mutex> lock(mutex_);
        if (closing_) return;
        done_.push_back(std::move(reply));
    }
}

}  // namespace backend
