#pragma once
// INI-style settings files: [section] headers and key = value lines with typed values
// (text, whole number, real, bool, list). Callers load the whole file, change their own
// keys and save the whole file, so keys written by others survive. A key or section name
// that could break a line (=, brackets, quotes, line breaks, outer spaces, comment marks)
// is written quoted with escapes, so names built from player input read back unchanged.
// Values are written as JSON scalars and arrays; a hand-written bare value reads as text.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/json.hpp"

namespace engine {

class ConfigFile {
public:
    // Lines that are neither a header, a key = value pair, a comment nor blank are skipped;
    // keys before any header belong to the section "".
    static ConfigFile parse(std::string_view text);
    // False, leaving the settings empty, when the file cannot be read.
    bool load(const std::string& path);
    // Atomic; false (with a warning) when it fails, leaving the old file.
    bool save(const std::string& path) const;
    std::string to_text() const;

    bool has(std::string_view section, std::string_view key) const;
    // nullptr when absent.
    const Json* get(std::string_view section, std::string_view key) const;
    // A number or bool reads as its text.
    std::string get_text(std::string_view section, std::string_view key, std::string_view def) const;
    // Numbers, and texts that hold one; whole numbers saturate, reals truncate toward zero.
    int64_t get_int(std::string_view section, std::string_view key, int64_t def) const;
    double get_real(std::string_view section, std::string_view key, double def) const;
    // true/false, also as text; 0 and 1.
    bool get_bool(std::string_view section, std::string_view key, bool def) const;
    // The list, or an empty one.
    Json get_list(std::string_view section, std::string_view key) const;

    // Objects and non-finite reals are refused (false); other values replace the key's.
    bool set(std::string_view section, std::string_view key, Json value);
    void set_text(std::string_view section, std::string_view key, std::string_view v) { set(section, key, Json(std::string(v))); }
    void set_int(std::string_view section, std::string_view key, int64_t v) { set(section, key, Json(v)); }
    bool set_real(std::string_view section, std::string_view key, double v) { return set(section, key, Json(v)); }
    void set_bool(std::string_view section, std::string_view key, bool v) { set(section, key, Json(v)); }
    void erase(std::string_view section, std::string_view key);

    std::vector<std::string> sections() const;
    std::vector<std::string> keys(std::string_view section) const;

private:
    struct Section {
        std::string name;
        std::vector<std::pair<std::string, Json>> keys;
    };
    Section* find(std::string_view name);
    const Section* find(std::string_view name) const;
    std::vector<Section> sections_;
};

}  // namespace engine
