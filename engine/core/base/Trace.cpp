/*
 * Builds one JSON line per event and hands it to the sink, doing nothing while none is set.
 */
#include "engine/core/base/Trace.h"

namespace engine {

void TraceWriter::Emit(std::string_view kind, nlohmann::json fields) {
    if (!sink_) return;
    nlohmann::json line = nlohmann::json::object();
    // Millisecond resolution keeps traces comparable across runs and readable.
    line["t"] = clock_ ? static_cast<double>(static_cast<long long>(*clock_ * 1000.0 + 0.5)) / 1000.0 : 0.0;
    line["client"] = client_;
    line["kind"] = kind;
    // Copied last, so an event field named t, client or kind replaces the common one.
    if (fields.is_object())
        for (auto& [k, v] : fields.items()) line[k] = v;
    sink_(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

}  // namespace engine
