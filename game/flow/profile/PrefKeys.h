#pragma once
// The one table of local preference keys.
//
// Every key the game reads or writes through engine::PlayerPrefs is named here, spelt exactly
// as stored on the device (misspellings and odd casing included: "LingMin", "isDisconnect",
// "PlayfabId"), so a typo in one reader cannot silently create a second key. Game code uses
// these constants (or the composite-key helpers below) and never a string literal.
//
// Value conventions shared by all keys:
//   - an ownership flag is the integer 1; absent or 0 means not owned;
//   - a selected item is an integer index, 0 when absent;
//   - coins ("Money") and career totals are floats;
//   - a composite key is a fixed word followed by a decimal integer with no separator
//     ("UnlockGlider" + 7 = "UnlockGlider7"); character ownership flags are the bare decimal
//     index ("0" for character 0).
// Defaults on read differ between readers for some keys ("Volume" is 1 for the sound bank and
// 0 for most others), so each reader passes its own default; only defaults that every reader
// shares are given here.
//
// Note: "Parachute" (the selected parachute), "Parachute0" (the profile store's own ownership
// flag) and "UnlockParachute0" (the shop's ownership flag) are three different keys.
#include <string>
#include <string_view>

namespace game::PrefKeys {

// --- Settings -----------------------------------------------------------------------------
inline constexpr std::string_view Volume = "Volume";    // float 0..1, 0.5 at first start
inline constexpr std::string_view LingMin = "LingMin";  // float 0..1, look sensitivity, 0.5 at first start
inline constexpr std::string_view TurnSpeed = "TurnSpeed";        // float, read only
inline constexpr std::string_view LanguageType = "LanguageType";  // "English", "Chinese", ...
inline constexpr std::string_view PlayerName = "PlayerName";      // string, display name
inline constexpr std::string_view isDisconnect = "isDisconnect";  // int, 1: lobby shows the notice

// --- Coins and career totals (floats) -------------------------------------------------------
inline constexpr std::string_view Money = "Money";
inline constexpr std::string_view AllSource = "AllSource";
inline constexpr std::string_view FirstCount = "FirstCount";
inline constexpr std::string_view KillSource = "KillSource";

// --- Selected items (int index) ----------------------------------------------------------
inline constexpr std::string_view Skin = "Skin";
inline constexpr std::string_view Parachute = "Parachute";
inline constexpr std::string_view Glider = "Glider";
inline constexpr std::string_view UseGlider = "UseGlider";  // 1: glider, 0: parachute
inline constexpr std::string_view Head = "Head";
inline constexpr std::string_view Hair = "Hair";
inline constexpr std::string_view Acc = "Acc";
inline constexpr std::string_view Body = "Body";

// --- Words of composite keys (word + decimal index) -------------------------------------------
// The shop's ownership flags.
inline constexpr std::string_view UnlockParachute = "UnlockParachute";
inline constexpr std::string_view UnlockGlider = "UnlockGlider";
// The profile store's own ownership flags use the selection words: Parachute, Head, Hair,
// Acc and Body followed by the index.
// Promotion entries.
inline constexpr std::string_view Pic = "Pic";    // string
inline constexpr std::string_view Link = "Link";  // string
inline constexpr std::string_view Pro = "Pro";    // int weight

// --- Account -------------------------------------------------------------------------------
inline constexpr std::string_view IsGuests = "IsGuests";
inline constexpr std::string_view ShowPassword = "ShowPassword";
inline constexpr std::string_view UserId = "UserId";
inline constexpr std::string_view UserPassword = "UserPassword";  // protected form only, never plain text
inline constexpr std::string_view PlayfabId = "PlayfabId";
inline constexpr std::string_view Nickname = "Nickname";
inline constexpr std::string_view ParachuteID = "ParachuteID";  // owned ids, decimal text joined by ':'
inline constexpr std::string_view GliderID = "GliderID";
inline constexpr std::string_view CharacterID = "CharacterID";

// --- Defaults every reader of the key shares ----------------------------------------------
inline constexpr float TurnSpeedDefault = 2.0f;
inline constexpr std::string_view LanguageTypeDefault = "English";
inline constexpr std::string_view OwnedListDefault =
    "0:1:2:3:4:5:6:7:8:9:10:11:12:13:14";  // ParachuteID, GliderID
inline constexpr std::string_view CharacterIDDefault = "0";
// Written at first start when absent.
inline constexpr float FirstStartVolume = 0.5f;
inline constexpr float FirstStartLingMin = 0.5f;

// A composite key: `word` followed by `index` in decimal, no separator ("UnlockGlider7").
inline std::string Composite(std::string_view word, int index) {
    std::string key(word);
    key += std::to_string(index);
    return key;
}

// The ownership flag of character `index`: the bare decimal index ("0").
inline std::string CharacterOwned(int index) {
    return std::to_string(index);
}

}  // namespace game::PrefKeys
