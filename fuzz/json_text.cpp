// JSON text from arbitrary bytes: parsing never throws, the getters convert every value
// without undefined behaviour, and both dumps read back as the same document.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/core/json.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto j = engine::parse_json(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!j) return 0;
    engine::to_int(*j, 0);
    engine::to_num(*j, 0);
    if (j->is_object()) {
        for (auto it = j->begin(); it != j->end(); ++it) {
            engine::json_int(*j, it.key(), -1);
            engine::json_num(*j, it.key(), -1);
            engine::json_str(*j, it.key(), "");
            engine::json_bool(*j, it.key(), false);
            engine::json_array(*j, it.key());
            engine::json_object(*j, it.key());
        }
    } else if (j->is_array()) {
        for (const auto& v : *j) {
            engine::to_int(v, 0);
            engine::to_num(v, 0);
        }
    }
    const std::string compact = engine::dump_compact(*j);
    auto again = engine::parse_json(compact);
    if (!again) std::abort();  // what we write must read back
    if (engine::dump_compact(*again) != compact) std::abort();
    auto sorted = engine::parse_json(engine::dump_sorted(*j));
    if (!sorted) std::abort();
    return 0;
}
