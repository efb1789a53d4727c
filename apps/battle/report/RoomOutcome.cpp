/*
 * Merges the events of several clients into one record per room match and words its result. Each
 * client counts its own match scene loads, and that count picks the round its later events go to,
 * so clients may be in different rounds at once. OnEvent and OnLeft both raise a round's ended
 * count, at most once per client and match, and Outcome compares it with the clients that arrived.
 */
#include "apps/battle/report/RoomOutcome.h"

#include <algorithm>

#include "engine/core/base/NumberText.h"

namespace battle {

namespace {

const char* const kKinds[] = {"\"kind\":\"alive\"", "\"kind\":\"match_end\"", "\"kind\":\"scene_load\""};

}  // namespace

bool RoomOutcome::Wants(const std::string& line) {
    return std::any_of(std::begin(kKinds), std::end(kKinds),
                       [&](const char* k) { return line.find(k) != std::string::npos; });
}

// The order of the tests matters: a named winner settles the round even while other clients still
// play, and the count is consulted once all who arrived are out. With 3 clients, 3 ended and alive
// 1 the result is BotLast; with 2 ended it is still Playing. A count of -1, never reported, falls
// through to LeftAlive.
RoomOutcome::Kind RoomOutcome::Round::Outcome() const {
    if (!winners.empty()) return Kind::Winner;
    if (ended < clients || clients == 0) return Kind::Playing;
    if (alive == 1.0f) return Kind::BotLast;
    if (alive >= 0.0f && alive < 1.0f) return Kind::FellTogether;
    return Kind::LeftAlive;
}

std::string RoomOutcome::Round::Line() const {
    std::string out = "room match " + std::to_string(match) + ": ";
    switch (Outcome()) {
        case Kind::Winner:
            if (winners.size() > 1) {
                out += std::to_string(winners.size()) + " winners:";
                for (const std::string& w : winners) out += " " + w;
                return out;
            }
            return out + "won by " + winners.front() + ", the one combatant left";
        case Kind::Playing:
            return out + "not over: " + std::to_string(ended) + " of " + std::to_string(clients) +
                   " players saw their end panel";
        case Kind::BotLast:
            return out + "no player won: the one combatant left is a bot";
        case Kind::FellTogether:
            return out + "no winner: the last combatants fell together";
        case Kind::LeftAlive:
            if (alive < 0.0f) return out + "no winner: the last player left before any combatant fell";
            return out + "no winner: the last player left with " + engine::FormatFloat(alive) +
                   " combatants alive";
    }
    return out;
}

// The client must already have an entry in clients_. The pointer goes into rounds_ and is valid
// until that vector grows; null means the client is in no match now.
RoomOutcome::Round* RoomOutcome::RoundOf(int client) {
    const ClientState& c = clients_[static_cast<size_t>(client)];
    if (!c.inMatch || c.match < 1 || static_cast<size_t>(c.match) > rounds_.size()) return nullptr;
    return &rounds_[static_cast<size_t>(c.match - 1)];
}

void RoomOutcome::OnEvent(int client, bool master, const nlohmann::json& e) {
    if (client < 0 || !e.is_object()) return;
    // Grown before the reference below is taken, since resizing could move the entries.
    if (static_cast<size_t>(client) >= clients_.size()) clients_.resize(static_cast<size_t>(client) + 1);
    ClientState& c = clients_[static_cast<size_t>(client)];
    const std::string kind = e.value("kind", std::string());
    if (kind == "scene_load") {
        if (e.value("scene", std::string()) != "MainScene") {
            c.inMatch = false;
            return;
        }
        ++c.match;
        c.inMatch = true;
        c.out = false;
        // The first client to reach its k-th match creates round k; later ones find it and just
        // raise its client count.
        while (rounds_.size() < static_cast<size_t>(c.match)) {
            Round r;
            r.match = static_cast<int>(rounds_.size()) + 1;
            rounds_.push_back(r);
        }
        ++rounds_[static_cast<size_t>(c.match - 1)].clients;
        return;
    }
    Round* round = RoundOf(client);
    if (!round) return;
    // The latest accepted count overwrites the earlier one, so the value left at the end decides
    // the outcome. A count that is not a number leaves it unchanged.
    if (kind == "alive") {
        // The master's own count, or the master's count as another client received it.
        if (!master && e.value("source", std::string()) != "master") return;
        const auto& count = e.value("count", nlohmann::json());
        if (count.is_number()) round->alive = count.get<float>();
    } else if (kind == "match_end") {
        if (c.out) return;  // one end per player and match
        c.out = true;
        ++round->ended;
        if (e.value("winner", false))
            round->winners.push_back("client " + std::to_string(client) + " (" +
                                     e.value("player", std::string("?")) + ")");
    }
}

void RoomOutcome::OnLeft(int client) {
    if (client < 0 || static_cast<size_t>(client) >= clients_.size()) return;
    ClientState& c = clients_[static_cast<size_t>(client)];
    Round* round = RoundOf(client);
    // A client that leaves after its end panel has been counted already; a second count could make
    // the round look over while another player is still in it.
    if (!round || c.out) return;
    c.out = true;
    ++round->ended;
}

}  // namespace battle
