#include "engine/host/SecureRandom.h"

#include <sodium.h>

#include "engine/core/base/Log.h"

namespace engine {

std::optional<std::uint32_t> SecureRandom::Uniform(std::uint32_t upperBound) {
    // sodium_init is idempotent and thread-safe; randombytes needs it to have succeeded.
    if (sodium_init() < 0) {
        LogError("SecureRandom: the system random source is unavailable");
        return std::nullopt;
    }
    if (upperBound < 2) return 0u;
    return randombytes_uniform(upperBound);
}

}  // namespace engine
