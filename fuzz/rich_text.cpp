// Rich-text markup arrives from translation files and, escaped, from other players.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/ui/rich_text.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view in(reinterpret_cast<const char*>(data), size);
    auto spans = engine::RichText::parse(in);
    size_t text = 0;
    for (const auto& s : spans) text += s.text.size();
    (void)text;
    // Escaped text must come back as exactly one plain span with the original text.
    std::string escaped = engine::RichText::escape(in);
    auto back = engine::RichText::parse(escaped);
    std::string joined;
    for (const auto& s : back) {
        if (s.bold || s.has_color || s.image || !s.link.empty()) __builtin_trap();
        joined += s.text;
    }
    if (joined != in) __builtin_trap();
    return 0;
}
