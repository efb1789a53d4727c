/*
 * Forwards item codes, match statistics and strings to the engine's host bridge through one object
 * per context. The two numeric calls write their log line before they forward.
 */
#include "game/flow/startup/SendToAndroid.h"

#include "engine/core/base/Log.h"
#include "engine/core/base/NumberText.h"
#include "engine/core/runtime/Context.h"
#include "engine/host/HostBridge.h"

namespace game {

namespace {
constexpr std::string_view kLogPrefix = "Call Android : ";
}

SendToAndroid& SendToAndroid::Instance() {
    return engine::Context::Current().Slot<SendToAndroid>();
}

void SendToAndroid::SendToAndroidWithItemInfo(int item) {
    engine::LogInfo(std::string(kLogPrefix) + engine::FormatInt(item));
    engine::Host::SendItem(item);
}

void SendToAndroid::SendToAndroidWithStatisticInfo(int kill, int headshoots) {
    engine::LogInfo(std::string(kLogPrefix) + engine::FormatInt(kill) + engine::FormatInt(headshoots));
    engine::Host::SendStatistic(kill, headshoots);
}

void SendToAndroid::SendToAndroidWithStringInfo(std::string urlstr) {
    // The text was taken by value, so moving it on leaves a caller's own string, such as
    // promotionLink, intact.
    engine::Host::SendString(std::move(urlstr));
}

}  // namespace game
