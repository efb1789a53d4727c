// Decoding of untrusted protocol text: nesting is refused before a tree is built, so no
// request or reply can exhaust the stack, and what is decoded survives intact.
#include <gtest/gtest.h>

#include <string>

#include "backend/BackendProtocol.h"

namespace backendtest {
namespace {

std::string Nested(std::size_t levels, char open = '[', char close = ']') {
    return std::string(levels, open) + std::string(levels, close);
}

TEST(BackendProtocolTest, DepthScanCountsOnlyStructure) {
    struct Case {
        std::string text;
        int maxDepth;
        bool within;
    };
    const Case cases[] = {
        {"{}", 1, true},
        {"{\"a\":{}}", 1, false},
        {"[[[]]]", 3, true},
        {"[[[[]]]]", 3, false},
        {"{\"a\":\"[[[[[[[[\"}", 1, true},            // brackets inside a string do not count
        {"{\"a\":\"\\\"[[[[\"}", 1, true},            // nor after an escaped quote
        {"{\"a\":\"\\\\\",\"b\":[[[]]]}", 2, false},  // an escaped backslash ends no string early
        {"]]]][[[", 3, true},                         // malformed: left to the parser
    };
    for (const auto& c : cases) EXPECT_EQ(backend::JsonDepthWithin(c.text, c.maxDepth), c.within) << c.text;
}

TEST(BackendProtocolTest, DeepNestingIsRefusedWithoutRecursion) {
    // Deep enough to overflow any recursive copy or parse; well inside the body limit at the
    // smaller depth (the body limit is what bounds the larger one over HTTP).
    for (std::size_t levels : {std::size_t{10'000}, std::size_t{300'000}}) {
        const std::string args =
            "{\"v\":1,\"op\":\"login\",\"titleId\":\"T\",\"args\":{\"username\":" + Nested(levels) + "}}";
        EXPECT_FALSE(backend::DecodeRequest(args).has_value()) << levels;
        const std::string reply = "{\"ok\":true,\"result\":{\"x\":" + Nested(levels, '{', '}') + "}}";
        EXPECT_EQ(backend::DecodeReply(reply).error.code, engine::BackendErrorCode::BadReply) << levels;
    }
}

TEST(BackendProtocolTest, MessagesOfTheProtocolDecodeWhole) {
    backend::BackendRequest request;
    request.op = std::string(backend::Op::UpdateUserData);
    request.titleId = "T";
    request.sessionTicket = "ticket";
    request.args = {{"data", {{"PlayerMoney", "200"}, {"GliderID", "-1"}}}, {"permission", "Public"}};
    auto text = backend::EncodeRequest(request);
    ASSERT_TRUE(text);
    auto decoded = backend::DecodeRequest(*text);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->op, request.op);
    EXPECT_EQ(decoded->sessionTicket, "ticket");
    EXPECT_EQ(decoded->args, request.args);

    // The deepest reply of the protocol: a data read.
    const nlohmann::json result = {
        {"playerId", "P"},
        {"data", {{"K", {{"value", "v"}, {"permission", "Private"}, {"lastUpdated", 5}}}}}};
    auto reply = backend::DecodeReply(backend::EncodeSuccess(result));
    ASSERT_TRUE(reply.ok);
    EXPECT_EQ(reply.result, result);
    engine::BackendError error{1000, "bad", {{"Username", {"too short", "no spaces"}}}};
    auto failure = backend::DecodeReply(backend::EncodeFailure(error));
    EXPECT_FALSE(failure.ok);
    EXPECT_EQ(failure.error.details["Username"].size(), 2u);
}

}  // namespace
}  // namespace backendtest
