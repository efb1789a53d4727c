// libFuzzer target for the room protocol's frame decoder: any input must decode or be refused
// without a crash, and whatever decodes must re-encode to a frame that decodes to the same
// bytes again (no state the encoder cannot express).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "net/Protocol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    net::DecodeResult d = net::Decode(std::span<const uint8_t>(data, size), 64 * 1024);
    if (!d.ok()) {
        if (d.error.empty()) std::abort();
        return 0;
    }
    auto bytes = net::Encode(*d.message);
    net::DecodeResult again = net::Decode(bytes);
    if (!again.ok() || net::Encode(*again.message) != bytes) std::abort();
    return 0;
}
