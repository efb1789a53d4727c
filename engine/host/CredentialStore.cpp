/*
 * Seals and opens short texts under a secret key kept in a file. Open must come first: it starts
 * libsodium, checks or creates the folder, then loads or creates the key, and gives out a store
 * only if all of that succeeded. Protect and Unprotect afterwards work from the key in memory and
 * touch no file. Moves and the destructor wipe the key copies they leave behind.
 */
#include "engine/host/CredentialStore.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace engine {
namespace {

constexpr std::string_view kPrefix = "cs1:";
constexpr const char* kKeyFileName = "credential.key";
constexpr int kBase64 = sodium_base64_VARIANT_URLSAFE_NO_PADDING;

// Returns false in every case, so a caller can set the message and fail in one statement. A null
// `error` just drops the message.
bool Fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

// Private to its owner: owned by this user, nothing for group or others.
bool PrivateTo(const struct stat& st) {
    // The mask 077 covers the group and other bits: 0700 & 077 is 0 and passes, 0640 & 077 is 040
    // and fails.
    return st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

bool CheckFolder(const std::filesystem::path& folder, std::string* error) {
    struct stat st {};
    // lstat does not follow a link, so a symbolic link is seen as itself and refused below; stat
    // would report on its target.
    if (::lstat(folder.c_str(), &st) != 0) {
        if (errno != ENOENT) return Fail(error, "cannot inspect the key folder");
        std::error_code ec;
        // Errors are ignored here because a missing parent makes the mkdir below fail anyway. Only
        // the last folder gets the explicit 0700 mode.
        if (folder.has_parent_path()) std::filesystem::create_directories(folder.parent_path(), ec);
        // EEXIST means another process made the folder in between. The second lstat then fetches
        // its data, and it has to pass the same checks as a folder that was there from the start.
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
            return Fail(error, "cannot create the key folder");
        if (::lstat(folder.c_str(), &st) != 0) return Fail(error, "cannot inspect the key folder");
    }
    if (S_ISLNK(st.st_mode) || !S_ISDIR(st.st_mode))
        return Fail(error, "the key folder is not a plain folder");
    if (!PrivateTo(st)) return Fail(error, "the key folder is open to other users (it must be mode 0700)");
    return true;
}

bool ReadKey(int fd, unsigned char* key, std::string* error) {
    struct stat st {};
    // The checks use the open descriptor rather than the path, so the file inspected is the very
    // file read below, even if the name is replaced meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return Fail(error, "the key file is not a plain file");
    if (!PrivateTo(st)) return Fail(error, "the key file is open to other users (it must be mode 0600)");
    if (st.st_size != static_cast<off_t>(CredentialStore::kKeyBytes))
        return Fail(error, "the key file has the wrong size");
    std::size_t got = 0;
    while (got < CredentialStore::kKeyBytes) {
        // One read may return fewer bytes than asked for, so the loop continues at `got`. A return
        // of 0 before 32 bytes means the file ended early and is a failure.
        ssize_t n = ::read(fd, key + got, CredentialStore::kKeyBytes - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return Fail(error, "cannot read the key file");
        got += static_cast<std::size_t>(n);
    }
    return true;
}

bool WriteAll(int fd, const unsigned char* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    // The bytes are flushed before the caller links the file under its final name, so that name
    // does not appear ahead of a fully written key.
    return ::fsync(fd) == 0;
}

// Loads the key, making one first when there is none.
bool LoadOrCreateKey(const std::filesystem::path& folder, unsigned char* key, std::string* error) {
    const std::filesystem::path keyFile = folder / kKeyFileName;
    // A process that loses the race to link goes round again and opens the winner's key. The limit
    // stops the loop if the key file keeps appearing and vanishing.
    for (int attempt = 0; attempt < 3; ++attempt) {
        int fd = ::open(keyFile.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0) {
            bool ok = ReadKey(fd, key, error);
            ::close(fd);
            return ok;
        }
        // Only a missing file leads to a new key. Other failures, such as O_NOFOLLOW meeting a
        // link, end here, so an existing key that cannot be opened is not replaced; texts sealed
        // under it would become unreadable.
        if (errno != ENOENT) return Fail(error, "cannot open the key file");

        // A new key: write it under a unique temporary name, then link it into place. link()
        // fails if another process got there first, and then its key is read instead.
        unsigned char fresh[CredentialStore::kKeyBytes];
        randombytes_buf(fresh, sizeof fresh);
        char suffix[17];
        unsigned char salt[8];
        randombytes_buf(salt, sizeof salt);
        // Eight salt bytes become 16 hex digits plus the terminating zero, hence the 17 characters
        // of `suffix`.
        sodium_bin2hex(suffix, sizeof suffix, salt, sizeof salt);
        const std::filesystem::path temp = folder / (std::string(kKeyFileName) + ".new-" + suffix);
        int out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (out < 0) {
            sodium_memzero(fresh, sizeof fresh);
            return Fail(error, "cannot create the key file");
        }
        bool written = WriteAll(out, fresh, sizeof fresh);
        ::close(out);
        bool linked = written && ::link(temp.c_str(), keyFile.c_str()) == 0;
        // Saved at once, because the unlink below may overwrite errno and the retry decision
        // depends on it.
        int linkErrno = errno;
        ::unlink(temp.c_str());
        if (linked) {
            std::memcpy(key, fresh, sizeof fresh);
            sodium_memzero(fresh, sizeof fresh);
            return true;
        }
        sodium_memzero(fresh, sizeof fresh);
        if (!written || linkErrno != EEXIST) return Fail(error, "cannot store the key file");
    }
    return Fail(error, "cannot settle on a key file");
}

}  // namespace

std::optional<CredentialStore> CredentialStore::Open(const std::filesystem::path& keyFolder,
                                                     std::string* error) {
    // libsodium returns 1 when it is already initialised, so only a negative result is a failure
    // and Open may be called repeatedly.
    if (sodium_init() < 0) {
        Fail(error, "libsodium could not start");
        return std::nullopt;
    }
    if (keyFolder.empty()) {
        Fail(error, "no key folder given");
        return std::nullopt;
    }
    if (!CheckFolder(keyFolder, error)) return std::nullopt;
    // On a failed load the destructor of `store` wipes whatever part of the key was read.
    CredentialStore store;
    if (!LoadOrCreateKey(keyFolder, store.key_.data(), error)) return std::nullopt;
    return std::optional<CredentialStore>(std::move(store));
}

std::optional<std::filesystem::path> CredentialStore::DefaultKeyFolder() {
    auto absolute = [](const char* value) -> std::optional<std::filesystem::path> {
        // Unset, empty and relative values are treated alike: a relative XDG_CONFIG_HOME falls
        // through to HOME.
        if (!value || !*value) return std::nullopt;
        std::filesystem::path path(value);
        if (!path.is_absolute()) return std::nullopt;
        return path;
    };
    if (auto config = absolute(std::getenv("XDG_CONFIG_HOME"))) return *config / "battleroyale" / "keys";
    if (auto home = absolute(std::getenv("HOME"))) return *home / ".config" / "battleroyale" / "keys";
    return std::nullopt;
}

// Moving an array of bytes only copies it, so the source has to be wiped explicitly or the key
// would remain in two places.
CredentialStore::CredentialStore(CredentialStore&& other) noexcept : key_(other.key_) {
    sodium_memzero(other.key_.data(), other.key_.size());
}

CredentialStore& CredentialStore::operator=(CredentialStore&& other) noexcept {
    // Without this test a self-move would wipe the only copy of the key.
    if (this != &other) {
        key_ = other.key_;
        sodium_memzero(other.key_.data(), other.key_.size());
    }
    return *this;
}

CredentialStore::~CredentialStore() {
    sodium_memzero(key_.data(), key_.size());
}

std::string CredentialStore::Protect(std::string_view plain) const {
    // The buffer holds nonce, tag and ciphertext in that order. For "abc" that is 24 + 16 + 3 = 43
    // bytes, which become 58 base64 characters and 62 with the prefix.
    std::vector<unsigned char> sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size());
    unsigned char* nonce = sealed.data();
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(sealed.data() + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(plain.data()), plain.size(), nonce,
                          key_.data());
    std::string text(sodium_base64_ENCODED_LEN(sealed.size(), kBase64), '\0');
    sodium_bin2base64(text.data(), text.size(), sealed.data(), sealed.size(), kBase64);
    // The encoded length includes a terminating zero, which must not stay in the returned string.
    text.resize(std::strlen(text.c_str()));
    return std::string(kPrefix) + text;
}

std::optional<std::string> CredentialStore::Unprotect(std::string_view text) const {
    if (text.substr(0, kPrefix.size()) != kPrefix) return std::nullopt;
    text.remove_prefix(kPrefix.size());
    // Nothing after the prefix cannot hold a nonce and a tag; refused before libsodium sees an
    // empty buffer (its decoder takes no null output pointer).
    if (text.empty()) return std::nullopt;
    // Base64 decodes to fewer bytes than it has characters, so the text length is always room
    // enough.
    std::vector<unsigned char> sealed(text.size());
    std::size_t length = 0;
    // With no end pointer passed, libsodium fails on trailing characters it cannot decode instead
    // of stopping quietly before them.
    if (sodium_base642bin(sealed.data(), sealed.size(), text.data(), text.size(), nullptr, &length, nullptr,
                          kBase64) != 0)
        return std::nullopt;
    // Keeps the two unsigned subtractions below from wrapping. Exactly 40 bytes is valid and opens
    // to an empty text.
    if (length < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) return std::nullopt;
    const unsigned char* nonce = sealed.data();
    const unsigned char* box = sealed.data() + crypto_secretbox_NONCEBYTES;
    const std::size_t boxLength = length - crypto_secretbox_NONCEBYTES;
    std::string plain(boxLength - crypto_secretbox_MACBYTES, '\0');
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), box, boxLength, nonce,
                                   key_.data()) != 0)
        return std::nullopt;
    return plain;
}

}  // namespace engine
