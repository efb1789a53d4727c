/*
 * Exercises a store that turns strings into printable protected text and back, using a key kept in
 * a folder on disk. The first Open on a path that does not exist yet creates both the folder and
 * its key file, and later Opens depend on what they find there. The fixture gives each test its
 * own temporary directory, so a test can alter text, permission bits, links or the key's length
 * without touching another test's key.
 */
#include "engine/host/CredentialStore.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

class CredentialStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp rewrites the trailing X characters in place, so the path needs a writable buffer
        // and root_ can only be taken from it after the call.
        std::string pattern = (fs::temp_directory_path() / "br-keys-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        // Only named here, not created, so that the first Open has to make the folder itself.
        keys_ = root_ / "keys";
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    static unsigned Mode(const fs::path& path) {
        // lstat reports on a link itself, not its target. The mask drops the file type bits:
        // 0100600 & 0777 gives 0600.
        struct stat st {};
        ::lstat(path.c_str(), &st);
        return st.st_mode & 0777;
    }
    fs::path root_;
    fs::path keys_;
};

TEST_F(CredentialStoreTest, ProtectsAndOpensAgainAcrossInstances) {
    std::string error;
    auto store = engine::CredentialStore::Open(keys_, &error);
    ASSERT_TRUE(store) << error;
    EXPECT_EQ(Mode(keys_), 0700u);
    EXPECT_EQ(Mode(keys_ / "credential.key"), 0600u);

    for (std::string plain :
         {std::string("hunter22"), std::string(), std::string("パスワード"), std::string(500, 'x')}) {
        const std::string text = store->Protect(plain);
        // An empty string is found at position 0 of every text, so the empty case searches for a
        // byte outside the permitted alphabet instead.
        EXPECT_EQ(text.find(plain.empty() ? "\x01" : plain), std::string::npos);
        EXPECT_NE(text, store->Protect(plain));  // fresh nonce each time
        EXPECT_EQ(store->Unprotect(text), plain);
        for (char c : text)
            EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == ':');
    }
    // A later run reads the same key back.
    const std::string kept = store->Protect("remembered");
    auto again = engine::CredentialStore::Open(keys_, &error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(again->Unprotect(kept), "remembered");
}

TEST_F(CredentialStoreTest, RefusesAlteredOrForeignText) {
    auto store = engine::CredentialStore::Open(keys_);
    auto other = engine::CredentialStore::Open(root_ / "other-keys");
    ASSERT_TRUE(store && other);
    const std::string text = store->Protect("hunter22");
    std::string flipped = text;
    // Swapping in A, or B where an A already stands, guarantees a change while keeping the text
    // within its alphabet.
    flipped[flipped.size() / 2] = flipped[flipped.size() / 2] == 'A' ? 'B' : 'A';
    for (const std::string& bad :
         {std::string("hunter22"), std::string(""), std::string("cs1:"), text.substr(0, 20), flipped,
          std::string("cs1:!!!!"), other->Protect("hunter22")})
        EXPECT_FALSE(store->Unprotect(bad)) << bad;
}

TEST_F(CredentialStoreTest, RefusesAKeyFolderOrKeyOpenToOthers) {
    ASSERT_TRUE(engine::CredentialStore::Open(keys_));
    std::string error;

    ASSERT_EQ(::chmod(keys_.c_str(), 0755), 0);
    EXPECT_FALSE(engine::CredentialStore::Open(keys_, &error));
    EXPECT_NE(error.find("folder"), std::string::npos);
    ASSERT_EQ(::chmod(keys_.c_str(), 0770), 0);
    EXPECT_FALSE(engine::CredentialStore::Open(keys_));
    ASSERT_EQ(::chmod(keys_.c_str(), 0700), 0);
    EXPECT_TRUE(engine::CredentialStore::Open(keys_));

    for (unsigned mode : {0644u, 0660u, 0602u}) {
        ASSERT_EQ(::chmod((keys_ / "credential.key").c_str(), mode), 0);
        // Cleared so that a message left by the previous mode cannot satisfy the check below.
        error.clear();
        EXPECT_FALSE(engine::CredentialStore::Open(keys_, &error)) << std::oct << mode;
        EXPECT_NE(error.find("key file"), std::string::npos);
    }
}

TEST_F(CredentialStoreTest, RefusesAKeyFolderThatIsALinkOrAKeyOfTheWrongSize) {
    fs::create_directory(root_ / "real");
    ::chmod((root_ / "real").c_str(), 0700);
    fs::create_directory_symlink(root_ / "real", root_ / "link");
    EXPECT_FALSE(engine::CredentialStore::Open(root_ / "link"));

    ASSERT_TRUE(engine::CredentialStore::Open(keys_));
    {
        // Truncating keeps the file's 0600 mode, so the key's length is all that differs.
        std::ofstream out(keys_ / "credential.key", std::ios::binary | std::ios::trunc);
        out << "short";
    }
    EXPECT_FALSE(engine::CredentialStore::Open(keys_));
    EXPECT_FALSE(engine::CredentialStore::Open(""));
}

}  // namespace
