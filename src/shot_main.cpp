// Screenshot tool: renders one named screen with the software renderer, without a
// display, and writes it as a PNG. Reviewers and tests use it to see screens.
//   tavri-shot SCREEN OUT.png [--size WxH] [--lang CODE]
//   tavri-shot --check [--jobs N] [--lang CODE]
// The check renders every screen at the sizes players use and fails naming screen, size
// and control where a text does not fit its box, a control sticks out of its window or
// the view, or two texts of one window lie over each other.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <functional>
#include <string>
#include <vector>

#include "contact_sheet.hpp"
#include "core/language_sample.hpp"
#include "engine/core/files.hpp"
#include "engine/core/paths.hpp"
#include "engine/gfx/canvas.hpp"
#include "engine/gfx/font_library.hpp"
#include "engine/ui/gallery/widget_gallery.hpp"
#include "engine/ui/gui_root.hpp"
#include "engine/ui/fit_scale.hpp"
#include "engine/ui/layout_check.hpp"
#include "screens/shots/combat_shots.hpp"
#include "screens/shots/gathering_shots.hpp"
#include "screens/shots/hud_panel_shots.hpp"
#include "screens/shots/hud_shots.hpp"
#include "screens/shots/menu_shots.hpp"
#include "screens/shots/looks_shots.hpp"
#include "screens/shots/market_shots.hpp"
#include "screens/shots/modal_shots.hpp"
#include "screens/shots/social_shots.hpp"
#include "screens/shots/talk_shots.hpp"
#include "screens/shots/dungeon_shots.hpp"
#include "screens/shots/farm_shots.hpp"
#include "screens/shots/monster_shots.hpp"
#include "screens/shots/pvp_shots.hpp"
#include "screens/shots/title_shots.hpp"
#include "screens/shots/weather_shots.hpp"
#include "screens/shots/widget_shots.hpp"
#include "screens/shots/world_shots.hpp"
#include "engine/gfx/headless_drivers.hpp"

// Renders named screens off-screen, either into a PNG or through a layout check. `main` reads the
// arguments and takes one path: a single shot, a content sheet, the check of one screen in this
// process, or the check of all. Shots and single checks share `render`, which finds the name in
// the `screens` table and prepares fonts, canvas and root. The full check runs this same program
// again for every screen and size, and learns the results from each child's output file and exit
// status. The user folder and the headless drivers have to be set up before anything is drawn.
extern char** environ;

namespace {

struct ShotRequest {
    std::string screen;
    std::string out;
    // The default is also the size the review sheets are laid out for. `parse_size` writes these
    // two only when it accepts the text.
    int width = 1280, height = 720;
    // Of the renderers in the table only the title screens' one is handed this code; the others
    // get the screen name at most. `check_all` passes it on to every child.
    std::string lang = "id";
};

// The sizes the check looks at: small and common desktop windows, full HD and a phone held
// sideways.
constexpr std::pair<int, int> CHECK_SIZES[] = {{960, 540}, {1280, 720}, {1920, 1080}, {2340, 1080}};

// One screen the tool can render. A screen draws itself onto the canvas (usually by
// building a widget tree into the root and letting the tool draw it); false when it
// cannot be shown.
struct ShotScreen {
    // Matched whole and case-sensitively against the request, and passed on to most renderers,
    // which pick their scene by it. Names must be unique: the lookup in `render` keeps the last
    // match, so an earlier entry of the same name would never be drawn.
    const char* name;
    // Shown only in the usage text.
    const char* about;
    // A renderer may leave the root alone and draw straight to the canvas. The check still sees
    // its interface, because `check_one` listens to the draws of `GuiRoot` as a class and not to
    // this one root.
    std::function<bool(const ShotRequest&, engine::GuiRoot&, engine::Canvas&)> render;
};

// Layout comes first so that drawing uses positions worked out for the scale `render` has already
// set. The constant true lets a table entry end with this call.
bool draw_root(engine::GuiRoot& root, engine::Canvas& canvas) {
    root.layout();
    root.draw(canvas);
    return true;
}

// The start-up screens run the client's own scenes.
bool title_shot(const ShotRequest& req, engine::GuiRoot&, engine::Canvas& canvas) {
    return tavri::TitleShots::render(req.screen, req.lang, canvas);
}

// Widget factories, characters and item icons.
bool widget_shot(const ShotRequest& req, engine::GuiRoot& root, engine::Canvas& canvas) {
    return tavri::WidgetShots::render(req.screen, root, canvas);
}

// Fighting on the world screen.
bool combat_shot(const ShotRequest& req, engine::GuiRoot&, engine::Canvas& canvas) {
    return tavri::CombatShots::render(req.screen, canvas);
}

// Dungeon floors, their gate and the portal menu.
bool dungeon_shot(const ShotRequest& req, engine::GuiRoot&, engine::Canvas& canvas) {
    return tavri::DungeonShots::render(req.screen, canvas);
}

// The world under each weather phase.
bool weather_shot(const ShotRequest& req, engine::GuiRoot&, engine::Canvas& canvas) {
    return tavri::WeatherShots::render(req.screen, canvas);
}

// The friends, guild, player sheet and ranking windows.
bool social_shot(const ShotRequest& req, engine::GuiRoot&, engine::Canvas& canvas) {
    return tavri::SocialShots::render(req.screen, canvas);
}

// Later screens add their line here.
const std::vector<ShotScreen>& screens() {
    // Built on the first call and kept until the program ends, so the pointer `render` takes into
    // it stays valid. The order here is the order of the usage text and of the check's job
    // numbers. A new entry joins the check at all four sizes without further work.
    static const std::vector<ShotScreen> list = {
        {"gallery", "every widget in its states, three scripts, effects",
         [](const ShotRequest&, engine::GuiRoot& root, engine::Canvas& canvas) {
             // Only fills the tree; nothing reaches the canvas until `draw_root` runs.
             engine::WidgetGallery::build(root);
             return draw_root(root, canvas);
         }},
        {"lang", "one line per interface language in its own font",
         [](const ShotRequest&, engine::GuiRoot& root, engine::Canvas& canvas) {
             tavri::LanguageSample::build(root.top());
             return draw_root(root, canvas);
         }},
        {"loading", "the loading screen with its bar part-way", &title_shot},
        {"title", "the title screen with two local characters", &title_shot},
        {"title-vocation", "the vocation portraits of a new character", &title_shot},
        {"title-name", "the name, colours and preview of a new character", &title_shot},
        {"lan-dialog", "the LAN dialog after a join that failed", &title_shot},
        {"online-dialog", "the online dialog after a refused login", &title_shot},
        {"server-list", "the server's character list of a logged-in account", &title_shot},
        {"outfits", "default characters in every facing and frame, colours and helmets", &widget_shot},
        {"icons", "item cells of every tier, quality and enchant, with a tooltip", &widget_shot},
        {"widgets", "every product of the in-game and title-menu widget factories", &widget_shot},
        {"world", "the world around the start cell with a character",
         [](const ShotRequest&, engine::GuiRoot&, engine::Canvas& canvas) {
             return tavri::WorldShots::render("world", canvas);
         }},
        {"town", "the town's middle: shop signs, the crafting masters, quest givers and the market",
         [](const ShotRequest&, engine::GuiRoot&, engine::Canvas& canvas) {
             return tavri::WorldShots::render("town", canvas);
         }},
        {"players", "a LAN town with three other players, one speaking",
         [](const ShotRequest&, engine::GuiRoot&, engine::Canvas& canvas) {
             return tavri::WorldShots::render("players", canvas);
         }},
        {"player-menu", "the pop-up menu of a tapped player in the LAN town",
         [](const ShotRequest&, engine::GuiRoot&, engine::Canvas& canvas) {
             return tavri::WorldShots::render("player-menu", canvas);
         }},
        {"friends", "the friends window online: two friends online first, then the others in natural order",
         &social_shot},
        {"guild", "the guild hall without a guild, with a pending invitation", &social_shot},
        {"guild-member", "the guild hall of an owner with a vice selected", &social_shot},
        {"sheet", "another player's sheet: gear, PvP counts, kill history and actions", &social_shot},
        {"sheet-detail", "one kill of a player's sheet: both fighters' gear side by side", &social_shot},
        {"ranking", "the PvP board with the player's own row and place", &social_shot},
        {"world-snow", "the world under falling snow", &weather_shot},
        {"world-night", "the world at night, lit around the player", &weather_shot},
        {"world-rain", "the world in the rain with cloud shadows", &weather_shot},
        {"world-fight", "a targeted monster struck, its damage rising", &combat_shot},
        {"world-dead", "the death screen over the world", &combat_shot},
        {"world-confirm", "a confirm box over the world", &combat_shot},
        {"world-arena", "the arena gate with the zone overlay, PvP label and button, skull",
         [](const ShotRequest& req, engine::GuiRoot&, engine::Canvas& canvas) {
             return tavri::PvpShots::render(req.screen, canvas);
         }},
        {"world-arena-enter", "the arena's entry confirmation",
         [](const ShotRequest& req, engine::GuiRoot&, engine::Canvas& canvas) {
             return tavri::PvpShots::render(req.screen, canvas);
         }},
        {"world-dungeon", "inside the first dungeon floor by its exit, in the dark", &dungeon_shot},
        {"world-dungeon-stairs", "the stairs down of the first floor with their label", &dungeon_shot},
        {"world-dungeon-gate", "the dungeon's gate on the world map with its label", &dungeon_shot},
        {"world-dungeon-portal", "the portal menu over a dungeon floor", &dungeon_shot},
        {"world-farm", "the south fields: plots in every state, the rented lands and their keeper",
         [](const ShotRequest& req, engine::GuiRoot&, engine::Canvas& canvas) {
             return tavri::FarmShots::render(req.screen, canvas);
         }},
        {"world-farm-seeds", "the seed menu open beside a tilled plot",
         [](const ShotRequest& req, engine::GuiRoot&, engine::Canvas& canvas) {
             return tavri::FarmShots::render(req.screen, canvas);
         }},
        {"world-gathering", "chopping the tree nearest the start: bar, sparks, labels, a rising gain",
         [](const ShotRequest& req, engine::GuiRoot&, engine::Canvas& canvas) {
             return tavri::GatheringShots::render(req.screen, canvas);
         }},
        {"chat", "the chat panel over the world with lines of every kind and an unread tab",
         [](const ShotRequest& req, engine::GuiRoot& root, engine::Canvas& canvas) {
             return tavri::HudShots::render(req.screen, root, canvas);
         }},
        {"target", "the target panel with a hurt monster and with another player",
         [](const ShotRequest& req, engine::GuiRoot& root, engine::Canvas& canvas) {
             return tavri::HudShots::render(req.screen, root, canvas);
         }},
        {"world-monsters", "monsters walking near the start, one hurt, an animal marked",
         [](const ShotRequest& req, engine::GuiRoot&, engine::Canvas& canvas) {
             return tavri::MonsterShots::render(req.screen, canvas);
         }},
        {"menu", "the in-game menu over the world: flags, volumes, social buttons, back and exit",
         [](const ShotRequest& req, engine::GuiRoot&, engine::Canvas& canvas) {
             return tavri::MenuShots::render(req.screen, canvas);
         }},
        {"welcome", "the welcome letter of a new character over the world",
         [](const ShotRequest& req, engine::GuiRoot&, engine::Canvas& canvas) {
             return tavri::MenuShots::render(req.screen, canvas);
         }},
        {"hud", "the head-up side panels: money, worn set, bag with floor loot, a selected stack",
         [](const ShotRequest& req, engine::GuiRoot&, engine::Canvas& canvas) {
             return tavri::HudPanelShots::render(req.screen, canvas);
         }},
        {"questlog", "the quest-log box slid in over the bag: a quest ready to hand in and two under way",
         [](const ShotRequest& req, engine::GuiRoot&, engine::Canvas& canvas) {
             return tavri::HudPanelShots::render(req.screen, canvas);
         }},
        {"bag", "the bag window over the head-up display with a stack selected",
         [](const ShotRequest& req, engine::GuiRoot&, engine::Canvas& canvas) {
             return tavri::HudPanelShots::render(req.screen, canvas);
         }},
        {"world-low-health", "the red glow of low health at the height of a heartbeat",
         [](const ShotRequest& req, engine::GuiRoot&, engine::Canvas& canvas) {
             return tavri::MenuShots::render(req.screen, canvas);
         }},
        {"shop", "the potion shop over the world: a row chosen and bought",
         [](const ShotRequest& req, engine::GuiRoot&, engine::Canvas& canvas) {
             return tavri::ModalShots::render(req.screen, canvas);
         }},
        {"shop-sell", "the shop's sell tab with the bag's rows",
         [](const ShotRequest& req, engine::GuiRoot&, engine::Canvas& canvas) {
             return tavri::ModalShots::render(req.screen, canvas);
         }},
        {"warehouse", "the warehouse: bag, the first tab with stored stacks, one chosen",
         [](const ShotRequest& req, engine::GuiRoot&, engine::Canvas& canvas) {
             return tavri::ModalShots::render(req.screen, canvas);
         }},
        {"warehouse-locked", "the warehouse on its first locked tab, with the bar that opens it",
         [](const ShotRequest& req, engine::GuiRoot&, engine::Canvas& canvas) {
             return tavri::ModalShots::render(req.screen, canvas);
         }},
        {"dialogue", "a station master's first talk: greeting, answer, tips typing out",
         [](const ShotRequest& req, engine::GuiRoot&, engine::Canvas& canvas) {
             return tavri::TalkShots::render(req.screen, canvas);
         }},
        {"dialogue-choices", "a station master met before: greeting and every choice",
         [](const ShotRequest& req, engine::GuiRoot&, engine::Canvas& canvas) {
             return tavri::TalkShots::render(req.screen, canvas);
         }},
        {"trainer", "the skill trainer of a level 14 warrior, a rank just trained",
         [](const ShotRequest& req, engine::GuiRoot&, engine::Canvas& canvas) {
             return tavri::ModalShots::render(req.screen, canvas);
         }},
        {"quests", "the quest log: a pinned quest under way, one ready, one paused",
         [](const ShotRequest& req, engine::GuiRoot&, engine::Canvas& canvas) {
             return tavri::TalkShots::render(req.screen, canvas);
         }},
        {"quests-giver", "a quest giver's page offering his second quest",
         [](const ShotRequest& req, engine::GuiRoot&, engine::Canvas& canvas) {
             return tavri::TalkShots::render(req.screen, canvas);
         }},
        {"skins", "the skin shop: a skin worn, another selected in both grids, the preview turned",
         [](const ShotRequest& req, engine::GuiRoot&, engine::Canvas& canvas) {
             return tavri::LooksShots::render(req.screen, canvas);
         }},
        {"premium", "the premium shop with premium running and a package armed",
         [](const ShotRequest& req, engine::GuiRoot&, engine::Canvas& canvas) {
             return tavri::LooksShots::render(req.screen, canvas);
         }},
        {"charinfo", "the character window's profile tab",
         [](const ShotRequest& req, engine::GuiRoot&, engine::Canvas& canvas) {
             return tavri::LooksShots::render(req.screen, canvas);
         }},
        {"charinfo-monster", "the character window's monster tab",
         [](const ShotRequest& req, engine::GuiRoot&, engine::Canvas& canvas) {
             return tavri::LooksShots::render(req.screen, canvas);
         }},
        {"charinfo-gathering", "the character window's gathering tab",
         [](const ShotRequest& req, engine::GuiRoot&, engine::Canvas& canvas) {
             return tavri::LooksShots::render(req.screen, canvas);
         }},
        {"charinfo-crafter", "the character window's crafter tab",
         [](const ShotRequest& req, engine::GuiRoot&, engine::Canvas& canvas) {
             return tavri::LooksShots::render(req.screen, canvas);
         }},
        {"minimap", "the minimap open over the town",
         [](const ShotRequest& req, engine::GuiRoot&, engine::Canvas& canvas) {
             return tavri::LooksShots::render(req.screen, canvas);
         }},
        {"minimap-floor", "the minimap on the first dungeon floor",
         [](const ShotRequest& req, engine::GuiRoot&, engine::Canvas& canvas) {
             return tavri::LooksShots::render(req.screen, canvas);
         }},
        {"workshop", "the smith's workshop on tier 2 with its filter row, a sword just made",
         [](const ShotRequest& req, engine::GuiRoot&, engine::Canvas& canvas) {
             return tavri::ModalShots::render(req.screen, canvas);
         }},
        {"market", "the player market's Beli tab: other players' sell orders, an own order, the badge",
         [](const ShotRequest& req, engine::GuiRoot&, engine::Canvas& canvas) {
             return tavri::MarketShots::render(req.screen, canvas);
         }},
        {"market-sell", "the market's Jual tab: the bag's intact items summed per item",
         [](const ShotRequest& req, engine::GuiRoot&, engine::Canvas& canvas) {
             return tavri::MarketShots::render(req.screen, canvas);
         }},
        {"market-order", "the market's Order Beli tab: the catalogue for buy orders",
         [](const ShotRequest& req, engine::GuiRoot&, engine::Canvas& canvas) {
             return tavri::MarketShots::render(req.screen, canvas);
         }},
        {"market-mine", "the market's Order Saya tab: an own sell and buy order",
         [](const ShotRequest& req, engine::GuiRoot&, engine::Canvas& canvas) {
             return tavri::MarketShots::render(req.screen, canvas);
         }},
        {"market-done", "the market's Selesai tab: gold and items waiting, a message",
         [](const ShotRequest& req, engine::GuiRoot&, engine::Canvas& canvas) {
             return tavri::MarketShots::render(req.screen, canvas);
         }},
        {"market-buy", "the market's buy dialog on a sell order, seven units",
         [](const ShotRequest& req, engine::GuiRoot&, engine::Canvas& canvas) {
             return tavri::MarketShots::render(req.screen, canvas);
         }},
        {"market-post", "the market's sell dialog: market prices, a direct sale, the preview after tax",
         [](const ShotRequest& req, engine::GuiRoot&, engine::Canvas& canvas) {
             return tavri::MarketShots::render(req.screen, canvas);
         }},
        {"market-order-dialog", "the market's buy-order dialog with the gold it deposits",
         [](const ShotRequest& req, engine::GuiRoot&, engine::Canvas& canvas) {
             return tavri::MarketShots::render(req.screen, canvas);
         }},
        {"market-offline", "the market offline: its notice only",
         [](const ShotRequest& req, engine::GuiRoot&, engine::Canvas& canvas) {
             return tavri::MarketShots::render(req.screen, canvas);
         }},
        {"trade", "the trade window: three potions and two gems offered for 150 gold, the partner agreed",
         [](const ShotRequest& req, engine::GuiRoot&, engine::Canvas& canvas) {
             return tavri::MarketShots::render(req.screen, canvas);
         }},
    };
    return list;
}

bool parse_size(const char* s, int& w, int& h) {
    int a = 0, b = 0;
    char x = 0;
    // All three conversions must succeed: "1280x720" gives 1280, 'x' and 720, while "1280" stops
    // after one and is refused. The separator is read as any character and then compared, which
    // lets a capital X through too.
    if (std::sscanf(s, "%d%c%d", &a, &x, &b) != 3 || (x != 'x' && x != 'X')) return false;
    // Both bounds are allowed values: 16x16 and 8192x8192 pass, 15x720 and 8193x720 do not.
    // Returning before the assignment leaves the caller's size as it was.
    if (a < 16 || b < 16 || a > 8192 || b > 8192) return false;
    w = a, h = b;
    return true;
}

// To stdout with status 0 when asked for (--help), else to stderr with status 2.
int usage(bool asked = false) {
    std::FILE* to = asked ? stdout : stderr;
    std::fprintf(to,
                 "usage: tavri-shot SCREEN OUT.png [--size WxH] [--lang CODE]\n"
                 "       tavri-shot --check [--jobs N] [--lang CODE]   every screen at 960x540, 1280x720,\n"
                 "         1920x1080 and 2340x1080; fails naming screen, size and control where a text does\n"
                 "         not fit its box, a control reaches outside its window or the view, or two texts\n"
                 "         of one window overlap\n"
                 "screens:\n");
    // 14 is a minimum width: a longer name such as "world-dungeon-stairs" is printed whole and
    // pushes its description to the right.
    for (const auto& s : screens()) std::fprintf(to, "  %-14s %s\n", s.name, s.about);
    // These two are not in the table, since `main` hands them to the content renderers itself. For
    // the same reason `--check` does not visit them.
    std::fprintf(to, "  %-14s %s\n  %-14s %s\n", "atlas-N", "contact sheet of sprite pack N", "map-overview",
                 "the whole map, scaled down");
    return asked ? 0 : 2;
}


// Draws the requested screen onto a new canvas; null (having said why) when it cannot.
std::unique_ptr<engine::Canvas> render(const ShotRequest& req) {
    // Points into the static table, so it needs no owner. It stays null for an unknown name, which
    // a `--check-screen` call can bring here because `main` tests names only for plain shots.
    const ShotScreen* screen = nullptr;
    for (const auto& s : screens())
        if (req.screen == s.name) screen = &s;
    if (!screen) {
        std::fprintf(stderr, "tavri-shot: no screen named %s\n", req.screen.c_str());
        return nullptr;
    }
    // A missing font is only a warning: the shot is still made, without its text.
    if (!engine::FontLibrary::global().use_default_faces(engine::data_dir()))
        std::fprintf(stderr, "tavri-shot: no font found; text will be missing\n");
    auto canvas = engine::Canvas::offscreen(req.width, req.height);
    if (!canvas) {
        std::fprintf(stderr, "tavri-shot: cannot make an offscreen canvas\n");
        return nullptr;
    }
    // Whatever the screen does not paint over keeps this dark grey, so uncovered areas look the
    // same in every shot.
    canvas->clear({0.08f, 0.08f, 0.1f, 1});
    // The root's view is the canvas in pixels. A scale, if the screen needs one, must be set
    // before the renderer below runs, because the renderer lays out and draws in the same call.
    engine::GuiRoot root({float(req.width), float(req.height)});
    // The review sheets are laid out for 1280x720: a smaller shot shows them whole, smaller.
    for (const char* sheet : {"gallery", "lang", "outfits", "icons", "widgets"})
        if (req.screen == sheet) root.set_scale(engine::fit_scale({1280, 720}, {float(req.width), float(req.height)}));
    if (!screen->render(req, root, *canvas)) {
        std::fprintf(stderr, "tavri-shot: screen %s could not be drawn\n", screen->name);
        return nullptr;
    }
    return canvas;
}

// One screen at one size, for the check: every problem of the interface as last drawn,
// one line each. 0 when there is none, 1 when there is, 3 when the screen cannot be drawn.
int check_one(const ShotRequest& req) {
    // Outlives the observer below, which writes into it by reference.
    std::vector<engine::LayoutCheck::Problem> found;
    bool drawn = false;
    // The observer runs at every draw of any root and replaces the earlier findings instead of
    // adding to them. A screen that draws several frames is therefore judged by its last one, and
    // a problem of a passing frame is forgotten.
    engine::GuiRoot::set_draw_observer([&](engine::GuiRoot& root) {
        // The last drawn frame is what the shot shows.
        found = engine::LayoutCheck::inspect(root);
        // Tells a screen without problems from one that never drew any interface; `found` is empty
        // in both cases.
        drawn = true;
    });
    // The canvas is dropped at once: only what the observer gathered on the way counts, and no
    // picture is written.
    const bool ok = render(req) != nullptr;
    // The observer holds references to this function's locals, so it has to be removed before any
    // return, also when drawing failed.
    engine::GuiRoot::set_draw_observer({});
    // A status of its own, so that `check_all` can tell a screen that could not be drawn from one
    // with layout problems (1).
    if (!ok) return 3;
    if (!drawn) {
        std::printf("%s %dx%d: nothing of the interface was drawn\n", req.screen.c_str(), req.width, req.height);
        return 1;
    }
    // `check_all` counts newlines to get the number of problems, so each problem must end in
    // exactly one.
    for (const auto& p : found)
        std::printf("%s %dx%d: %s: %s\n", req.screen.c_str(), req.width, req.height, p.control.c_str(), p.what.c_str());
    return found.empty() ? 0 : 1;
}

// Every screen at every check size, each drawn by a process of its own (`jobs` at once):
// screens share the program's services, and a fresh process gives each the state a player's
// game has. Prints what each found; 0 when nothing, else 1.
int check_all(const std::string& lang, int jobs) {
    struct Job {
        std::string screen;
        int w, h;
        // 0 before the start and after a failed one, the process number while the child runs, -1
        // once it has been collected.
        pid_t pid = 0;
        // The path of the file that takes the child's output, not the output itself.
        std::string out;
    };
    // Filled completely before the first start, so the references into it stay valid. The sizes of
    // one screen lie next to each other: "loading" is the third screen, so at 1920x1080 it is job
    // 2 * 4 + 2 = 10.
    std::vector<Job> all;
    for (const auto& s : screens())
        for (const auto& [w, h] : CHECK_SIZES) all.push_back({s.name, w, h, 0, {}});
    // Holds the output files and user folders of all children, so it has to live until the last
    // one has been collected and read.
    engine::ScratchDir outs("tavri-shot-check");
    // Linux's link to the running program: the children run this very binary whatever the current
    // folder or the name it was called by.
    const std::string self = "/proc/self/exe";
    // `running` counts children not yet collected and `failed` counts jobs, a job being one screen
    // at one size. `problems` counts printed lines, so one job can add several.
    size_t next = 0, running = 0, failed = 0, problems = 0;
    auto start = [&](Job& j, size_t index) {
        j.out = outs.path() + "/" + std::to_string(index) + ".txt";
        const std::string size = std::to_string(j.w) + "x" + std::to_string(j.h);
        // Owns the text that `argv` points into. It is complete before the pointers are taken,
        // since growing the vector could move the strings, and it lives until the child has been
        // started.
        std::vector<std::string> args = {self, "--check-screen", j.screen, "--size", size, "--lang", lang};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        // The child's stdout goes to a file and not a pipe: nobody has to read while the children
        // work, and a child with much to say cannot block on a full pipe.
        posix_spawn_file_actions_addopen(&fa, 1, j.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // The child's messages on stderr are dropped, so a screen that cannot be drawn shows up
        // here by its exit status alone.
        posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
        // A user folder of its own: what one screen stores (a slid-out panel, a port) must
        // not show in the next.
        const std::string user = outs.path() + "/user" + std::to_string(index);
        engine::make_dirs(user);
        // With this variable set, the child's `main` keeps the given folder and makes no scratch
        // folder of its own. The inherited entry of that name is left out below, so that the child
        // sees just one; 15 is the length of "TAVRI_USER_DIR=" with its equals sign.
        std::vector<std::string> env = {"TAVRI_USER_DIR=" + user};
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, "TAVRI_USER_DIR=", 15) != 0) env.push_back(*e);
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        // `posix_spawn` reports failure by a nonzero return and may leave the pid unspecified
        // then. Setting it to 0 gives the caller a value it can test.
        if (posix_spawn(&j.pid, argv[0], &fa, nullptr, argv.data(), envp.data()) != 0) j.pid = 0;
        posix_spawn_file_actions_destroy(&fa);
    };
    // Each round fills the free slots and then waits for one child to end, which frees the next
    // slot. It goes on after the last start until all running children have been collected.
    while (next < all.size() || running > 0) {
        // `jobs` must be at least 1, which `main` sees to: with 0 nothing would ever start, and a
        // negative number would turn into a huge limit.
        while (running < size_t(jobs) && next < all.size()) {
            start(all[next], next);
            // A job that cannot start takes no slot, so the loop goes straight on to the next one
            // and the job counts as failed.
            if (all[next].pid > 0) ++running;
            else ++failed, std::printf("%s %dx%d: cannot start\n", all[next].screen.c_str(), all[next].w, all[next].h);
            ++next;
        }
        int status = 0;
        // Blocks until any child ends, whichever it is, so results are printed in the order the
        // children finish and not in table order.
        const pid_t done = wait(&status);
        // No child is left to wait for, for example when the last jobs all failed to start while
        // nothing else was running.
        if (done <= 0) break;
        for (Job& j : all) {
            if (j.pid != done) continue;
            // The system may give a collected process number to a later child. Clearing it here
            // keeps that child from being taken for this job.
            j.pid = -1;
            --running;
            // The child has ended, so the file is complete, and printing it in one go keeps the
            // lines of different jobs apart. A file that cannot be read counts as empty.
            const std::string text = engine::read_text(j.out).value_or("");
            std::fputs(text.c_str(), stdout);
            problems += size_t(std::count(text.begin(), text.end(), '\n'));
            // Folds both kinds of ending into one number, as shells do: an exit keeps its status,
            // a signal becomes 128 plus its number. A child killed by SIGSEGV (11) gives 139.
            const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            // 3 is what `check_one` returns when `render` fails, and 128 or more means that a
            // signal ended the child. Neither has to leave a line in the output, so one is printed
            // here.
            if (code == 3 || code >= 128) {
                ++failed;
                std::printf("%s %dx%d: could not be drawn (status %d)\n", j.screen.c_str(), j.w, j.h, code);
            } else if (code != 0) {
                // The child has already listed its problems, so only the count is raised.
                ++failed;
            }
        }
    }
    // The third number counts screen-and-size pairs, not screens: one that fails at two sizes adds
    // 2. Jobs that could not start or be drawn are in it as well, though they add nothing to the
    // line count by themselves.
    std::printf("tavri-shot --check: %zu screens at %zu sizes, %zu with problems (%zu lines)\n", screens().size(),
                std::size(CHECK_SIZES), failed, problems);
    return failed == 0 ? 0 : 1;
}

}  // namespace

// Exit status: 0 for success, 1 when drawing, writing or the check fails, 2 for wrong arguments,
// and 3 from `--check-screen` alone when its screen cannot be drawn.
int main(int argc, char** argv) {
    // Shots are drawn from fixture data in a folder of their own: a player's folder, and a
    // save that shares a name with a fixture character, is never read or overwritten.
    std::optional<engine::ScratchDir> scratch;
    // A folder named by the caller is kept. This is how `check_all` gives each child its own.
    if (!std::getenv("TAVRI_USER_DIR")) {
        scratch.emplace("tavri-shot");
        // An empty path means there is no scratch folder to point to, and the variable then stays
        // unset.
        if (!scratch->path().empty()) setenv("TAVRI_USER_DIR", scratch->path().c_str(), 1);
    }
    // Headless: never open a display or an audio device.
    engine::use_headless_drivers();
    ShotRequest req;
    std::vector<std::string> pos;
    bool check = false;
    // 0 means "choose by the number of cores". `atoi` also gives 0 for text that is no number, so
    // such a value ends in the same default.
    int jobs = 0;
    std::string check_screen;
    // Options with a value match only when another argument follows. A trailing "--size" therefore
    // falls through to the test for unknown "--" options and ends in the usage text with status 2.
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--check")) {
            check = true;
        } else if (!std::strcmp(argv[i], "--check-screen") && i + 1 < argc) {
            // The mode `check_all` starts its children in; the usage text does not list it.
            check_screen = argv[++i];
        } else if (!std::strcmp(argv[i], "--jobs") && i + 1 < argc) {
            jobs = std::atoi(argv[++i]);
        } else if (!std::strcmp(argv[i], "--size") && i + 1 < argc) {
            if (!parse_size(argv[++i], req.width, req.height)) {
                std::fprintf(stderr, "tavri-shot: bad size %s (WxH, 16..8192)\n", argv[i]);
                return 2;
            }
        } else if (!std::strcmp(argv[i], "--lang") && i + 1 < argc) {
            req.lang = argv[++i];
        } else if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            return usage(true);
        } else if (argv[i][0] == '-' && argv[i][1] == '-') {
            return usage();
        } else {
            // Also takes arguments with a single dash other than "-h", since only two dashes mark
            // an unknown option.
            pos.push_back(argv[i]);
        }
    }
    if (check) {
        if (!pos.empty()) return usage();
        // Half the cores by default: 8 give 4 children at once, and a single core gives 1 / 2 = 0,
        // which is raised to 1.
        const long cores = sysconf(_SC_NPROCESSORS_ONLN);
        return check_all(req.lang, jobs > 0 ? jobs : int(std::max(1L, cores / 2)));
    }
    if (!check_screen.empty()) {
        req.screen = check_screen;
        // The name is not tested first: an unknown one makes `render` fail and gives status 3.
        return check_one(req);
    }
    if (pos.size() != 2) return usage();
    req.screen = pos[0];
    req.out = pos[1];

    // Content review sheets are drawn by the content tools' own renderers.
    if (req.screen.rfind("atlas-", 0) == 0) {
        // Skips the six characters of "atlas-", so "atlas-3" asks for pack 3. These sheets are
        // given only the pack and the output path; `--size` and `--lang` do not reach them.
        int pack = std::atoi(req.screen.c_str() + 6);
        return content::render_contact_sheet(pack, req.out) ? 0 : 1;
    }
    if (req.screen == "map-overview") return content::render_map_overview(req.out) ? 0 : 1;

    bool known = false;
    // Tested before drawing so that a mistyped name prints the list of screens and gives status 2,
    // while a known screen that fails in `render` gives 1.
    for (const auto& s : screens()) known = known || req.screen == s.name;
    if (!known) {
        std::fprintf(stderr, "tavri-shot: no screen named %s\n", req.screen.c_str());
        return usage();
    }
    auto canvas = render(req);
    if (!canvas) return 1;
    if (!canvas->save_png(req.out)) {
        std::fprintf(stderr, "tavri-shot: cannot write %s\n", req.out.c_str());
        return 1;
    }
    // The path is the only thing this function itself prints to stdout for a finished shot; its
    // error messages go to stderr, so a script can pick the path up.
    std::printf("%s\n", req.out.c_str());
    return 0;
}
