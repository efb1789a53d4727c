/*
 * Pins down the limits the backend puts on names and passwords, mostly with values on both sides
 * of an edge, and checks how UTF-8 text is counted in characters.
 */
#include "backend/BackendValidation.h"

#include <gtest/gtest.h>

namespace {

using backend::TextCheck;

TEST(BackendValidation, Utf8LengthCountsCharactersAndRejectsBrokenText) {
    struct Case {
        std::string text;
        std::size_t length;
    };
    // One broken sequence spoils the whole text: the last row has two good letters before a
    // cut-off character and still gives npos, not 2.
    const Case cases[] = {
        {"", 0},
        {"abc", 3},
        {"\xc3\xa9", 1},                          // é
        {"\xe3\x83\xa6", 1},                      // ユ
        {"\xf0\x9f\x98\x80", 1},                  // an emoji, 4 bytes
        {"\xc3", std::string::npos},              // truncated
        {"\xc0\xaf", std::string::npos},          // overlong '/'
        {"\xed\xa0\x80", std::string::npos},      // surrogate
        {"\xf4\x90\x80\x80", std::string::npos},  // past U+10FFFF
        {"\x80", std::string::npos},
        {"ab\xe3\x83", std::string::npos},
    };
    for (const Case& c : cases) EXPECT_EQ(backend::Utf8Length(c.text), c.length) << c.text;
}

TEST(BackendValidation, NamesAndPasswords) {
    EXPECT_EQ(backend::CheckUsername("abcdef"), TextCheck::Ok);
    EXPECT_EQ(backend::CheckUsername("abcde"), TextCheck::BadLength);
    EXPECT_EQ(backend::CheckUsername(std::string(100, 'a')), TextCheck::Ok);
    EXPECT_EQ(backend::CheckUsername(std::string(101, 'a')), TextCheck::BadLength);
    EXPECT_EQ(backend::CheckUsername("abc def"), TextCheck::Ok);
    EXPECT_EQ(backend::CheckUsername("abcdef "), TextCheck::BadCharacters);
    // The literal is split because d, e and f are hex digits and would otherwise be read as part
    // of the escape.
    EXPECT_EQ(backend::CheckUsername("abc\x7f"
                                     "def"),
              TextCheck::BadCharacters);
    EXPECT_EQ(backend::CheckUsername("abc\xc2\x85"
                                     "def"),
              TextCheck::BadCharacters);                           // C1 control
    EXPECT_EQ(backend::CheckPassword(" secret "), TextCheck::Ok);  // spaces are fine in a password
    // Nine bytes, so a count in bytes would let this through: the eight of the password above are
    // enough.
    EXPECT_EQ(backend::CheckPassword("\xe3\x83\xa6\xe3\x83\xa6\xe3\x83\xa6"),
              TextCheck::BadLength);  // 3 characters
    // 106 characters in all, more than a username may have.
    EXPECT_EQ(backend::CheckDisplayName("Player" + std::string(100, 'a')), TextCheck::Ok);
    EXPECT_EQ(backend::CheckDisplayName("ab"), TextCheck::BadLength);
    EXPECT_EQ(backend::UsernameKey("AbC-xYz"), "abc-xyz");
}

}  // namespace
