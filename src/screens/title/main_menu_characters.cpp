/*
 * Keeps a JSON list of characters and the index of the selected one in step: load() fills both
 * from the file, while add() and remove() change both and then write the list back with save().
 * Name checks compare the keys made by file_key(), not the names as typed. load() has to run
 * before the first change, because the constructor only settles the path; an add() on the still
 * empty list would write a file holding just that one entry. add() itself does not look for a
 * clash, so callers ask clashes() or name_error() first.
 */
#include "screens/title/main_menu_characters.hpp"

#include <algorithm>
#include <cctype>

#include "core/inventory.hpp"
#include "engine/core/ascii_text.hpp"
#include "engine/core/files.hpp"
#include "engine/core/log.hpp"
#include "engine/core/paths.hpp"
#include "engine/gfx/font_library.hpp"

namespace tavri {

namespace {

// Lower case of the Latin letters our languages write (accents of Latin-1 and the Polish
// and other letters of Latin Extended-A), so "Łucja" and "łucja" count as one name, as
// they do on a case-blind file system.
char32_t fold_latin(char32_t c) {
    if (c < 0x80) return char32_t(std::tolower(int(c)));
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
    if (c == 0x178) return 0xFF;
    // The even range below would turn U+0130 into the dotless U+0131, so it is mapped to a plain i
    // before that.
    if (c == 0x130) return 'i';
    // Upper and lower case alternate here, but the parity of the capitals differs by range: U+0141
    // (Ł) is odd and becomes U+0142, U+0104 (Ą) is even and becomes U+0105.
    bool odd_upper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    bool even_upper = (c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177);
    if (odd_upper && (c & 1)) return c + 1;
    if (even_upper && !(c & 1)) return c + 1;
    return c;
}

// Writes one code point as one to four bytes; U+0142 becomes C5 82.
void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

}  // namespace

MainMenuCharacters::MainMenuCharacters(std::string path)
    : path_(path.empty() ? engine::user_path(CHAR_PATH) : std::move(path)) {}

void MainMenuCharacters::load() {
    list_ = engine::Json::array();
    if (auto j = engine::load_json_file(path_); j && j->is_array()) list_ = std::move(*j);
    selected_ = list_.empty() ? -1 : 0;
}

bool MainMenuCharacters::save() const { return engine::write_atomic(path_, engine::dump_compact(list_)); }

void MainMenuCharacters::select(int i) { selected_ = (i >= 0 && size_t(i) < list_.size()) ? i : -1; }

engine::Json MainMenuCharacters::selected_entry() const {
    return has_selection() ? list_[size_t(selected_)] : engine::Json::object();
}

std::string MainMenuCharacters::name_of(const engine::Json& e) {
    return e.is_object() ? engine::json_str(e, "name", "") : std::string();
}

std::string MainMenuCharacters::file_key(std::string_view name) {
    const std::string file = Inventory::save_file_name(name);
    std::string k;
    // The file name is folded rather than the typed name, so characters it replaces already
    // compare equal. next() moves i forward.
    for (size_t i = 0; i < file.size();) append_utf8(k, fold_latin(engine::utf8::next(file, i)));
    return k;
}

bool MainMenuCharacters::clashes(std::string_view name) const {
    const std::string key = file_key(name);
    return std::any_of(list_.begin(), list_.end(), [&](const engine::Json& e) {
        // Records without a name own no save file.
        std::string other = name_of(e);
        return !other.empty() && file_key(other) == key;
    });
}

std::optional<std::string> MainMenuCharacters::name_error(std::string_view typed) const {
    std::string name = engine::trim_blanks(typed);
    if (name.empty()) return "id_name_empty";
    if (clashes(name)) return "id_character_already_exist";
    return std::nullopt;
}

bool MainMenuCharacters::set_aside_old_save(std::string_view name) {
    const std::string path = Inventory::save_path(name);
    if (!engine::file_exists(path)) return true;
    const std::string aside = engine::move_aside(path, KEPT_SAVE_TAG);
    if (aside.empty()) {
        engine::log_warning("Simpanan lama tidak bisa dipindah: " + path);
        return false;
    }
    engine::log_print("Simpanan karakter lama disimpan sebagai " + aside);
    return true;
}

void MainMenuCharacters::add(engine::Json entry) {
    list_.push_back(std::move(entry));
    selected_ = int(list_.size()) - 1;
    save();
}

void MainMenuCharacters::remove(size_t index) {
    if (index >= list_.size()) return;
    list_.erase(list_.begin() + std::ptrdiff_t(index));
    // With three entries and index 2 selected, removing one leaves index 1; removing the only
    // entry gives -1, no selection.
    selected_ = std::min(selected_, int(list_.size()) - 1);
    save();
}

}  // namespace tavri
