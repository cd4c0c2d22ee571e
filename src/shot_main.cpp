// Screenshot tool: renders one named screen with the software renderer, without a
// display, and writes it as a PNG. Reviewers and tests use it to see screens.
//   tavri-shot SCREEN OUT.png [--size WxH] [--lang CODE]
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

namespace {

struct ShotRequest {
    std::string screen;
    std::string out;
    int width = 1280, height = 720;
    std::string lang = "id";
};

// One screen the tool can render. A screen draws itself onto the canvas (usually by
// building a widget tree into the root and letting the tool draw it); false when it
// cannot be shown.
struct ShotScreen {
    const char* name;
    const char* about;
    std::function<bool(const ShotRequest&, engine::GuiRoot&, engine::Canvas&)> render;
};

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
    static const std::vector<ShotScreen> list = {
        {"gallery", "every widget in its states, three scripts, effects",
         [](const ShotRequest&, engine::GuiRoot& root, engine::Canvas& canvas) {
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
        {"dialogue", "a station master's first talk: greeting, answer, tips typing out",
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
    if (std::sscanf(s, "%d%c%d", &a, &x, &b) != 3 || (x != 'x' && x != 'X')) return false;
    if (a < 16 || b < 16 || a > 8192 || b > 8192) return false;
    w = a, h = b;
    return true;
}

// To stdout with status 0 when asked for (--help), else to stderr with status 2.
int usage(bool asked = false) {
    std::FILE* to = asked ? stdout : stderr;
    std::fprintf(to, "usage: tavri-shot SCREEN OUT.png [--size WxH] [--lang CODE]\nscreens:\n");
    for (const auto& s : screens()) std::fprintf(to, "  %-14s %s\n", s.name, s.about);
    std::fprintf(to, "  %-14s %s\n  %-14s %s\n", "atlas-N", "contact sheet of sprite pack N", "map-overview",
                 "the whole map, scaled down");
    return asked ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
    // Shots are drawn from fixture data in a folder of their own: a player's folder, and a
    // save that shares a name with a fixture character, is never read or overwritten.
    std::optional<engine::ScratchDir> scratch;
    if (!std::getenv("TAVRI_USER_DIR")) {
        scratch.emplace("tavri-shot");
        if (!scratch->path().empty()) setenv("TAVRI_USER_DIR", scratch->path().c_str(), 1);
    }
    // Headless: never open a display or an audio device.
    engine::use_headless_drivers();
    ShotRequest req;
    std::vector<std::string> pos;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--size") && i + 1 < argc) {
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
            pos.push_back(argv[i]);
        }
    }
    if (pos.size() != 2) return usage();
    req.screen = pos[0];
    req.out = pos[1];

    // Content review sheets are drawn by the content tools' own renderers.
    if (req.screen.rfind("atlas-", 0) == 0) {
        int pack = std::atoi(req.screen.c_str() + 6);
        return content::render_contact_sheet(pack, req.out) ? 0 : 1;
    }
    if (req.screen == "map-overview") return content::render_map_overview(req.out) ? 0 : 1;

    const ShotScreen* screen = nullptr;
    for (const auto& s : screens())
        if (req.screen == s.name) screen = &s;
    if (!screen) {
        std::fprintf(stderr, "tavri-shot: no screen named %s\n", req.screen.c_str());
        return usage();
    }
    if (!engine::FontLibrary::global().use_default_faces(engine::data_dir()))
        std::fprintf(stderr, "tavri-shot: no font found; text will be missing\n");
    auto canvas = engine::Canvas::offscreen(req.width, req.height);
    if (!canvas) {
        std::fprintf(stderr, "tavri-shot: cannot make an offscreen canvas\n");
        return 1;
    }
    canvas->clear({0.08f, 0.08f, 0.1f, 1});
    engine::GuiRoot root({float(req.width), float(req.height)});
    if (!screen->render(req, root, *canvas)) {
        std::fprintf(stderr, "tavri-shot: screen %s could not be drawn\n", screen->name);
        return 1;
    }
    if (!canvas->save_png(req.out)) {
        std::fprintf(stderr, "tavri-shot: cannot write %s\n", req.out.c_str());
        return 1;
    }
    std::printf("%s\n", req.out.c_str());
    return 0;
}
