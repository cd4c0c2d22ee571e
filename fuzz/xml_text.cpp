// XML from arbitrary bytes through the node-by-node reader: every event is delivered
// without crashing, and element starts and ends pair up.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/xml_reader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> open;
    size_t text_bytes = 0;
    engine::XmlReader r;
    r.on_start = [&](std::string_view name, const engine::XmlReader::Attributes& a) {
        open.emplace_back(name);
        text_bytes += a.get("id").size();
    };
    r.on_end = [&](std::string_view name) {
        if (open.empty() || open.back() != name) std::abort();
        open.pop_back();
    };
    r.on_text = [&](std::string_view t) { text_bytes += t.size(); };
    r.read(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!open.empty()) std::abort();
    return 0;
}
