/*
 * Turns one client's stream of trace events into a list of matches and prints each as a console
 * line. A match scene load appends an entry, and the events that follow fill the newest entry
 * until another scene is loaded. Wants screens raw lines by text, so that OnEvent needs to be
 * given only parsed events that matter. Events must arrive in trace order, because deaths, waves
 * and end panels carry no match number here.
 */
#include "apps/battle/report/MatchSummary.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/base/NumberText.h"

namespace battle {

namespace {

// Matched as raw text, so the spelling must be the trace's own, with no space after the colon. A
// kind newly handled in OnEvent needs its entry here too, or Wants turns its lines down.
const char* const kKinds[] = {"\"kind\":\"scene_load\"",   "\"kind\":\"match_end\"",   "\"kind\":\"death\"",
                              "\"kind\":\"circle_stage\"", "\"kind\":\"circle_wave\"", "\"kind\":\"alive\""};

// A missing or non-numeric field counts as 0, and a fraction is cut towards zero.
int Whole(const nlohmann::json& v) {
    return v.is_number() ? static_cast<int>(v.get<double>()) : 0;
}

}  // namespace

bool MatchRecorder::Wants(const std::string& line) {
    return std::any_of(std::begin(kKinds), std::end(kKinds),
                       [&](const char* k) { return line.find(k) != std::string::npos; });
}

int MatchRecorder::Finished() const {
    return static_cast<int>(std::count_if(matches_.begin(), matches_.end(),
                                          [](const MatchSummary& m) { return m.Ended() && m.backInLobby; }));
}

void MatchRecorder::OnEvent(const nlohmann::json& e, double t) {
    if (!e.is_object()) return;
    const std::string kind = e.value("kind", std::string());
    if (kind == "scene_load") {
        const std::string scene = e.value("scene", std::string());
        if (scene == "MainScene" || scene == "MainScene_Offline") {
            MatchSummary m;
            m.client = client_;
            m.match = static_cast<int>(matches_.size()) + 1;
            m.mode = mode_;
            m.seed = seed_;
            m.start = t;
            matches_.push_back(std::move(m));
            inMatch_ = true;
            alive_ = aliveAtStart_;
        } else {
            // Leaving before the end panel does not set the flag, so such a match stays unfinished
            // and Finished does not count it.
            if (scene == "BeginScene" && !matches_.empty() && matches_.back().Ended())
                matches_.back().backInLobby = true;
            inMatch_ = false;
        }
        return;
    }
    if (!inMatch_ || matches_.empty()) return;
    MatchSummary& m = matches_.back();
    if (kind == "alive") {
        alive_ = Whole(e.value("count", nlohmann::json()));
    } else if (kind == "death") {
        // The first local death is kept: once the cause is no longer "-", later ones are ignored.
        if (e.value("local", false) && m.cause == "-") {
            m.cause = e.value("killer", std::string());
            // Online, another player's shot is applied on the shooter's client and names no one.
            if (m.cause.empty()) m.cause = "an unnamed player";
        }
    } else if (kind == "match_end") {
        if (m.Ended()) return;  // one end panel per match
        m.end = t;
        m.rank = Whole(e.value("rank", nlohmann::json()));
        m.kills = Whole(e.value("kills", nlohmann::json()));
        m.reward = e.value("reward", 0.0);
        m.score = e.value("score", 0.0);
        m.winner = e.value("winner", false);
        if (m.winner) m.cause = "Winner";
    } else if (kind == "circle_stage") {
        const auto& stages = e.value("stages", nlohmann::json::array());
        int top = 0;
        for (const auto& s : stages) top = std::max(top, Whole(s));
        // Waves are stored in rising order, so a repeated stage adds nothing. With wave 2 last,
        // stages [1, 3, 2] give top 3 and one new entry; the same event again gives none.
        if (top > (m.waves.empty() ? 0 : m.waves.back().wave))
            m.waves.push_back({top, Whole(e.value("alive", nlohmann::json()))});
    } else if (kind == "circle_wave") {
        if (e.value("phase", std::string()) != "start") return;
        int wave = Whole(e.value("wave", nlohmann::json()));
        if (wave > (m.waves.empty() ? 0 : m.waves.back().wave)) m.waves.push_back({wave, alive_});
    }
}

std::string MatchSummary::Line() const {
    std::string out = "client " + std::to_string(client) + " match " + std::to_string(match) + ": " + mode +
                      " seed " + std::to_string(seed) + ", ";
    char buf[96];
    if (Ended()) {
        std::snprintf(buf, sizeof buf, "%.1f s (start %.1f s, %.1f s played)", end, start, end - start);
        out += buf;
        out += ", rank " + std::to_string(rank) + ", kills " + std::to_string(kills) + ", reward " +
               engine::FormatFloat(static_cast<float>(reward));
        out += winner ? ", Winner" : ", killed by " + cause;
    } else {
        std::snprintf(buf, sizeof buf, "unfinished (start %.1f s)", start);
        out += buf;
        if (cause != "-") out += ", killed by " + cause;
    }
    // This is the highest wave number, not the count of entries: waves 1 and 3 alone print as
    // "waves 3 (1@80 3@40 alive)".
    out += ", waves " + std::to_string(waves.empty() ? 0 : waves.back().wave);
    if (!waves.empty()) {
        out += " (";
        for (size_t i = 0; i < waves.size(); ++i) {
            if (i) out += ' ';
            out += std::to_string(waves[i].wave) + "@" + std::to_string(waves[i].alive);
        }
        out += " alive)";
    }
    return out;
}

}  // namespace battle
