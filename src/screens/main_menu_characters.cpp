/*
 * Holds the menu's character list as a JSON array mirrored in one file, plus the index of the
 * selected entry, -1 for none. load() replaces both, while add() and remove() change the list and
 * write it back at once. name_error() is the check to run before add(), which itself accepts any
 * entry.
 */
#include "screens/main_menu_characters.hpp"

#include <algorithm>
#include <cctype>

#include "core/inventory.hpp"
#include "engine/core/files.hpp"
#include "engine/core/paths.hpp"

namespace tavri {

MainMenuCharacters::MainMenuCharacters(std::string path)
    : path_(path.empty() ? engine::user_path(CHAR_PATH) : std::move(path)) {}

void MainMenuCharacters::load() {
    list_ = engine::Json::array();
    // A file that is missing, unparsable or not an array leaves the list empty, and nothing is
    // selected.
    if (auto j = engine::load_json_file(path_); j && j->is_array()) list_ = std::move(*j);
    selected_ = list_.empty() ? -1 : 0;
}

bool MainMenuCharacters::save() const { return engine::write_atomic(path_, engine::dump_compact(list_)); }

// The sign is tested before the cast, since a negative index would become a huge size_t.
void MainMenuCharacters::select(int i) { selected_ = (i >= 0 && size_t(i) < list_.size()) ? i : -1; }

engine::Json MainMenuCharacters::selected_entry() const {
    return has_selection() ? list_[size_t(selected_)] : engine::Json::object();
}

std::string MainMenuCharacters::name_of(const engine::Json& e) {
    return e.is_object() ? engine::json_str(e, "name", "") : std::string();
}

std::string MainMenuCharacters::trimmed(std::string_view s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return std::string(s);
}

std::string MainMenuCharacters::file_key(std::string_view name) {
    std::string k = Inventory::save_file_name(name);
    // Names differing only in case get one key, as their save files would collide on a file system
    // that ignores case. The cast matters because tolower is undefined for negative char values,
    // which bytes of non-ASCII names can be.
    for (char& c : k) c = char(std::tolower(static_cast<unsigned char>(c)));
    return k;
}

bool MainMenuCharacters::clashes(std::string_view name) const {
    // Compares save file names, not typed names, so two different names that map to one file also
    // clash.
    const std::string key = file_key(name);
    return std::any_of(list_.begin(), list_.end(), [&](const engine::Json& e) {
        // Records without a name own no save file.
        std::string other = name_of(e);
        return !other.empty() && file_key(other) == key;
    });
}

std::optional<std::string> MainMenuCharacters::name_error(std::string_view typed) const {
    std::string name = trimmed(typed);
    if (name.empty()) return "id_name_empty";
    if (clashes(name)) return "id_character_already_exist";
    return std::nullopt;
}

void MainMenuCharacters::add(engine::Json entry) {
    list_.push_back(std::move(entry));
    selected_ = int(list_.size()) - 1;
    save();
}

void MainMenuCharacters::remove(size_t index) {
    if (index >= list_.size()) return;
    list_.erase(list_.begin() + std::ptrdiff_t(index));
    // Keeps the index inside the shortened list: with the last of three selected, 2 becomes 1, and
    // removing the only entry gives -1.
    selected_ = std::min(selected_, int(list_.size()) - 1);
    save();
}

}  // namespace tavri
