#pragma once
// Protected storage for a remembered credential (the account password the log-in panel
// offers again). Protect() seals text with libsodium's secret box (XSalsa20-Poly1305) under
// a random 32-byte key; the result is printable text that can sit in the preferences file.
// Unprotect() opens it again and refuses anything altered, truncated or sealed under
// another key.
//
// The key lives in a per-user key folder outside the profile, so that a copied or shared
// profile does not carry the means to open it. The folder is created with mode 0700 and the
// key file with 0600; an existing folder or key file that is not owned by this user, is open
// to group or others, is a symbolic link, or has the wrong size is refused, and then nothing
// is protected at all: there is no plain-text fallback. A fresh key is written to a
// temporary file and linked into place, so two processes starting at once agree on one key.
//
// Protected text: "cs1:" followed by base64 (URL-safe, no padding) of nonce || sealed bytes.
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class CredentialStore {
  public:
    static constexpr std::size_t kKeyBytes = 32;

    // Opens the key in `keyFolder`, creating folder and key on first use. Nullopt with `error`
    // set when the folder or the key is refused or cannot be made.
    static std::optional<CredentialStore> Open(const std::filesystem::path& keyFolder,
                                               std::string* error = nullptr);

    // The conventional key folder of this user: $XDG_CONFIG_HOME/battleroyale/keys, else
    // $HOME/.config/battleroyale/keys. Nullopt when neither names an absolute folder.
    static std::optional<std::filesystem::path> DefaultKeyFolder();

    CredentialStore(const CredentialStore&) = delete;
    CredentialStore& operator=(const CredentialStore&) = delete;
    CredentialStore(CredentialStore&& other) noexcept;
    CredentialStore& operator=(CredentialStore&& other) noexcept;
    ~CredentialStore();

    // Seals `plain` with a fresh random nonce: protecting the same text twice gives different texts.
    std::string Protect(std::string_view plain) const;
    // The plain text, or nullopt when `text` is not a protected text of this key.
    std::optional<std::string> Unprotect(std::string_view text) const;

  private:
    CredentialStore() = default;
    std::array<unsigned char, kKeyBytes> key_{};
};

}  // namespace engine
