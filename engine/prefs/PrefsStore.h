#pragma once
// The per-context preferences store behind engine::PlayerPrefs.
//
// Values are int, float or string under string keys. A key holds one type at a time: a
// write of another type replaces it, and a read through another type's getter returns the
// reader's default (as an absent key does), so a float stored as "Money" never reads as an
// int of some converted value.
//
// Storage: in memory until OpenFolder(profileFolder) binds the store to one file,
// <profileFolder>/prefs.json. The file is rewritten whole at the end of any frame that
// changed a value (EndOfFrame) and on shutdown, never in the middle of a frame, so a crash
// loses at most the frame it happened in. Each write is atomic: the new text goes to
// prefs.json.tmp, is flushed to disk (fsync), renamed over prefs.json, and the folder is
// flushed, so a reader always finds either the previous complete file or the new one.
//
// Damage is contained to what cannot be read. A file that is not a JSON object (or cannot be
// read, or is larger than kMaxFileBytes) is logged and moved aside to prefs.json.damaged (then
// .damaged.1, .damaged.2, ...) rather than overwritten, and the store starts empty. A file
// that parses but holds entries of the wrong type ("Skin": "2" in the int section), out of
// range, or a section that is not an object, keeps every other entry: the unreadable ones are
// left out (logged by key, never by value), the original is copied aside under the same
// names, and the next save writes the readable entries back. The size cap is checked before
// reading, so a huge file is refused without being loaded. A failed write is logged once and
// retried at the end of the following frames until it succeeds.
//
// File format (keys sorted, so equal stores give equal files):
//   {"int": {"Skin": 2}, "float": {"Money": 250.5}, "string": {"PlayerName": "Kai"}}
//
// Trace: every Set emits "pref" {key, type, value}; DeleteKey emits "pref" {key, deleted:
// true} and DeleteAll {key: "*", deleted: true}. A key marked protected (SetProtected) has
// its value traced as "<protected>"; the store never logs values at all. Non-finite floats
// are refused (logged): JSON cannot hold them, so they would not survive a save.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/runtime/Context.h"

namespace engine {

class PrefsStore : public System {
  public:
    using Entry = std::variant<int32_t, float, std::string>;

    PrefsStore() = default;
    ~PrefsStore() override = default;

    // Binds the store to <profileFolder>/prefs.json (the folder is created when missing) and
    // loads it. Values set before the call are kept and win over the file's (and get saved).
    // False when the folder cannot be created; the store then stays in memory.
    bool OpenFolder(const std::string& profileFolder);
    bool IsFileBacked() const { return !path_.empty(); }
    const std::string& FilePath() const { return path_; }

    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, const std::string& defaultValue = {}) const;
    void SetInt(std::string_view key, int32_t value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();
    const std::map<std::string, Entry, std::less<>>& Entries() const { return values_; }

    // A protected key's value is traced as "<protected>" (it holds a credential token).
    void SetProtected(std::string_view key, bool isProtected = true);
    bool IsProtected(std::string_view key) const;

    // Writes the file now when a value changed since the last write. True when the file is
    // current afterwards (or the store is in memory).
    bool Save();
    // Changed since the last successful write.
    bool IsDirty() const { return dirty_; }
    // Successful file writes so far (tests assert when saving happens).
    int SaveCount() const { return saveCount_; }

    // The text of the file for the current values.
    std::string Serialize() const;
    // Largest preferences file read (a name and a few dozen settings need a few KiB).
    static constexpr size_t kMaxFileBytes = 1 << 20;

    // Reads a file's text into `out`: false (and *error set) when it is not a JSON object at
    // all. Entries that cannot be read are left out of `out`; each adds a line, naming its key,
    // to *setAside when given.
    static bool Parse(const std::string& text, std::map<std::string, Entry, std::less<>>& out,
                      std::string* error, std::vector<std::string>* setAside = nullptr);

    void EndOfFrame(Context&) override;
    void Shutdown(Context&) override;
    // After every other system's end-of-frame work, so their writes land in this frame's save.
    int Order() const override { return 1000; }

  private:
    void Put(std::string_view key, Entry value);
    void TraceWrite(std::string_view key, const Entry& value) const;
    void LoadFile();
    void MoveAside(const std::string& why);
    std::string FreeAsideName() const;

    std::map<std::string, Entry, std::less<>> values_;
    std::set<std::string, std::less<>> protected_;
    std::string path_;
    bool dirty_ = false;
    bool failureLogged_ = false;
    int saveCount_ = 0;
};

}  // namespace engine
