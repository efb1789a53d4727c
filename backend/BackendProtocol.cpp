/*
 * Turns requests and replies into JSON text and back, with failures reported as values instead of
 * exceptions on the decoding side. Incoming text goes through a flat depth scan, then the parser,
 * then type-checked member reads, so a wrong type ends in a refusal or a default. The two
 * directions treat invalid UTF-8 differently: a request holding it is not encoded at all, while a
 * reply is encoded with replacement characters. No state is kept between calls.
 */
#include "backend/BackendProtocol.h"

#include <cctype>

namespace backend {

using nlohmann::json;

std::optional<std::string> StringMember(const json& object, std::string_view name) {
    if (!object.is_object()) return std::nullopt;
    auto it = object.find(name);
    if (it == object.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

std::optional<std::int64_t> IntegerMember(const json& object, std::string_view name) {
    if (!object.is_object()) return std::nullopt;
    auto it = object.find(name);
    // The type must match exactly: neither 1.0 nor the text "1" passes for the integer 1.
    if (it == object.end() || !it->is_number_integer()) return std::nullopt;
    return it->get<std::int64_t>();
}

namespace {

// Parses only text whose nesting the depth scan allowed; a discarded value otherwise.
json ParseBounded(std::string_view text) {
    // Text that nests too deeply gives the same discarded value as a syntax error, so callers need
    // a single test for both.
    if (!JsonDepthWithin(text, kMaxJsonDepth)) return json(json::value_t::discarded);
    return json::parse(text, nullptr, false);
}

// Serialising is the test: dump() in its default strict mode throws on invalid UTF-8, in keys as
// well as in values.
bool ValidText(const json& value) {
    try {
        (void)value.dump();
        return true;
    } catch (const json::exception&) {
        return false;
    }
}

}  // namespace

bool JsonDepthWithin(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;  // the escaped character cannot end the string
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // Counts open levels, not brackets in total: with a limit of 2, "[[],[]]" passes and
            // "[[[" fails at its third bracket.
            if (++depth > maxDepth) return false;
        } else if (c == ']' || c == '}') {
            // Stray closers can take the depth below zero; the parser then refuses such text at
            // the first of them.
            --depth;
        }
    }
    return true;
}

std::optional<std::string> EncodeRequest(const BackendRequest& request, std::string* badField) {
    json j = {{"v", kProtocolVersion},
              {"op", request.op},
              {"titleId", request.titleId},
              {"sessionTicket", request.sessionTicket},
              {"args", request.args.is_object() ? request.args : json::object()}};
    if (ValidText(j)) return j.dump();
    // Tests the arguments one by one to find the first bad one, so "username" is reported as
    // "Username". If the bad text is in the operation, title or ticket, the loop finds nothing and
    // "Request" stays.
    if (badField) {
        *badField = "Request";
        for (auto it = j["args"].begin(); it != j["args"].end(); ++it) {
            if (ValidText(it.key()) && ValidText(it.value())) continue;
            *badField = it.key();
            if (!badField->empty())
                (*badField)[0] = static_cast<char>(std::toupper(static_cast<unsigned char>((*badField)[0])));
            break;
        }
    }
    return std::nullopt;
}

std::optional<BackendRequest> DecodeRequest(std::string_view text) {
    json j = ParseBounded(text);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    // A missing or non-integer version reads as nullopt, which compares unequal to the number, so
    // it is refused like a wrong version.
    if (IntegerMember(j, "v") != kProtocolVersion) return std::nullopt;
    auto op = StringMember(j, "op");
    if (!op) return std::nullopt;
    BackendRequest request;
    request.op = *op;
    request.titleId = StringMember(j, "titleId").value_or("");
    request.sessionTicket = StringMember(j, "sessionTicket").value_or("");
    auto args = j.find("args");
    // Absent arguments leave the default empty object and any other type is refused, so a decoded
    // request has an object in args.
    if (args != j.end()) {
        if (!args->is_object()) return std::nullopt;
        request.args = std::move(*args);
    }
    return request;
}

std::string EncodeSuccess(const json& result) {
    json j = {{"ok", true}, {"result", result}};
    return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string EncodeFailure(const engine::BackendError& error) {
    json details = json::object();
    for (const auto& [field, messages] : error.details) details[field] = messages;
    json j = {{"ok", false},
              {"error", {{"code", error.code}, {"message", error.message}, {"details", details}}}};
    return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

BackendReply DecodeReply(std::string_view text) {
    BackendReply reply;
    auto bad = [&](std::string message) {
        reply.ok = false;
        reply.error = engine::BackendError{engine::BackendErrorCode::BadReply, std::move(message), {}};
        return reply;
    };
    json j = ParseBounded(text);
    if (j.is_discarded() || !j.is_object()) return bad("reply is not a JSON object");
    auto ok = j.find("ok");
    if (ok == j.end() || !ok->is_boolean()) return bad("reply has no status");
    if (ok->get<bool>()) {
        auto result = j.find("result");
        if (result == j.end() || !result->is_object()) return bad("reply has no result");
        reply.ok = true;
        reply.result = std::move(*result);
        return reply;
    }
    auto error = j.find("error");
    if (error == j.end() || !error->is_object()) return bad("reply has no error");
    auto code = IntegerMember(*error, "code");
    // The range is checked on the 64-bit value, before the cast to int could change it.
    if (!code || *code < 0 || *code > 1000000) return bad("reply has no error code");
    reply.ok = false;
    reply.error.code = static_cast<int>(*code);
    reply.error.message = StringMember(*error, "message").value_or("");
    auto details = error->find("details");
    if (details != error->end() && details->is_object()) {
        for (auto it = details->begin(); it != details->end(); ++it) {
            std::vector<std::string> messages;
            // A field's messages may be a list or a single string; list entries that are not
            // strings are dropped.
            if (it.value().is_array()) {
                for (const auto& m : it.value())
                    if (m.is_string()) messages.push_back(m.get<std::string>());
            } else if (it.value().is_string()) {
                messages.push_back(it.value().get<std::string>());
            }
            reply.error.details[it.key()] = std::move(messages);
        }
    }
    return reply;
}

std::string_view PermissionName(engine::BackendPermission permission) {
    return permission == engine::BackendPermission::Private ? "Private" : "Public";
}

std::optional<engine::BackendPermission> ParsePermission(std::string_view name) {
    if (name == "Public") return engine::BackendPermission::Public;
    if (name == "Private") return engine::BackendPermission::Private;
    return std::nullopt;
}

}  // namespace backend
