#pragma once
// engine/prefs: the local preferences store, as game code sees it.
//
// Static-looking calls acting on the current context's PrefsStore (PrefsStore.h holds the
// storage, file and trace rules):
//   engine::PlayerPrefs::SetInt("Skin", 2);
//   float money = engine::PlayerPrefs::GetFloat("Money", 0.0f);
// A read of an absent key, or of a key stored under another type, returns the default
// given. Writes are saved at the end of the frame that made them; Save() writes at once.
// The host binds each client's store to its profile folder with
// `ctx.GetSystem<engine::PrefsStore>().OpenFolder(folder)`; without it the store lives in
// memory (tests). The module has no component types, so there is nothing to register.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/prefs/PrefsStore.h"

namespace engine {

struct PlayerPrefs {
    static int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
    static void SetInt(std::string_view key, int32_t value);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static void SetFloat(std::string_view key, float value);
    static std::string GetString(std::string_view key, const std::string& defaultValue = {});
    static void SetString(std::string_view key, std::string value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    static bool Save();
    // Marks a key whose value must never appear in the trace (a credential token).
    static void SetProtected(std::string_view key);
    static PrefsStore& Store();
};

}  // namespace engine
