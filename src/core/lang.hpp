#pragma once
// Turns text identifiers into the player's language and builds the interface theme for
// it. Indonesian is the default, English the fallback for any text a language lacks.
// The chosen language lives in the settings file of the user folder, shared with Sound.
#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <memory>

#include "engine/core/format.hpp"
#include "engine/core/signal.hpp"
#include "engine/ui/theme.hpp"

namespace tavri {

class Lang {
public:
    using Table = std::unordered_map<std::string, std::string>;

    // In the order the title menu's flag button cycles them.
    static constexpr std::array<std::string_view, 7> LANGS = {"id", "en", "es", "ms", "pl", "pt", "th"};
    static constexpr std::array<std::string_view, 7> FLAGS = {"flags_indo_125", "flags_eng_125", "flags_es_125",
                                                              "flags_malay_125", "flags_pl_125", "flags_pt_125",
                                                              "flags_thai_125"};
    // Relative to the user folder.
    static constexpr std::string_view SETTINGS_PATH = "settings.cfg";

    static Lang& instance();

    // Start-up again: language from the settings file, English fallback, no write (tests).
    void reload();

    // The translation; args fill printf-style placeholders with the checked formatter.
    std::string t(std::string_view id, const std::vector<engine::FmtArg>& args = {}) const;
    // A stored text as shown: "%u" read as "%d", backslash-n as a line break, then the
    // args filled in; without args the text is not formatted at all.
    // Whether the current language or the fallback holds a text for id.
    bool has(std::string_view id) const;
    static std::string render(std::string text, const std::vector<engine::FmtArg>& args);
    // Switches to code c, rebuilds font and theme, stores c in the settings file when
    // save is true, then emits language_changed.
    void set_language(std::string_view c, bool save = true);
    engine::Signal<> language_changed;

    const std::string& code() const { return code_; }
    // Every screen root takes it; a switch makes a new one, so screens built before it keep theirs.
    const std::shared_ptr<engine::Theme>& theme() const { return theme_; }
    const engine::Font& ui_font() const { return theme_->font; }
    // Text colours of single-line fields and buttons, stored in the theme under these names.
    static constexpr const char* LINE_EDIT_COLOR = "line_edit.font_color";
    static constexpr const char* BUTTON_COLOR = "button.font_color";
    const Table& strings() const { return strings_; }

    // Translation file of a code; empty when the code holds anything but [A-Za-z0-9_-].
    static std::string file_for(std::string_view code);
    // The translation units of an XML text (later units win); never throws.
    static Table parse(std::string_view xml);
    // parse of a file; an empty table when it cannot be read.
    static Table parse_file(const std::string& path);
    // Font file of the interface for a language.
    static std::string font_path_for(std::string_view code);

private:
    Lang();
    std::string code_ = "id";
    Table strings_;
    Table fallback_;
    std::shared_ptr<engine::Theme> theme_;
};

}  // namespace tavri
