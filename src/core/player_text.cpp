/*
 * Flattens typed text to one line, trims it, cuts it to the limit and, for chat, escapes its
 * markup.
 */
#include "core/player_text.hpp"

#include "engine/core/ascii_text.hpp"
#include "engine/core/utf8_text.hpp"
#include "engine/ui/rich_text.hpp"

namespace tavri {

std::string PlayerText::line(std::string_view raw, size_t max_chars) {
    std::string flat(raw);
    for (char& c : flat)
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    return engine::utf8_prefix(engine::trim_blanks(flat), max_chars);
}

std::string PlayerText::chat(std::string_view raw, size_t max_chars) {
    // Escaping comes last, so the limit counts typed characters and the cut cannot split an
    // escape.
    return engine::RichText::escape(line(raw, max_chars));
}

}  // namespace tavri
