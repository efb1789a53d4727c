#pragma once
// Where the room code writes its log lines. The server side (roomd, the hub's room) and the
// client session take one of these instead of a global logger, so each context or server keeps
// its own log; an empty function drops the lines.
#include <functional>
#include <string_view>

#include "engine/core/Log.h"

namespace net {

using LogFn = std::function<void(engine::LogLevel, std::string_view)>;

}  // namespace net
