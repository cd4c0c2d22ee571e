/*
 * Draws the screens that come before the world: loading, title, new character and the LAN, online
 * and server list dialogs. The loading picture starts the shell as usual and stops part-way; the
 * others put a MainMenu straight into the scene tree and drive it to the wanted page. Texts, login
 * data and the server's characters are filled in by hand, so no connection is made. The list in
 * screens() decides which names are accepted.
 */
#include "screens/shots/title_shots.hpp"

#include <chrono>
#include <filesystem>
#include <thread>

#include "core/data_services.hpp"
#include "core/lang.hpp"
#include "core/loading_scene.hpp"
#include "core/outfit.hpp"
#include "engine/core/files.hpp"
#include "engine/gfx/canvas.hpp"
#include "engine/ui/line_edit.hpp"
#include "screens/client_shell.hpp"
#include "engine/ui/label.hpp"
#include "screens/title/main_menu.hpp"
#include "net/net.hpp"
#include "screens/title/lan_dialog.hpp"
#include "screens/title/online_dialog.hpp"
#include "screens/title/server_list.hpp"

namespace tavri {

namespace {

constexpr double STEP = 1.0 / 60;

// Two characters, so a list shows a selected and a plain row.
engine::Json sample_characters() {
    engine::Json a = Outfit::default_data("male", "warrior", "e0ac7e", "2b1b10");
    a["name"] = "Bram";
    a["level"] = 12;
    a["vocation"] = "warrior";
    engine::Json b = Outfit::default_data("female", "wizard", "f2c9a0", "b3281e");
    b["name"] = "Sekar Ayu";
    b["level"] = 3;
    b["vocation"] = "wizard";
    return engine::Json::array({a, b});
}

// Writes the two characters to a file in the system's temporary folder and returns its path, so
// the menu reads these and not the user's own. The name is fixed, so a later call replaces the
// file.
std::string sample_list() {
    auto path = (std::filesystem::temp_directory_path() / "tavri-shot-characters.json").string();
    engine::write_atomic(path, engine::dump_compact(sample_characters()));
    return path;
}

// The raw pointer is taken before the move, since the tree owns the menu afterwards. It stays good
// while the menu is the current scene. One frame runs so that callers get a menu that has been
// through its first step.
MainMenu* show_title(ClientShell& shell) {
    auto menu = std::make_unique<MainMenu>(shell.session(), sample_list());
    MainMenu* raw = menu.get();
    shell.tree().change_scene_to(std::move(menu));
    shell.frame(STEP, nullptr);
    return raw;
}

}  // namespace

// Built once on the first call and used by render to check names. A name added here without a
// branch in render shows the plain title, as "title" itself does.
const std::vector<std::pair<const char*, const char*>>& TitleShots::screens() {
    static const std::vector<std::pair<const char*, const char*>> list = {
        {"loading", "the loading screen with its bar part-way"},
        {"title", "the title screen with two local characters"},
        {"title-vocation", "the vocation portraits of a new character"},
        {"title-name", "the name, colours and preview of a new character"},
        {"lan-dialog", "the LAN dialog after a join that failed"},
        {"online-dialog", "the online dialog after a refused login"},
        {"server-list", "the server's character list of a logged-in account"},
    };
    return list;
}

bool TitleShots::render(std::string_view screen, const std::string& lang, engine::Canvas& canvas) {
    bool known = false;
    for (auto& s : screens()) known = known || screen == s.first;
    if (!known) return false;
    DataServices::start(false);
    Lang::instance().set_language(lang, false);
    ClientShell shell(canvas.size());
    if (screen == "loading") {
        shell.start();
        shell.frame(STEP, nullptr);
        // Null if another scene is current; the loop below then doesn't run.
        auto* scene = dynamic_cast<LoadingScene*>(shell.tree().current_scene());
        // Let the bar move; stop before the title takes over.
        for (int i = 0; scene && i < 600 && scene->finished() * 2 < scene->preload_size(); ++i) {
            // Real time has to pass here, not just game steps. At 5 ms a turn, the 600 turns cap
            // the wait at roughly three seconds plus the frames. The loop ends sooner once half is
            // loaded: with 40 items, at the 20th.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            shell.frame(STEP, nullptr);
        }
    } else {
        MainMenu* menu = show_title(shell);
        if (screen == "title-vocation") {
            menu->set_screen("vocation");
        } else if (screen == "title-name") {
            // The name page is reached through the vocation page: choose first, then confirm. Its
            // text field may be null, so it is checked before use.
            menu->choose(2);
            menu->confirm_vocation();
            if (menu->name_field()) menu->name_field()->set_text("Aruna");
        } else if (screen == "lan-dialog") {
            // Opened before its status line is asked for; the failure text is then set directly,
            // without trying to join.
            menu->lan_dialog().open();
            if (auto* status = menu->lan_dialog().status()) status->set_text("Waktu habis: server tidak menjawab.");
        } else if (screen == "online-dialog") {
            OnlineDialog& d = menu->online_dialog();
            d.open();
            if (d.user()) d.user()->set_text("rana");
            if (d.password()) d.password()->set_text("rahasia");
            if (d.status()) d.status()->set_text("Password salah.");
        } else if (screen == "server-list") {
            // The account as the server would send it, without a server.
            OnlineSession& n = shell.session();
            // Fills the session as a login would, and does so before logged_in is called, so the
            // list has its characters to show.
            n.server_name = "Server Tavri";
            n.account = {{"user", "rana"}, {"platinum", 120}};
            n.server_chars = sample_characters();
            // Stands in for the connection test, so the list takes the account as online.
            menu->server_list().is_online = [] { return true; };
            menu->server_list().logged_in("Selamat datang di Server Tavri!");
        }
    }
    // One more frame lays out what the last step built, then the picture.
    shell.frame(STEP, &canvas);
    return true;
}

}  // namespace tavri
