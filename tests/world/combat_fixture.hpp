#pragma once
// A world on a small map with stand-in monsters, a small item table, a fixed random
// factor and a record of the sounds played, for the combat tests.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/inventory.hpp"
#include "core/items.hpp"
#include "world/player_combat.hpp"
#include "world/player_damage.hpp"
#include "world/world_monster.hpp"
#include "world_scene_fixture.hpp"

namespace tavri::test {

// A monster that stands still and keeps the hits it took.
class Dummy : public WorldMonster {
public:
    Dummy(engine::Cell c, engine::Json def) : WorldMonster("dummy"), at(c), def(std::move(def)) {
        hp = engine::json_num(this->def, "hp", 1000);
    }
    engine::Cell cell() const override { return at; }
    bool dead() const override { return hp <= 0; }
    void tick(double) override {}
    const engine::Json& definition() const override { return def; }
    bool take_damage(double d) override {
        hits.push_back(d);
        hp -= d;
        return dead();
    }
    void set_targeted(bool on) override { targeted = on; }
    int64_t net_id() const override { return id; }

    engine::Cell at;
    engine::Json def;
    double hp = 0;
    bool targeted = false;
    int64_t id = 0;
    std::vector<double> hits;
};

class CombatTest : public WorldSceneTest {
protected:
    // Items of the tests: a fire sword of fixed damage, a staff that costs mana, durable
    // armour and a mana potion; a weak and a deadly monster.
    static constexpr int64_t FIRE_SWORD = 9001, MANA_STAFF = 9002, ARMOR = 9003, MANA_POTION = 9004;

    World* w = nullptr;
    std::vector<int64_t> sounds;

    void SetUp() override {
        WorldSceneTest::SetUp();
        Items::instance().load_texts(R"({
            "9001": {"name": "Pedang Uji", "slot": "weapon", "dmg": {"fire": [8, 8]}, "speed": 1.0, "kind": "sword"},
            "9002": {"name": "Tongkat Uji", "slot": "weapon", "dmg": {"ice": [2, 2]}, "mana": 5, "speed": 1.4},
            "9003": {"name": "Zirah Uji", "slot": "armor", "def": 0},
            "9004": {"name": "Ramuan Uji", "slot": "potion", "heal_mp": 40}
        })",
                                     R"({
            "lemah": {"name": "Lemah", "hp": 20, "atk": 0, "def": 0, "xp": 5, "interval": 1.0, "aggro": 0},
            "ganas": {"name": "Ganas", "hp": 5000, "atk": 400, "def": 0, "xp": 5, "interval": 1.0}
        })",
                                     "[]");
    }
    void TearDown() override {
        Items::instance().load();
        WorldSceneTest::TearDown();
    }

    Inventory& inv() { return Inventory::instance(); }
    PlayerCombat& combat() { return w->combat(); }
    PlayerDamage& damage() { return w->damage(); }

    // Enters the map as a fresh level-1 warrior with nothing worn and full vitals.
    World* start(const std::vector<std::string>& rows, const std::string& vocation = "warrior") {
        return start_map(picture_map(rows), vocation);
    }
    World* start_map(engine::Json map, const std::string& vocation = "warrior") {
        // A fresh character: no stored position from an earlier test.
        std::filesystem::remove(Inventory::save_path("Petarung"));
        w = enter_map(std::move(map), "Petarung");
        if (!w) return nullptr;
        Inventory& i = inv();
        i.equip.clear();
        i.equip_dur.clear();
        i.buffs.clear();
        i.bag = {};
        i.vocation = vocation;
        i.level = 1;
        i.hp = i.hp_max();
        i.mp = i.mp_max();
        for (auto* r : {&combat().random, &damage().random}) *r = [](double, double) { return 1.0; };
        combat().sfx = [this](int64_t id) { sounds.push_back(id); };
        damage().sfx = [this](int64_t id) { sounds.push_back(id); };
        return w;
    }
    Dummy* monster(engine::Cell c, engine::Json def = engine::Json::object()) {
        auto* m = w->make_child<Dummy>(c, std::move(def));
        w->monsters.push_back(m->ref());
        return m;
    }
    bool played(int64_t id) const { return std::find(sounds.begin(), sounds.end(), id) != sounds.end(); }
    // The floating texts shown so far, by text.
    std::vector<std::string> floats() const {
        std::vector<std::string> out;
        for (const auto& f : w->effects().floats()) out.push_back(f.text);
        return out;
    }
    const World::ChatLine* last_line() const {
        return w->chat_lines().empty() ? nullptr : &w->chat_lines().back();
    }
};

}  // namespace tavri::test
