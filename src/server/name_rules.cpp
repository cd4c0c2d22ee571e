#include "server/name_rules.hpp"

namespace tavri {

namespace {
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
}  // namespace

bool NameRules::valid_user(std::string_view name) {
    if (name.size() < 3 || name.size() > 16) return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

bool NameRules::valid_char_name(std::string_view name) {
    if (name.size() < 3 || name.size() > 16) return false;
    if (name.front() == ' ' || name.back() == ' ') return false;
    char prev = 0;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ';
        if (!ok) return false;
        if (c == ' ' && prev == ' ') return false;
        prev = c;
    }
    return true;
}

std::string NameRules::char_file_stem(std::string_view name) {
    if (!valid_char_name(name)) return {};
    return lower(name);
}

std::string NameRules::trim(std::string_view s) {
    size_t a = 0, b = s.size();
    while (a < b && is_blank(s[a])) ++a;
    while (b > a && is_blank(s[b - 1])) --b;
    return std::string(s.substr(a, b - a));
}

std::string NameRules::lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}  // namespace tavri
