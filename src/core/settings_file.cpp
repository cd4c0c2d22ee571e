#include "core/settings_file.hpp"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/files.hpp"

namespace tavri {

namespace {

std::string_view trim(std::string_view s) {
    auto ws = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && ws(s.front())) s.remove_prefix(1);
    while (!s.empty() && ws(s.back())) s.remove_suffix(1);
    return s;
}

std::string one_line(std::string_view s) {
    std::string out(trim(s));
    for (char& c : out)
        if (c == '\n' || c == '\r') c = ' ';
    return out;
}

// Values are stored the way they were written; a quoted text loses its quotes.
std::string unquote(std::string_view v) {
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') return std::string(v.substr(1, v.size() - 2));
    return std::string(v);
}

}  // namespace

SettingsFile SettingsFile::parse(std::string_view text) {
    SettingsFile f;
    std::string current;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = trim(text.substr(pos, end - pos));
        pos = end + 1;
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line.front() == '[') {
            if (line.back() == ']') current = std::string(trim(line.substr(1, line.size() - 2)));
            continue;
        }
        size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        std::string_view key = trim(line.substr(0, eq));
        if (key.empty()) continue;
        f.set(current, key, unquote(trim(line.substr(eq + 1))));
    }
    return f;
}

bool SettingsFile::load(const std::string& path) {
    sections_.clear();
    auto text = engine::read_text(path);
    if (!text) return false;
    *this = parse(*text);
    return true;
}

bool SettingsFile::save(const std::string& path) const { return engine::write_atomic(path, to_text()); }

std::string SettingsFile::to_text() const {
    std::string out;
    for (const Section& s : sections_) {
        if (!out.empty()) out += '\n';
        if (!s.name.empty() || &s != &sections_.front()) out += "[" + s.name + "]\n";
        for (const auto& [k, v] : s.keys) {
            // A value that is itself quoted keeps its quotes through a reading.
            bool quoted = v.size() >= 2 && v.front() == '"' && v.back() == '"';
            out += k + "=" + (quoted ? "\"" + v + "\"" : v) + "\n";
        }
    }
    return out;
}

SettingsFile::Section* SettingsFile::find(std::string_view name) {
    for (Section& s : sections_)
        if (s.name == name) return &s;
    return nullptr;
}

const SettingsFile::Section* SettingsFile::find(std::string_view name) const {
    for (const Section& s : sections_)
        if (s.name == name) return &s;
    return nullptr;
}

std::optional<std::string> SettingsFile::get(std::string_view section, std::string_view key) const {
    const Section* s = find(section);
    if (!s) return std::nullopt;
    for (const auto& [k, v] : s->keys)
        if (k == key) return v;
    return std::nullopt;
}

std::string SettingsFile::get_text(std::string_view section, std::string_view key, std::string_view def) const {
    auto v = get(section, key);
    return v ? *v : std::string(def);
}

double SettingsFile::get_real(std::string_view section, std::string_view key, double def) const {
    auto v = get(section, key);
    if (!v || v->empty()) return def;
    errno = 0;
    char* end = nullptr;
    double d = std::strtod(v->c_str(), &end);
    if (errno != 0 || end != v->c_str() + v->size() || !std::isfinite(d)) return def;
    return d;
}

void SettingsFile::set(std::string_view section, std::string_view key, std::string_view value) {
    std::string name = one_line(section), k = one_line(key);
    // A key holding '=' or a section holding ']' could not be read back as written.
    for (char& c : k)
        if (c == '=') c = '_';
    for (char& c : name)
        if (c == ']') c = '_';
    Section* s = find(name);
    if (!s) {
        sections_.push_back({name, {}});
        s = &sections_.back();
    }
    std::string v = one_line(value);
    for (auto& [kk, vv] : s->keys)
        if (kk == k) {
            vv = std::move(v);
            return;
        }
    s->keys.emplace_back(std::move(k), std::move(v));
}

void SettingsFile::set_real(std::string_view section, std::string_view key, double value) {
    if (!std::isfinite(value)) value = 0.0;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6g", value);
    set(section, key, buf);
}

}  // namespace tavri
