/*
 * Forwards every preference call to the PrefsStore of the current context. The store is looked up
 * again on each call and no reference is kept, so the same call reaches another store once the
 * current context changes.
 */
#include "engine/prefs/PlayerPrefs.h"

namespace engine {

PrefsStore& PlayerPrefs::Store() {
    return Context::Current().GetSystem<PrefsStore>();
}

int32_t PlayerPrefs::GetInt(std::string_view key, int32_t defaultValue) {
    return Store().GetInt(key, defaultValue);
}
void PlayerPrefs::SetInt(std::string_view key, int32_t value) {
    Store().SetInt(key, value);
}
float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    return Store().GetFloat(key, defaultValue);
}
void PlayerPrefs::SetFloat(std::string_view key, float value) {
    Store().SetFloat(key, value);
}
std::string PlayerPrefs::GetString(std::string_view key, const std::string& defaultValue) {
    return Store().GetString(key, defaultValue);
}
void PlayerPrefs::SetString(std::string_view key, std::string value) {
    // The string arrived by value, so it is moved on rather than copied.
    Store().SetString(key, std::move(value));
}
bool PlayerPrefs::HasKey(std::string_view key) {
    return Store().HasKey(key);
}
void PlayerPrefs::DeleteKey(std::string_view key) {
    Store().DeleteKey(key);
}
void PlayerPrefs::DeleteAll() {
    Store().DeleteAll();
}
bool PlayerPrefs::Save() {
    return Store().Save();
}
void PlayerPrefs::SetProtected(std::string_view key) {
    // Only marking is offered here; removing a mark takes PrefsStore::SetProtected with false.
    Store().SetProtected(key, true);
}

}  // namespace engine
