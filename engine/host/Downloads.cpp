/*
 * Loads pictures from the web or from the cache folder and delivers the outcomes through
 * callbacks. FetchPicture settles file addresses and refusals on the spot, while a web request
 * waits in requests_ until the transport reports it. Both routes meet in Finish, which checks and
 * decodes the bytes and queues the result in ready_. Dispatch first collects finished transfers
 * and then runs the queued callbacks, so a transfer collected in a dispatch can be delivered in
 * that same one.
 */
#include "engine/host/Downloads.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/core/base/Log.h"
#include "engine/core/runtime/Application.h"
#include "engine/core/runtime/Context.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Only `text` is lowered, so `prefix` must be given in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

// The path of a file:/// address when it names a file inside `folder`, else empty.
std::string CachedFilePath(std::string_view url, const std::string& folder) {
    std::string_view rest = url.substr(std::string_view("file://").size());
    if (rest.empty() || rest.front() != '/' || folder.empty()) return {};
    std::error_code ec;
    // Both paths have links and ".." resolved before they are compared, so the comparison is about
    // real locations and not spelling.
    fs::path base = fs::weakly_canonical(fs::path(folder), ec);
    if (ec) return {};
    fs::path file = fs::weakly_canonical(fs::path(std::string(rest)), ec);
    if (ec) return {};
    // Compares whole path elements. With base /p/ImageCache, the file /p/ImageCache2/a.png differs
    // at the second element, though a plain text prefix would match.
    auto [baseEnd, fileAt] = std::mismatch(base.begin(), base.end(), file.begin(), file.end());
    // The base's trailing empty element (from a final '/') matches nothing; skip it.
    if (baseEnd != base.end() && !(std::next(baseEnd) == base.end() && baseEnd->empty())) return {};
    // Nothing left after the base means the address names the folder itself.
    if (fileAt == file.end()) return {};
    return file.string();
}

}  // namespace

bool IsWebAddress(std::string_view url) {
    for (std::string_view scheme : {std::string_view("http://"), std::string_view("https://")})
        if (StartsWithNoCase(url, scheme) && url.size() > scheme.size()) return true;
    return false;
}

Downloads& Downloads::Of(Context& context) {
    if (auto* d = context.FindService<Downloads>()) return *d;
    return static_cast<Downloads&>(context.Install(std::make_unique<Downloads>()));
}

void Downloads::SetTransport(std::unique_ptr<DownloadTransport> transport) {
    transport_ = std::move(transport);
}

std::string Downloads::CacheFolder() const {
    if (!cacheFolder_.empty()) return cacheFolder_;
    const std::string& profile = Application::persistentDataPath();
    if (profile.empty()) return {};
    return profile + "/ImageCache/";
}

uint64_t Downloads::FetchPicture(const std::string& url, Done done) {
    // The id is drawn before any check, so a refused request also has one that matches its result.
    Request request{nextId_++, url, PictureSource::Download, std::move(done)};
    if (IsWebAddress(url)) {
        if (!transport_) {
            Finish(request, false, {}, "no downloader");
            return request.id;
        }
        transport_->Begin(request.id, url, limits_);
        uint64_t id = request.id;
        requests_.push_back(std::move(request));
        return id;
    }
    request.source = PictureSource::File;
    if (!StartsWithNoCase(url, "file://")) {
        Finish(request, false, {}, "scheme");
        return request.id;
    }
    std::string path = CachedFilePath(url, CacheFolder());
    if (path.empty()) {
        Finish(request, false, {}, "outside the cache");
        return request.id;
    }
    std::error_code ec;
    auto size = fs::file_size(path, ec);
    if (ec) {
        Finish(request, false, {}, "no such file");
        return request.id;
    }
    // Checked before the buffer is allocated, so an oversized file costs no memory.
    if (size > limits_.maxBytes) {
        Finish(request, false, {}, "too large");
        return request.id;
    }
    std::ifstream in(path, std::ios::binary);
    std::string bytes(static_cast<size_t>(size), '\0');
    if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
        Finish(request, false, {}, "unreadable file");
        return request.id;
    }
    Finish(request, true, std::move(bytes), {});
    return request.id;
}

// `ok` only says that the bytes arrived; result.ok becomes true only once they also fit the limit
// and decode. Only `done` is moved out of `request`, so callers can still read its id afterwards.
void Downloads::Finish(Request& request, bool ok, std::string bytes, std::string reason) {
    PictureResult result;
    result.id = request.id;
    result.url = request.url;
    result.source = request.source;
    if (ok) {
        if (bytes.size() > limits_.maxBytes) {
            reason = "too large";
        } else if (auto picture = DecodePng(bytes, limits_.maxSide, &reason)) {
            result.ok = true;
            result.picture = std::move(*picture);
            reason.clear();
        }
    }
    result.reason = std::move(reason);
    ready_.emplace_back(std::move(result), std::move(request.done));
}

void Downloads::Dispatch(Context&) {
    if (transport_ && !requests_.empty()) {
        collected_.clear();
        transport_->Collect(collected_);
        for (TransferResult& t : collected_) {
            auto it = std::find_if(requests_.begin(), requests_.end(),
                                   [&](const Request& r) { return r.id == t.id; });
            // A result whose id is no longer waiting is dropped.
            if (it == requests_.end()) continue;
            Request request = std::move(*it);
            requests_.erase(it);
            Finish(request, t.ok, std::move(t.bytes), std::move(t.reason));
        }
    }
    // Completions may start new loads; those are delivered at a later dispatch.
    size_t count = ready_.size();
    // With two results queued, a callback that requests a missing file makes a third, but `count`
    // stays 2 and the third waits. The test for empty covers a callback that leads to Shutdown,
    // which clears the queue.
    for (size_t i = 0; i < count && !ready_.empty(); ++i) {
        // Taken off the queue before the callback runs, since the callback may itself append to
        // ready_.
        auto [result, done] = std::move(ready_.front());
        ready_.pop_front();
        if (!result.ok) LogInfo("downloads: picture refused (" + result.reason + ")");
        if (done) done(result);
    }
}

// Callbacks still waiting or queued are destroyed without being called.
void Downloads::Shutdown(Context&) {
    requests_.clear();
    ready_.clear();
    transport_.reset();
}

}  // namespace engine
