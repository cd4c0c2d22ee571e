#pragma once
// The small INI-style settings file of the user folder: [section] headers and
// key = value lines. Each writer loads the whole file, sets its own keys and saves the
// whole file, so keys written by another service survive.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavri {

class SettingsFile {
public:
    // Parses INI text; lines that are neither a header, a key = value pair, a comment
    // nor blank are skipped. Keys before any header belong to the section "".
    static SettingsFile parse(std::string_view text);
    // False (and an empty file) when the file cannot be read.
    bool load(const std::string& path);
    // Written atomically; false on failure.
    bool save(const std::string& path) const;
    std::string to_text() const;

    std::optional<std::string> get(std::string_view section, std::string_view key) const;
    std::string get_text(std::string_view section, std::string_view key, std::string_view def) const;
    // The value read as a finite real; def when absent or not a number.
    double get_real(std::string_view section, std::string_view key, double def) const;
    // Line breaks in a value are replaced by spaces so one key stays one line.
    void set(std::string_view section, std::string_view key, std::string_view value);
    void set_real(std::string_view section, std::string_view key, double value);

private:
    struct Section {
        std::string name;
        std::vector<std::pair<std::string, std::string>> keys;
    };
    Section* find(std::string_view name);
    const Section* find(std::string_view name) const;
    std::vector<Section> sections_;
};

}  // namespace tavri
