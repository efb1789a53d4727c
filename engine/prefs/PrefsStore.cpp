/*
 * Keeps typed preference values in one map and mirrors them to a JSON file in a profile folder.
 * OpenFolder sets the path, loads the file and lays the values already in memory over it. After
 * that, setters and deletions change the map and raise dirty_, and Save writes the whole map out
 * while that flag is up. EndOfFrame and Shutdown both go through Save, so a failed write leaves
 * the flag up and is tried again. An unusable file does not make OpenFolder fail: MoveAside deals
 * with it and loading yields no values.
 */
#include "engine/prefs/PrefsStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/base/Log.h"

namespace engine {

namespace {

// The temporary and the set-aside copies add a suffix to the full path, so they stay in the same
// folder as this file.
constexpr const char* kFileName = "prefs.json";

// Reads errno, so call it straight after the failed call, before another one can overwrite the
// reason.
std::string ErrnoText(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

// write may take only part of the buffer, so the loop advances by what was accepted: with 10 bytes
// left and 4 taken, the next call starts 4 bytes on with 6 left. A call interrupted by a signal
// (EINTR) is simply repeated.
bool WriteAll(int fd, const std::string& data) {
    const char* p = data.data();
    size_t left = data.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// Temporary file, fsync, rename over the target, fsync the folder: a reader (or the next
// start after a crash) sees either the old complete file or the new one.
bool WriteFileAtomically(const std::string& path, const std::string& data, std::string* error) {
    // Placed next to the target because rename can only replace a file within one filesystem.
    std::string tmp = path + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        *error = ErrnoText("cannot create " + tmp);
        return false;
    }
    bool ok = WriteAll(fd, data);
    if (!ok) *error = ErrnoText("cannot write " + tmp);
    // The data has to reach the disk before the rename; otherwise a crash could leave the final
    // name on a file whose contents never arrived.
    if (ok && ::fsync(fd) != 0) {
        *error = ErrnoText("cannot flush " + tmp);
        ok = false;
    }
    // The descriptor is closed after a failure too, but a failing close then does not replace the
    // earlier error text.
    if (::close(fd) != 0 && ok) {
        *error = ErrnoText("cannot close " + tmp);
        ok = false;
    }
    if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) {
        *error = ErrnoText("cannot rename " + tmp);
        ok = false;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        return false;
    }
    std::string folder = std::filesystem::path(path).parent_path().string();
    if (folder.empty()) folder = ".";
    int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        // The rename is done; a failed folder flush only weakens durability, so it is not an error.
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

// Keys come from the file; keep them short and printable in log lines.
std::string ForMessage(std::string_view s) {
    // Cuts after 64 bytes and turns control characters into '?': a 70-byte key gives its first 64
    // bytes plus "...".
    std::string out;
    for (char c : s.substr(0, 64)) out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
    if (s.size() > 64) out += "...";
    return out;
}

// The case numbers follow the order of the types in Entry (int32_t, float, string), so reordering
// that variant means changing this switch.
const char* TypeName(const PrefsStore::Entry& e) {
    switch (e.index()) {
        case 0:
            return "int";
        case 1:
            return "float";
        default:
            return "string";
    }
}

}  // namespace

// --- Values --------------------------------------------------------------------------------------

int32_t PrefsStore::GetInt(std::string_view key, int32_t defaultValue) const {
    // The map compares with std::less<>, so a string_view is looked up without building a
    // std::string. A value of another type makes get_if return null; nothing is converted between
    // int and float.
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (auto* v = std::get_if<int32_t>(&it->second)) return *v;
    return defaultValue;
}

float PrefsStore::GetFloat(std::string_view key, float defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (auto* v = std::get_if<float>(&it->second)) return *v;
    return defaultValue;
}

std::string PrefsStore::GetString(std::string_view key, const std::string& defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (auto* v = std::get_if<std::string>(&it->second)) return *v;
    return defaultValue;
}

void PrefsStore::SetInt(std::string_view key, int32_t value) {
    Put(key, Entry(value));
}

void PrefsStore::SetFloat(std::string_view key, float value) {
    // JSON has no NaN or infinity: the library would write null, which Parse leaves out on the
    // next load. NaN also never equals itself, so Put would see each repeat as a change. The
    // earlier value stays, and the refused write is not traced.
    if (!std::isfinite(value)) {
        LogWarning("PlayerPrefs: refused a non-finite float for \"" + std::string(key) + "\"");
        return;
    }
    Put(key, Entry(value));
}

void PrefsStore::SetString(std::string_view key, std::string value) {
    Put(key, Entry(std::move(value)));
}

void PrefsStore::Put(std::string_view key, Entry value) {
    // Must come before the value is moved into the map. It also means that writing the same value
    // again is traced, although nothing is saved for it.
    TraceWrite(key, value);
    auto it = values_.find(key);
    if (it != values_.end()) {
        // Variants holding different types are unequal, so a float 1.0 over an int 1 replaces both
        // the value and its type.
        if (it->second == value) return;  // unchanged: nothing to save
        it->second = std::move(value);
    } else {
        values_.emplace(std::string(key), std::move(value));
    }
    dirty_ = true;
}

bool PrefsStore::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

// The request is traced even when the key is absent, but dirty_ rises only if an entry was really
// removed.
void PrefsStore::DeleteKey(std::string_view key) {
    if (Context* ctx = Context::CurrentOrNull())
        ctx->Trace().Emit("pref", nlohmann::json{{"key", std::string(key)}, {"deleted", true}});
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    dirty_ = true;
}

// Traced as one event with the key "*". Protection marks survive, since only values_ is cleared.
void PrefsStore::DeleteAll() {
    if (Context* ctx = Context::CurrentOrNull())
        ctx->Trace().Emit("pref", nlohmann::json{{"key", "*"}, {"deleted", true}});
    if (values_.empty()) return;
    values_.clear();
    dirty_ = true;
}

// Marks are not part of what Serialize writes, so they have to be set in each run, and before the
// key's first write, because TraceWrite looks them up at that moment.
void PrefsStore::SetProtected(std::string_view key, bool isProtected) {
    if (isProtected)
        protected_.emplace(key);
    else if (auto it = protected_.find(key); it != protected_.end())
        protected_.erase(it);
}

bool PrefsStore::IsProtected(std::string_view key) const {
    return protected_.find(key) != protected_.end();
}

void PrefsStore::TraceWrite(std::string_view key, const Entry& value) const {
    Context* ctx = Context::CurrentOrNull();
    // Leaves early so that a disabled trace does not cost building the JSON fields.
    if (!ctx || !ctx->Trace().Enabled()) return;
    nlohmann::json fields{{"key", std::string(key)}, {"type", TypeName(value)}};
    if (IsProtected(key))
        fields["value"] = "<protected>";
    else
        std::visit([&](const auto& v) { fields["value"] = v; }, value);
    ctx->Trace().Emit("pref", std::move(fields));
}

// --- File ----------------------------------------------------------------------------------------

std::string PrefsStore::Serialize() const {
    // A key has one entry in values_, so it lands in one section, and the section is what restores
    // its type on load. Widening a float to double is exact: 0.1f is written as
    // 0.10000000149011612, and Parse narrows it back to the same float.
    nlohmann::json ints = nlohmann::json::object(), floats = nlohmann::json::object(),
                   strings = nlohmann::json::object();
    for (const auto& [key, value] : values_) {
        if (auto* i = std::get_if<int32_t>(&value))
            ints[key] = *i;
        else if (auto* f = std::get_if<float>(&value))
            floats[key] = static_cast<double>(*f);
        else
            strings[key] = std::get<std::string>(value);
    }
    nlohmann::json root{{"int", ints}, {"float", floats}, {"string", strings}};
    // Invalid UTF-8 in a string value is written replaced rather than failing the save.
    return root.dump(1, '\t', false, nlohmann::json::error_handler_t::replace) + "\n";
}

// Fails only when the text as a whole is unusable; single bad entries are described in setAside,
// if given, and the others are kept. On failure out is left untouched.
bool PrefsStore::Parse(const std::string& text, std::map<std::string, Entry, std::less<>>& out,
                       std::string* error, std::vector<std::string>* setAside) {
    // With exceptions switched off, malformed text, an empty file included, comes back as a
    // discarded value.
    nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
    if (root.is_discarded()) {
        *error = "not valid JSON";
        return false;
    }
    if (!root.is_object()) {
        *error = "not a JSON object";
        return false;
    }
    auto skip = [&](std::string why) {
        if (setAside) setAside->push_back(std::move(why));
    };
    std::map<std::string, Entry, std::less<>> values;
    // Sections are read in this order into one map, so a key found in several ends with the last
    // one's type: string over float over int. An absent section counts as empty.
    for (const char* section : {"int", "float", "string"}) {
        auto found = root.find(section);
        if (found == root.end()) continue;
        const nlohmann::json& s = *found;
        if (!s.is_object()) {
            skip(std::string("section \"") + section + "\" is not an object");
            continue;
        }
        for (const auto& [key, v] : s.items()) {
            if (section[0] == 'i') {
                // Whole numbers only: 1.5 or 2.0 in the int section is not what this store wrote.
                constexpr int64_t lo = std::numeric_limits<int32_t>::min();
                constexpr int64_t hi = std::numeric_limits<int32_t>::max();
                bool fits = false;
                // Unsigned has to be tested first, because is_number_integer is true for unsigned
                // values too. Read as int64_t, 18446744073709551615 would turn into -1 and pass
                // the range check.
                if (v.is_number_unsigned())
                    fits = v.get<uint64_t>() <= static_cast<uint64_t>(hi);
                else if (v.is_number_integer())
                    fits = v.get<int64_t>() >= lo && v.get<int64_t>() <= hi;
                if (!fits) {
                    skip("int value of \"" + ForMessage(key) + "\" is not a 32-bit whole number");
                    continue;
                }
                values[key] = Entry(static_cast<int32_t>(v.get<int64_t>()));
            } else if (section[0] == 'f') {
                // Whole numbers are accepted, so 3 loads as 3.0f. The test looks at the narrowed
                // value: 1e39 fits a double but not a float, and is left out.
                if (!v.is_number() || !std::isfinite(static_cast<float>(v.get<double>()))) {
                    skip("float value of \"" + ForMessage(key) + "\" is not a finite number");
                    continue;
                }
                values[key] = Entry(static_cast<float>(v.get<double>()));
            } else {
                if (!v.is_string()) {
                    skip("string value of \"" + ForMessage(key) + "\" is not a string");
                    continue;
                }
                values[key] = Entry(v.get<std::string>());
            }
        }
    }
    out = std::move(values);
    return true;
}

// The folder is checked before any member changes, so on false the store keeps its earlier path,
// values and dirty_ flag.
bool PrefsStore::OpenFolder(const std::string& profileFolder) {
    std::error_code ec;
    std::filesystem::create_directories(profileFolder, ec);
    if (ec || !std::filesystem::is_directory(profileFolder, ec)) {
        LogError("PlayerPrefs: cannot use profile folder " + profileFolder + ": " + ec.message());
        return false;
    }
    path_ = (std::filesystem::path(profileFolder) / kFileName).string();
    auto earlier = std::move(values_);
    // A moved-from map has no guaranteed contents, hence the explicit clear before loading.
    values_.clear();
    dirty_ = false;
    LoadFile();  // marks the store changed when it left damaged entries out
    // Values set before this call win: with "Skin" 2 in memory and 5 in the file, 2 stays. A
    // deletion made earlier leaves nothing to lay over, so the file's entry is loaded.
    for (auto& [key, value] : earlier) values_[key] = std::move(value);
    // The carried values may not be in this file yet, even if a Save without a path has already
    // lowered the flag.
    dirty_ = dirty_ || !earlier.empty();
    return true;
}

void PrefsStore::LoadFile() {
    std::error_code ec;
    // A leftover temporary is a save cut short; the main file is still the last complete one.
    std::filesystem::remove(path_ + ".tmp", ec);
    // No file is the normal first start: the store stays empty and has nothing to save.
    if (!std::filesystem::exists(path_, ec)) return;
    // The size is checked before anything is read, and the read itself stops past the cap, so
    // a huge (or growing) file costs neither the time nor the memory of parsing it.
    const auto size = std::filesystem::file_size(path_, ec);
    if (!ec && size > kMaxFileBytes) {
        MoveAside("larger than " + std::to_string(kMaxFileBytes) + " bytes");
        return;
    }
    std::ifstream in(path_, std::ios::binary);
    if (!in) {
        MoveAside("cannot be read");
        return;
    }
    // Read in pieces up to one byte past the cap, so a file that grew after the size check is
    // still caught and memory never goes past the cap.
    std::string text;
    // When file_size fails, its result is not a usable size, so it is used only if ec is clear.
    if (!ec) text.reserve(static_cast<size_t>(size));
    char piece[16384];
    while (text.size() <= kMaxFileBytes) {
        in.read(piece, sizeof piece);
        // The final read usually comes up short and puts the stream in a failed state, so its
        // bytes are appended before that state is tested.
        text.append(piece, static_cast<size_t>(in.gcount()));
        if (!in) break;
    }
    // Reaching the end of the file sets eof and fail but not bad, so only a real read error stops
    // here.
    if (in.bad()) {
        MoveAside("cannot be read");
        return;
    }
    if (text.size() > kMaxFileBytes) {
        MoveAside("larger than " + std::to_string(kMaxFileBytes) + " bytes");
        return;
    }
    in.close();
    std::string error;
    std::vector<std::string> setAside;
    if (!Parse(text, values_, &error, &setAside)) {
        MoveAside(error);
        return;
    }
    if (setAside.empty()) return;
    // Some entries cannot be read: the rest stay, the original is copied beside the file for
    // whoever wants to look at it, and the next save writes the readable entries back.
    std::string summary;
    // Lists at most five reasons to keep the log line short; seven bad entries give five reasons
    // and "; and 2 more".
    for (size_t i = 0; i < setAside.size() && i < 5; ++i) summary += (i ? "; " : "") + setAside[i];
    if (setAside.size() > 5) summary += "; and " + std::to_string(setAside.size() - 5) + " more";
    const std::string aside = FreeAsideName();
    std::filesystem::copy_file(path_, aside, std::filesystem::copy_options::none, ec);
    if (!ec)
        LogError("PlayerPrefs: " + path_ + " has entries that cannot be read (" + summary +
                 "); they are left out, the other " + std::to_string(values_.size()) +
                 " are kept, and the original is copied to " + aside);
    else
        LogError("PlayerPrefs: " + path_ + " has entries that cannot be read (" + summary +
                 "); they are left out, the other " + std::to_string(values_.size()) +
                 " are kept; the original could not be copied aside (" + ec.message() + ")");
    dirty_ = true;
}

// Tries ".damaged" first, then ".damaged.1", ".damaged.2" and so on, so that earlier set-aside
// copies are kept.
std::string PrefsStore::FreeAsideName() const {
    std::error_code ec;
    std::string aside = path_ + ".damaged";
    for (int i = 1; std::filesystem::exists(aside, ec) && i < 1000; ++i)
        aside = path_ + ".damaged." + std::to_string(i);
    return aside;
}

// dirty_ is not raised, so no empty file is written until a value changes.
void PrefsStore::MoveAside(const std::string& why) {
    values_.clear();
    const std::string aside = FreeAsideName();
    if (::rename(path_.c_str(), aside.c_str()) == 0)
        LogError("PlayerPrefs: " + path_ + " is damaged (" + why + "); moved to " + aside +
                 ", starting empty");
    else
        LogError("PlayerPrefs: " + path_ + " is damaged (" + why + ") and could not be moved aside (" +
                 std::strerror(errno) + "); starting empty");
}

bool PrefsStore::Save() {
    if (!dirty_) return true;
    // Without a folder there is nowhere to write, so this counts as success; OpenFolder raises the
    // flag again for values still held.
    if (path_.empty()) {
        dirty_ = false;
        return true;
    }
    std::string error;
    if (!WriteFileAtomically(path_, Serialize(), &error)) {
        // A lasting failure would otherwise be logged every frame, as dirty_ stays up and
        // EndOfFrame retries. The next success re-arms the message.
        if (!failureLogged_) LogError("PlayerPrefs: save failed, will retry: " + error);
        failureLogged_ = true;
        return false;
    }
    if (failureLogged_) LogInfo("PlayerPrefs: saved again after earlier failures");
    failureLogged_ = false;
    dirty_ = false;
    ++saveCount_;
    return true;
}

void PrefsStore::EndOfFrame(Context&) {
    if (dirty_) Save();
}

// Catches changes made after the last end of frame and gives a failed save one more try.
void PrefsStore::Shutdown(Context&) {
    if (dirty_) Save();
}

}  // namespace engine
