#pragma once
// A small strip of land for the PvP tests, left to right: the town (x 0..2, with one
// yellow cell at 1,0), blue (3), yellow (4..5), red (6..7), black (8..9), blue (10..11)
// and a walled-off red pocket (12..13, rows 0..1) that the arena settings use. The cell
// 4,4 is listed as yellow and black. The player starts on 3,2 (blue).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "activities/pvp.hpp"
#include "core/inventory.hpp"
#include "world/player_movement.hpp"
#include "world/world_scene_fixture.hpp"

namespace tavri::test {

class PvpTest : public WorldSceneTest {
protected:
    World* w = nullptr;
    std::unique_ptr<Pvp> pvp;
    std::vector<std::pair<std::string, engine::Json>> sent;  // kind, data (with "to")
    std::vector<PvpLinks::Confirm> boxes;
    std::vector<bool> published;  // the arena mark of each publication

public:
    static engine::Json cells(int x0, int x1, int y0, int y1) {
        engine::Json out = engine::Json::array();
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) out.push_back({x, y});
        return out;
    }

    static engine::Json strip_map() {
        engine::Json m = picture_map({"..............", "..............", "...S..........", "..............",
                                      ".............."});
        m["safe_zones"] = engine::Json::parse(R"({"name": "Kota", "rects": [[0, 0, 2, 4]]})");
        engine::Json yellow = cells(4, 5, 0, 4);
        yellow.push_back({1, 0});
        yellow.push_back({5});
        yellow.push_back("x");
        yellow.push_back({1, "a"});
        engine::Json red = cells(6, 7, 0, 4);
        for (const auto& c : cells(12, 13, 0, 1)) red.push_back(c);
        engine::Json black = cells(8, 9, 0, 4);
        black.push_back({4, 4});
        m["pvp_zones"] = {{"yellow", yellow}, {"red", red}, {"black", black}};
        return m;
    }

    static engine::Json settings(const char* arena = R"({"gate": [11, 0], "inside": [12, 0]})") {
        engine::Json cfg = engine::Json::parse(R"({
            "min_on_time": 900, "combat_timeout": 15, "loot_protect": 180, "yellow_dur_loss": 10,
            "zones": {
                "-1": {"name": "Zona Aman", "desc": "Kota.", "color": [0.5, 0.9, 0.5]},
                "0": {"name": "Zona Biru", "desc": "Tanpa PvP.", "color": [0.5, 0.7, 1.0]},
                "1": {"name": "Zona Kuning", "desc": "Bendera.", "color": [1.0, 0.9, 0.3]},
                "2": {"name": "Zona Merah", "desc": "Tas jatuh.", "color": [1.0, 0.4, 0.3]},
                "3": {"name": "Zona Hitam", "desc": "Selalu.", "color": [0.3, 0.3, 0.3]}
            }})");
        if (arena) cfg["arena"] = engine::Json::parse(arena);
        return cfg;
    }

protected:
    void start(engine::Json cfg = settings(), engine::Json map = strip_map()) {
        w = enter_map(map);
        ASSERT_TRUE(w && w->built());
        pvp = std::make_unique<Pvp>(*w, PvpSettings(std::move(cfg)));
        pvp->load_zones(map);
        pvp->build_overlay();
        pvp->setup_arena();
        pvp->wire_world();
        auto& l = pvp->links;
        l.send_pvp = [this](int to, const std::string& kind, const engine::Json& data) {
            engine::Json d = data;
            d["to"] = to;
            sent.emplace_back(kind, d);
        };
        l.confirm = [this](const PvpLinks::Confirm& box) { boxes.push_back(box); };
        l.publish_info = [this](bool arena) { published.push_back(arena); };
        w->movement().hooks.step_gate = [this](engine::Cell a, engine::Cell b) { return pvp->step_gate(a, b); };
        Inventory& inv = Inventory::instance();
        inv.pvp = false;
        inv.pvp_since = 0;
        inv.bag.fill(std::nullopt);
        inv.equip.clear();
        inv.equip_dur.clear();
        inv.stats = StatsRecord{};
        // A position left by an earlier test is not where this one starts.
        place({3, 2});
    }

    void TearDown() override {
        pvp.reset();
        WorldSceneTest::TearDown();
    }

    void place(engine::Cell c) { w->movement().place(c); }
    const std::vector<WorldEffects::FloatText>& floats() const { return w->effects().floats(); }
    // One step by a delta, finished: true when the player moved.
    bool step(engine::Cell d) {
        const engine::Cell before = w->movement().tile_pos;
        w->movement().try_step(d);
        w->movement().advance(PlayerMovement::MOVE_TIME);
        return w->movement().tile_pos != before;
    }
    // Every chat line so far, joined, for contains-checks.
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        for (const auto& l : w->chat_lines()) out.push_back(l.text);
        return out;
    }
    std::string last_line() const { return w->chat_lines().empty() ? "" : w->chat_lines().back().text; }
    size_t line_count() const { return w->chat_lines().size(); }
};

}  // namespace tavri::test
