/*
 * Parses, holds and writes settings as a list of sections, each a list of keys and values in the
 * order they were first set. parse() cuts the text into lines and passes each pair through set(),
 * so values from a file and from callers meet the same checks. set() stores names and strings as
 * valid UTF-8, and the lookups clean the names they are given in the same way, so a raw name still
 * finds its entry. to_text() quotes names that parse() would misread if they were bare.
 */
#include "engine/core/config_file.hpp"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "engine/core/files.hpp"

namespace engine {

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
    return s;
}

// A name that reads back the same when written bare.
bool bare_ok(std::string_view name) {
    if (name.empty() || is_space(name.front()) || is_space(name.back())) return false;
    if (name.front() == ';' || name.front() == '#') return false;
    // As a signed char, a UTF-8 byte would be negative and fall under the control character test;
    // unsigned lets such names stay bare.
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f || c == '=' || c == '[' || c == ']' || c == '"' || c == '\\') return false;
    return true;
}

std::string write_name(std::string_view name) {
    if (bare_ok(name)) return std::string(name);
    // JSON escapes keep quotes and line breaks inside one line, and an empty name becomes a
    // visible pair of quotes.
    return dump_compact(Json(std::string(name)));
}

// A quoted name at the start of `s`: its text and what follows; nullopt when malformed.
std::optional<std::pair<std::string, std::string_view>> read_quoted(std::string_view s) {
    // Starts past the opening quote, which both callers have checked for.
    size_t i = 1;
    for (; i < s.size(); ++i) {
        // Steps over the escaped character, so \" does not end the name.
        if (s[i] == '\\') ++i;
        else if (s[i] == '"') break;
    }
    if (i >= s.size()) return std::nullopt;
    auto j = parse_json(s.substr(0, i + 1));
    if (!j || !j->is_string()) return std::nullopt;
    return std::make_pair(j->get<std::string>(), s.substr(i + 1));
}

Json read_value(std::string_view raw) {
    raw = trim(raw);
    if (raw.empty()) return Json(std::string());
    const char c = raw.front();
    // Only what this class writes is read as JSON; anything else is the text as written.
    const bool json_like = c == '"' || c == '[' || c == '-' || (c >= '0' && c <= '9') || raw == "true" ||
                           raw == "false";
    if (json_like) {
        // A failed parse is no error: 12abc starts like a number but is kept as text.
        auto j = parse_json(raw);
        if (j && !j->is_object() && !j->is_null()) return *j;
    }
    return Json(std::string(raw));
}

// Invalid UTF-8 is replaced when written; replacing it up front keeps what is stored the
// same as what a reload gives, so two different raw names cannot merge on the next load.
std::string valid_utf8(std::string_view s) {
    for (unsigned char c : s)
        if (c >= 0x80) {
            // Writing and reading back applies the very replacement a save and reload would. Pure
            // ASCII text skips this round trip.
            auto back = parse_json(dump_compact(Json(std::string(s))));
            return back && back->is_string() ? back->get<std::string>() : std::string();
        }
    return std::string(s);
}

void clean_strings(Json& v) {
    if (v.is_string()) v = valid_utf8(v.get_ref<const std::string&>());
    else if (v.is_array())
        for (auto& e : v) clean_strings(e);
}

bool value_ok(const Json& v) {
    switch (v.type()) {
        case Json::value_t::string:
        case Json::value_t::boolean:
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return true;
        case Json::value_t::number_float: return std::isfinite(v.get<double>());
        case Json::value_t::array:
            // One refused element refuses the whole list, however deep it is nested.
            for (const auto& e : v)
                if (!value_ok(e)) return false;
            return true;
        default: return false;
    }
}

std::optional<double> text_number(const std::string& s) {
    std::string_view t = trim(s);
    if (t.empty()) return std::nullopt;
    // strtod needs a terminated string, which a view does not promise.
    std::string copy(t);
    errno = 0;
    char* end = nullptr;
    double d = std::strtod(copy.c_str(), &end);
    // The number must use up the whole text: "12" passes, "12px" does not. Results out of range,
    // infinities and NaN are refused as well.
    if (errno == ERANGE || end != copy.c_str() + copy.size() || !std::isfinite(d)) return std::nullopt;
    return d;
}

}  // namespace

ConfigFile ConfigFile::parse(std::string_view text) {
    ConfigFile f;
    std::string current;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = trim(text.substr(pos, end - pos));
        // After the last line this is size + 1, which ends the loop. A text ending in a newline
        // only adds one empty line, which is skipped.
        pos = end + 1;
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line.front() == '[') {
            std::string_view inner = trim(line.substr(1));
            if (!inner.empty() && inner.front() == '"') {
                // The quoted name is read before the closing bracket is looked for, so ["a]b"]
                // names the section a]b. A header that does not fit leaves the current section in
                // force.
                auto q = read_quoted(inner);
                if (q && trim(q->second) == "]") current = q->first;
            } else if (line.back() == ']') {
                // A line that starts with [ and ends with ] has at least two characters, so size()
                // - 2 cannot wrap around.
                current = std::string(trim(line.substr(1, line.size() - 2)));
            }
            continue;
        }
        std::string key;
        std::string_view rest;
        if (line.front() == '"') {
            auto q = read_quoted(line);
            if (!q) continue;
            key = q->first;
            rest = trim(q->second);
            if (rest.empty() || rest.front() != '=') continue;
            rest.remove_prefix(1);
        } else {
            // The first = splits the line, so a=b=c gives the key a and the text b=c. A bare key
            // cannot contain =, which is why such names are written quoted.
            size_t eq = line.find('=');
            if (eq == std::string_view::npos) continue;
            key = std::string(trim(line.substr(0, eq)));
            rest = line.substr(eq + 1);
            if (key.empty()) continue;
        }
        // A repeated key takes the last value, and a repeated header adds to the section already
        // there.
        f.set(current, key, read_value(rest));
    }
    return f;
}

bool ConfigFile::load(const std::string& path) {
    // Cleared before reading, so a failed load does not leave old settings behind.
    sections_.clear();
    auto text = read_text(path);
    if (!text) return false;
    *this = parse(*text);
    return true;
}

bool ConfigFile::save(const std::string& path) const { return write_atomic(path, to_text()); }

std::string ConfigFile::to_text() const {
    std::string out;
    bool first = true;
    for (const Section& s : sections_) {
        // Sections emptied by erase() are left out and do not count as the first one. If the
        // unnamed section comes after another, it gets the header [""], or its keys would join the
        // section above it.
        if (s.keys.empty()) continue;
        if (!first) out += '\n';
        // The unnamed section can only be written bare at the top.
        if (!s.name.empty() || !first) out += "[" + write_name(s.name) + "]\n";
        first = false;
        for (const auto& [k, v] : s.keys) out += write_name(k) + "=" + dump_compact(v) + "\n";
    }
    return out;
}

// Names match exactly, case included. The pointer holds only until sections_ grows or is replaced.
ConfigFile::Section* ConfigFile::find(std::string_view name) {
    for (Section& s : sections_)
        if (s.name == name) return &s;
    return nullptr;
}

const ConfigFile::Section* ConfigFile::find(std::string_view name) const {
    for (const Section& s : sections_)
        if (s.name == name) return &s;
    return nullptr;
}

bool ConfigFile::has(std::string_view section, std::string_view key) const { return get(section, key) != nullptr; }

// The pointer leads into the stored data, so callers should use it before the next change to the
// settings.
const Json* ConfigFile::get(std::string_view section, std::string_view key_name) const {
    const Section* s = find(valid_utf8(section));
    if (!s) return nullptr;
    const std::string key = valid_utf8(key_name);
    for (const auto& [k, v] : s->keys)
        if (k == key) return &v;
    return nullptr;
}

std::string ConfigFile::get_text(std::string_view section, std::string_view key, std::string_view def) const {
    const Json* v = get(section, key);
    // A list has no single text, so it gives the default; a stored empty text is returned as it
    // is.
    if (!v || v->is_array()) return std::string(def);
    if (v->is_string()) return v->get<std::string>();
    return dump_compact(*v);
}

int64_t ConfigFile::get_int(std::string_view section, std::string_view key, int64_t def) const {
    const Json* v = get(section, key);
    if (!v) return def;
    if (v->is_number()) return to_int(*v, def);
    if (v->is_string()) {
        auto d = text_number(v->get<std::string>());
        // The text takes the same path as a stored real, so "12.7" gives 12. Bools and lists end
        // at the default.
        if (d) return to_int(Json(*d), def);
    }
    return def;
}

double ConfigFile::get_real(std::string_view section, std::string_view key, double def) const {
    const Json* v = get(section, key);
    if (!v) return def;
    if (v->is_number()) return to_num(*v, def);
    if (v->is_string()) return text_number(v->get<std::string>()).value_or(def);
    return def;
}

bool ConfigFile::get_bool(std::string_view section, std::string_view key, bool def) const {
    const Json* v = get(section, key);
    if (!v) return def;
    if (v->is_boolean()) return v->get<bool>();
    if (v->is_number_integer() || v->is_number_unsigned()) {
        // The fallback -1 is neither 0 nor 1, so a number that does not convert ends at the
        // default, just as 2 does.
        int64_t i = to_int(*v, -1);
        if (i == 0 || i == 1) return i == 1;
    }
    if (v->is_string()) {
        const std::string& s = v->get_ref<const std::string&>();
        if (s == "true") return true;
        if (s == "false") return false;
    }
    return def;
}

Json ConfigFile::get_list(std::string_view section, std::string_view key) const {
    const Json* v = get(section, key);
    return v && v->is_array() ? *v : Json::array();
}

bool ConfigFile::set(std::string_view section_name, std::string_view key_name, Json value) {
    // Checked before anything changes, so a refused value neither replaces the old one nor creates
    // a section.
    if (!value_ok(value)) return false;
    clean_strings(value);
    const std::string section = valid_utf8(section_name), key = valid_utf8(key_name);
    Section* s = find(section);
    if (!s) {
        sections_.push_back({section, {}});
        s = &sections_.back();
    }
    for (auto& [k, v] : s->keys)
        if (k == key) {
            // Replaced in place, so the key keeps its position in the saved file.
            v = std::move(value);
            return true;
        }
    s->keys.emplace_back(key, std::move(value));
    return true;
}

void ConfigFile::erase(std::string_view section, std::string_view key_name) {
    Section* s = find(valid_utf8(section));
    if (!s) return;
    const std::string key = valid_utf8(key_name);
    // The section itself stays even when this was its last key, so keys added later appear at its
    // old place.
    std::erase_if(s->keys, [&](const auto& kv) { return kv.first == key; });
}

// Leaves out sections without keys, as to_text() does, so the list matches what a save would
// write.
std::vector<std::string> ConfigFile::sections() const {
    std::vector<std::string> out;
    for (const Section& s : sections_)
        if (!s.keys.empty()) out.push_back(s.name);
    return out;
}

std::vector<std::string> ConfigFile::keys(std::string_view section) const {
    std::vector<std::string> out;
    if (const Section* s = find(valid_utf8(section)))
        for (const auto& kv : s->keys) out.push_back(kv.first);
    return out;
}

}  // namespace engine
