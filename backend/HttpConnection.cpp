/*
 * Carries HTTP bytes over a socket, plain or through TLS, with a time limit on each wait and a
 * byte limit on what a request may deliver. Handshake comes first; then, for each request,
 * WaitForRequest waits for input and BeginRequest starts fresh header limits. Reads go through one
 * buffer that Fill loads and read() empties, and NoteHandedOut switches to the body limits once
 * the blank line has passed. A failed read or a spent budget sets cut_, and an orderly close by
 * the peer sets ended_; after either, no more input is fetched.
 */
#include "backend/HttpConnection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>

namespace backend {

namespace {

// Polls in short slices so that a stopping server is noticed within one of them.
constexpr std::chrono::milliseconds kSlice{100};

// Leaves `ip` and `port` untouched when it returns false.
bool Text(const sockaddr_storage& address, std::string& ip, int& port) {
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        if (!inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text)) return false;
        port = ntohs(v4.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        if (!inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text)) return false;
        port = ntohs(v6.sin6_port);
    } else {
        return false;
    }
    ip = text;
    return true;
}

}  // namespace

// The header time starts here, so the TLS handshake is also bound by it until BeginRequest sets a
// new deadline.
HttpConnection::HttpConnection(int fd, SSL* ssl, HttpConnectionLimits limits, std::function<bool()> stopping)
    : fd_(fd), ssl_(ssl), limits_(limits), stopping_(std::move(stopping)) {
    deadline_ = Clock::now() + limits_.headerTime;
    budget_ = limits_.headerBytes;
}

// Frees the TLS state but does not close fd_; that stays with whoever owns the descriptor.
HttpConnection::~HttpConnection() {
    if (ssl_) SSL_free(ssl_);
}

// With 250 ms left, the polls last at most 100, 100 and 50 ms, and the stop check runs before
// each. A remainder under one millisecond counts as expired.
bool HttpConnection::WaitFor(Wait what, Clock::time_point deadline) const {
    for (;;) {
        if (stopping_ && stopping_()) return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return false;
        pollfd p{fd_, static_cast<short>(what == Wait::Read ? POLLIN : POLLOUT), 0};
        int ready = ::poll(&p, 1, static_cast<int>(std::min(left, kSlice).count()));
        if (ready > 0) return true;  // readable, writable, or an error the next call reports
        if (ready < 0 && errno != EINTR) return false;
    }
}

bool HttpConnection::Handshake() {
    if (!ssl_) return true;
    if (SSL_set_fd(ssl_, fd_) != 1) return false;
    for (;;) {
        int rc = SSL_accept(ssl_);
        if (rc == 1) return true;
        int error = SSL_get_error(ssl_, rc);
        // TLS may need to read or write at any step, so the wait follows what OpenSSL asks for,
        // then SSL_accept is called again to continue.
        if (error == SSL_ERROR_WANT_READ) {
            if (!WaitFor(Wait::Read, deadline_)) break;
        } else if (error == SSL_ERROR_WANT_WRITE) {
            if (!WaitFor(Wait::Write, deadline_)) break;
        } else {
            break;
        }
    }
    // The OpenSSL error queue belongs to the thread; leftover entries could make SSL_get_error
    // misreport a later call on another connection.
    ERR_clear_error();
    cut_ = true;
    return false;
}

// Returns the bytes read, 0 when the peer closed in an orderly way, and -1 on error, timeout or
// stop. It tries the read first and waits only if nothing is there, so the deadline holds only on
// a non-blocking socket.
ssize_t HttpConnection::Receive(char* ptr, std::size_t size, Clock::time_point deadline) {
    for (;;) {
        if (!ssl_) {
            ssize_t n = ::recv(fd_, ptr, size, 0);
            if (n >= 0) return n;
            if (errno == EINTR) continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK) return -1;
            if (!WaitFor(Wait::Read, deadline)) return -1;
            continue;
        }
        int n = SSL_read(ssl_, ptr, static_cast<int>(std::min<std::size_t>(size, 1 << 30)));
        if (n > 0) return n;
        int error = SSL_get_error(ssl_, n);
        if (error == SSL_ERROR_ZERO_RETURN) return 0;
        if (error == SSL_ERROR_WANT_READ) {
            if (!WaitFor(Wait::Read, deadline)) return -1;
        } else if (error == SSL_ERROR_WANT_WRITE) {
            if (!WaitFor(Wait::Write, deadline)) return -1;
        } else {
            ERR_clear_error();
            return -1;
        }
    }
}

// May send less than `size`; write() loops over the rest. After a wait, SSL_write is repeated with
// the same pointer and length, as OpenSSL requires by default for an unfinished write.
ssize_t HttpConnection::Send(const char* ptr, std::size_t size, Clock::time_point deadline) {
    for (;;) {
        if (!ssl_) {
            // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of a
            // SIGPIPE that could end the process.
            ssize_t n = ::send(fd_, ptr, size, MSG_NOSIGNAL);
            if (n >= 0) return n;
            if (errno == EINTR) continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK) return -1;
            if (!WaitFor(Wait::Write, deadline)) return -1;
            continue;
        }
        int n = SSL_write(ssl_, ptr, static_cast<int>(std::min<std::size_t>(size, 1 << 30)));
        if (n > 0) return n;
        int error = SSL_get_error(ssl_, n);
        if (error == SSL_ERROR_WANT_WRITE) {
            if (!WaitFor(Wait::Write, deadline)) return -1;
        } else if (error == SSL_ERROR_WANT_READ) {
            if (!WaitFor(Wait::Read, deadline)) return -1;
        } else {
            ERR_clear_error();
            return -1;
        }
    }
}

bool HttpConnection::WaitForRequest(std::chrono::milliseconds idle) {
    // Bytes already in the buffer or decrypted inside OpenSSL no longer show up in poll(), so
    // waiting on the socket first could stall on a request that has already arrived.
    if (begin_ < end_ || (ssl_ && SSL_pending(ssl_) > 0)) return true;
    if (ended_ || cut_) return false;
    const auto deadline = Clock::now() + idle;
    if (!WaitFor(Wait::Read, deadline)) return false;
    // Readable may mean a closed connection: the next read tells.
    return true;
}

// Keeps the buffer, so bytes of this request that arrived along with the previous one are still
// read.
void HttpConnection::BeginRequest() {
    phase_ = Phase::Header;
    deadline_ = Clock::now() + limits_.headerTime;
    budget_ = limits_.headerBytes;
    lastFour_ = 0;
}

// Overwrites the buffer from its start, so it may be called only when begin_ == end_.
bool HttpConnection::Fill() {
    if (cut_ || ended_) return false;
    ssize_t n = Receive(buffer_, sizeof buffer_, deadline_);
    if (n == 0) {
        ended_ = true;
        return false;
    }
    if (n < 0) {
        cut_ = true;
        return false;
    }
    begin_ = 0;
    end_ = static_cast<std::size_t>(n);
    return true;
}

void HttpConnection::NoteHandedOut(const char* ptr, std::size_t size) {
    // Cannot wrap below zero, because read() never hands out more than budget_.
    budget_ -= size;
    if (phase_ != Phase::Header) return;
    for (std::size_t i = 0; i < size; ++i) {
        // Keeping the last bytes across calls finds the blank line even when it is split between
        // two reads.
        lastFour_ = (lastFour_ << 8) | static_cast<unsigned char>(ptr[i]);
        if (lastFour_ == 0x0D0A0D0A) {  // "\r\n\r\n": the headers are complete
            phase_ = Phase::Body;
            deadline_ = Clock::now() + limits_.bodyTime;
            // Bytes after the blank line in this same piece are already body. If 100 bytes were
            // handed out and the blank line ends at i = 89, then 10 are charged, and a bodyBytes
            // of 1000 leaves 990.
            budget_ = limits_.bodyBytes - std::min(limits_.bodyBytes, size - i - 1);
            return;
        }
    }
}

ssize_t HttpConnection::read(char* ptr, size_t size) {
    if (size == 0) return 0;
    if (begin_ == end_ && !Fill()) return ended_ && !cut_ ? 0 : -1;
    // Checked after Fill, so a peer that closes exactly at the limit still gives a normal end;
    // only a further byte is an error.
    if (budget_ == 0) {
        cut_ = true;
        return -1;
    }
    std::size_t n = std::min({size, end_ - begin_, budget_});
    std::copy(buffer_ + begin_, buffer_ + begin_ + n, ptr);
    begin_ += n;
    NoteHandedOut(ptr, n);
    return static_cast<ssize_t>(n);
}

ssize_t HttpConnection::write(const char* ptr, size_t size) {
    // One deadline covers the whole buffer, so a peer that takes a few bytes at a time cannot
    // extend it. On -1, part of the data may already have been sent.
    const auto deadline = Clock::now() + limits_.writeTime;
    std::size_t sent = 0;
    while (sent < size) {
        ssize_t n = Send(ptr + sent, size - sent, deadline);
        if (n <= 0) return -1;
        sent += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(size);
}

bool HttpConnection::is_readable() const {
    if (begin_ < end_ || (ssl_ && SSL_pending(ssl_) > 0)) return true;
    if (cut_ || ended_) return false;
    return WaitFor(Wait::Read, deadline_);
}

bool HttpConnection::is_writable() const {
    return WaitFor(Wait::Write, Clock::now() + limits_.writeTime);
}

void HttpConnection::get_remote_ip_and_port(std::string& ip, int& port) const {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getpeername(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0) Text(address, ip, port);
}

void HttpConnection::get_local_ip_and_port(std::string& ip, int& port) const {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0) Text(address, ip, port);
}

// Ends the sending side, then reads and discards input until the peer closes, a second passes or
// about 1 MiB has gone. Closing a socket with unread input can make TCP send a reset, which may
// destroy a reply the peer has not read yet.
void HttpConnection::Linger() {
    if (ssl_) {
        SSL_shutdown(ssl_);  // one try: sends close_notify if the socket takes it
        ERR_clear_error();
    }
    ::shutdown(fd_, SHUT_WR);
    const auto deadline = Clock::now() + std::chrono::seconds(1);
    std::size_t drained = 0;
    char sink[4096];
    while (drained < 1024 * 1024 && WaitFor(Wait::Read, deadline)) {
        // Reads the raw socket even under TLS, since the bytes are thrown away and need no
        // decryption.
        ssize_t n = ::recv(fd_, sink, sizeof sink, 0);
        if (n <= 0 && !(n < 0 && (errno == EAGAIN || errno == EINTR))) break;
        if (n > 0) drained += static_cast<std::size_t>(n);
    }
}

}  // namespace backend
