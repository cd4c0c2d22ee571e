/*
 * Loads translation tables from XML and looks up texts in them, trying the current language, then
 * English, then showing the id itself. reload reads the saved code, fills the English table and
 * hands over to set_language, which swaps the current table and the theme and then signals
 * listeners. Each text that t returns passes through render, which adapts the stored form and
 * fills in arguments.
 */
#include "core/lang.hpp"

#include "engine/core/config_file.hpp"
#include "engine/core/files.hpp"
#include "engine/core/paths.hpp"
#include "engine/core/xml_reader.hpp"

namespace tavri {

namespace {

// The search resumes after the inserted text, so a replacement is never replaced again. from must
// not be empty, or the loop would not end.
void replace_all(std::string& s, std::string_view from, std::string_view to) {
    for (size_t pos = 0; (pos = s.find(from, pos)) != std::string::npos; pos += to.size()) s.replace(pos, from.size(), to);
}

}  // namespace

Lang& Lang::instance() {
    static Lang lang;
    return lang;
}

Lang::Lang() { reload(); }

void Lang::reload() {
    engine::ConfigFile settings;
    code_ = "id";
    if (settings.load(engine::user_path(SETTINGS_PATH))) code_ = settings.get_text("game", "language", "id");
    fallback_ = parse_file(file_for("en"));
    // The code was just read from the settings, so it is not written back. language_changed is
    // still emitted, and listeners find the English table already loaded.
    set_language(std::string(code_), false);
}

std::string Lang::file_for(std::string_view code) {
    if (code.empty()) return {};
    for (char c : code) {
        // The code becomes part of a file name and can come from the settings file, so characters
        // such as '/' and '.' give an empty path, which parse_file turns into an empty table.
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return {};
    }
    return engine::data_path("data/lang/tavri_lang_" + std::string(code) + ".xml");
}

Lang::Table Lang::parse(std::string_view xml) {
    Table out;
    std::string current;
    bool collecting = false;
    engine::XmlReader reader;
    reader.on_start = [&](std::string_view name, const engine::XmlReader::Attributes& attrs) {
        if (name == "trans-unit") current = std::string(attrs.get("id"));
        if (name == "source") {
            // A repeated id starts over here, so its texts are not run together.
            out[current].clear();
            collecting = true;
        }
    };
    reader.on_end = [&](std::string_view name) {
        if (name == "source") collecting = false;
    };
    reader.on_text = [&](std::string_view text) {
        // Appends, so a text delivered in several pieces is kept whole; text outside source
        // elements is ignored.
        if (collecting) out[current] += text;
    };
    reader.read(xml);
    return out;
}

Lang::Table Lang::parse_file(const std::string& path) {
    if (path.empty()) return {};
    auto text = engine::read_text(path);
    if (!text) return {};
    return parse(*text);
}

std::string Lang::font_path_for(std::string_view code) {
    if (code == "th") return engine::data_path("assets/fonts/ui_thai.ttf");
    if (code == "pl") return engine::data_path("assets/fonts/ui_pl.ttf");
    return engine::data_path("assets/fonts/ui_default.ttf");
}

std::string Lang::t(std::string_view id, const std::vector<engine::FmtArg>& args) const {
    std::string key(id);
    std::string text;
    // An entry with an empty text still counts as found and does not fall through to English.
    if (auto it = strings_.find(key); it != strings_.end()) text = it->second;
    else if (auto fb = fallback_.find(key); fb != fallback_.end()) text = fb->second;
    else text = key;
    return render(std::move(text), args);
}

bool Lang::has(std::string_view id) const {
    std::string key(id);
    return strings_.count(key) > 0 || fallback_.count(key) > 0;
}

std::string Lang::render(std::string text, const std::vector<engine::FmtArg>& args) {
    // Both replacements run before the arguments go in, so the argument texts themselves are not
    // altered.
    replace_all(text, "%u", "%d");
    replace_all(text, "\\n", "\n");
    if (args.empty()) return text;
    return engine::format(text, args);
}

void Lang::set_language(std::string_view c, bool save) {
    code_ = std::string(c);
    // A code without a readable file leaves this table empty, and texts then come from English.
    strings_ = parse_file(file_for(code_));
    auto theme = std::make_shared<engine::Theme>();
    theme->font = engine::Font{font_path_for(code_), 16, false};
    theme->font_color = {0.93f, 0.88f, 0.74f};
    theme->outline_color = {0.f, 0.f, 0.f, 0.9f};
    theme->outline = 3;
    theme->colors[LINE_EDIT_COLOR] = {1.f, 0.97f, 0.85f};
    theme->colors[BUTTON_COLOR] = {0.96f, 0.9f, 0.7f};
    theme_ = std::move(theme);
    if (save) {
        engine::ConfigFile settings;
        std::string path = engine::user_path(SETTINGS_PATH);
        // Loading first keeps the other settings in the shared file when it is saved.
        settings.load(path);
        settings.set_text("game", "language", code_);
        settings.save(path);
    }
    // Emitted last, so listeners already see the new code, texts and theme.
    language_changed.emit();
}

}  // namespace tavri
