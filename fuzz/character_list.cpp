// The title screen's files from arbitrary bytes: the local character list, the client
// configuration and an imported save. The title screen is built over them (every row of the
// list drawn from whatever records it holds), a typed name is checked, created and
// imported, and entries are deleted.
#include "core/assets.hpp"
#include "core/data_services.hpp"
#include "core/inventory.hpp"
#include "engine/core/ascii_text.hpp"
#include "engine/ui/line_edit.hpp"
#include "fuzz_input.hpp"
#include "net/net.hpp"
#include "screens/title/main_menu.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool started = [] {
        tavri::DataServices::start(true);
        return true;
    }();
    (void)started;
    auto parts = fuzz::split(data, size, 4);
    const std::string list = fuzz::scratch_file("characters.json", parts[0]);
    auto cfg = tavri::MainMenu::ClientConfig::read(fuzz::scratch_file("client_config.json", parts[1]));
    (void)cfg;
    std::string typed(parts[2].substr(0, 64));

    tavri::MainMenu menu(tavri::net().session(), list);
    auto& chars = menu.characters();
    (void)chars.name_error(typed);
    // The import reads the save of the typed name when the name is a safe one.
    if (!chars.clashes(typed) && !typed.empty())
        engine::write_text(tavri::Inventory::save_path(engine::trim_blanks(typed)), parts[3]);
    menu.import_character(typed);
    menu.set_screen("vocation");
    menu.choose(int(size % 4));
    menu.confirm_vocation();
    if (menu.name_field()) menu.name_field()->set_text(typed);
    menu.pick_swatch("skin", parts[3].substr(0, 6));
    menu.turn_preview();
    menu.start_created();
    menu.set_screen("main");
    while (!chars.empty()) {
        menu.select_row(int(chars.size()) - 1);
        menu.delete_entry(size % chars.size());
    }
    return 0;
}
