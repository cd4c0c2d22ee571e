#pragma once
// The local characters of this device: the characters.json array in the order they were
// added, and which one is selected. The title screen creates, imports and deletes through
// it; the file is read leniently (anything but an array is an empty list) and written whole
// and atomically after every change. Two names that would land in the same save file
// (same name ignoring case, or names that only differ where the file name replaces a
// character) are never both listed.
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/json.hpp"

namespace tavri {

class MainMenuCharacters {
public:
    static constexpr const char* CHAR_PATH = "characters.json";
    static constexpr size_t NAME_LIMIT = 20;

    // path: the list file; empty means characters.json in the user folder.
    explicit MainMenuCharacters(std::string path = "");

    void load();
    // False when the file could not be written (the list in memory keeps the change).
    bool save() const;

    const engine::Json& entries() const { return list_; }
    size_t size() const { return list_.size(); }
    bool empty() const { return list_.empty(); }
    int selected() const { return selected_; }
    bool has_selection() const { return selected_ >= 0 && size_t(selected_) < list_.size(); }
    void select(int i);
    // The selected entry; an empty object without one.
    engine::Json selected_entry() const;
    // The entry's name ("" for records without one).
    static std::string name_of(const engine::Json& e);

    // An error identifier when the typed name cannot be listed: id_name_empty for a blank
    // name, id_character_already_exist when a listed entry would share its save file.
    std::optional<std::string> name_error(std::string_view typed) const;
    bool clashes(std::string_view name) const;

    // A deleted character's save stays for the import dialog. Before a new character takes
    // the name, that file moves to "<save>.old" (".old.N" beside earlier ones) so the new one
    // starts fresh and nothing is lost. False when a save is there and cannot be moved.
    static bool set_aside_old_save(std::string_view name);
    static constexpr const char* KEPT_SAVE_TAG = ".old";

    // Appends the entry, selects it and writes the file.
    void add(engine::Json entry);
    // Removes the entry; the selection stays at its index, or the new last one.
    void remove(size_t index);

    // Case-folded save file name: the key two listed names must never share.
    static std::string file_key(std::string_view name);

private:
    std::string path_;
    engine::Json list_ = engine::Json::array();
    int selected_ = -1;
};

}  // namespace tavri
