/*
 * Reads the leave times from their text form and hands out each leave once when its time has come.
 */
#include "apps/battle/MatchSchedule.h"

#include <cmath>

#include "engine/core/base/NumberText.h"

namespace battle {

// "2@30" gives client 2 and 30 seconds; "master@30" keeps the default client, kMaster.
std::optional<MatchSchedule::Leave> MatchSchedule::ParseLeave(const std::string& text, std::string* error) {
    auto fail = [&]() -> std::optional<Leave> {
        if (error)
            *error = "--leave takes WHO@S: a client number or \"master\", @, seconds after the match began";
        return std::nullopt;
    };
    size_t at = text.find('@');
    if (at == std::string::npos || at == 0 || text.find('@', at + 1) != std::string::npos) return fail();
    std::string who = text.substr(0, at);
    Leave leave;
    if (who != "master") {
        auto n = engine::ParseInt(who);
        if (!n || *n < 0 || *n > 99) return fail();
        leave.client = static_cast<int>(*n);
    }
    auto s = engine::ParseDouble(text.substr(at + 1));
    if (!s || !std::isfinite(*s) || *s < 0 || *s > kMaxSeconds) return fail();
    leave.seconds = *s;
    return leave;
}

std::vector<MatchSchedule::Leave> MatchSchedule::TakeDueLeaves(double now) {
    std::vector<Leave> due;
    if (!Began()) return due;
    // The constructor leaves done_ empty; later calls keep the flags already set.
    done_.resize(leaves_.size(), false);
    for (size_t i = 0; i < leaves_.size(); ++i) {
        // The small margin keeps rounding in the frame time from delaying a leave by a frame.
        if (done_[i] || now < beganAt_ + leaves_[i].seconds - 1e-6) continue;
        done_[i] = true;
        due.push_back(leaves_[i]);
    }
    return due;
}

}  // namespace battle
