/*
 * Lowercases, trims and compares text byte by byte, with its own character tests in place of the
 * locale-dependent library ones. The comparison walks both names together, taking a whole digit
 * run from each where both have one and a single lowered byte otherwise, and the first difference
 * decides.
 */
#include "engine/core/ascii_text.hpp"

namespace engine {

namespace {
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The digit run starting at i, without its leading zeros; i moves past it.
std::string_view digit_run(std::string_view s, size_t& i) {
    while (i < s.size() && s[i] == '0' && i + 1 < s.size() && is_digit(s[i + 1])) ++i;
    // One digit is always left: "007" gives "7" and "000" gives "0".
    const size_t from = i;
    while (i < s.size() && is_digit(s[i])) ++i;
    return s.substr(from, i - from);
}
}  // namespace

std::string ascii_lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string trim_blanks(std::string_view s) {
    while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
    return std::string(s);
}

int natural_compare_nocase(std::string_view a, std::string_view b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (is_digit(a[i]) && is_digit(b[j])) {
            // Compared as text, longest first, so no run is too long for a number type.
            const std::string_view x = digit_run(a, i), y = digit_run(b, j);
            // Without leading zeros the longer run is the larger number: "2" is below "10" because
            // it has fewer digits.
            if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
            if (const int c = x.compare(y); c != 0) return c < 0 ? -1 : 1;
            continue;
        }
        // Unsigned, so UTF-8 bytes sort after ASCII whether or not char is signed.
        const unsigned char x = static_cast<unsigned char>(lower(a[i])), y = static_cast<unsigned char>(lower(b[j]));
        if (x != y) return x < y ? -1 : 1;
        ++i, ++j;
    }
    // The name that runs out first sorts first: "x" before "x1".
    if (i < a.size() || j < b.size()) return i < a.size() ? 1 : -1;
    // "a01" and "a1" get this far, and '0' < '1' puts "a01" first.
    const int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace engine
