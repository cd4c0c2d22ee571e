// Pvp: the station master's repair of worn equipment, answered as dialogue nodes. "{nama}"
// stays in the texts; the dialogue window fills it in.
#include "activities/pvp.hpp"
#include "core/inventory.hpp"
#include "core/sound.hpp"
#include "engine/core/format.hpp"
#include "world/world.hpp"

namespace tavri {

using engine::Json;

namespace {

constexpr int REPAIR_SFX = 13;

// The two standard choices go after the ones passed in, so an offer such as the repair itself
// stands first in the list.
Json closing(const std::string& text, Json choices = Json::array()) {
    choices.push_back({{"label", "Ada lagi yang ingin kubicarakan."}, {"next", "start"}});
    choices.push_back({{"label", "Itu saja, terima kasih."}, {"say", "Hati-hati di luar sana!"}, {"action", "close"}});
    return {{"text", text}, {"choices", std::move(choices)}};
}

}  // namespace

// The settings can change the multiplier; 0.3 holds when the key is absent.
int64_t Pvp::repair_cost() const { return world.inv().repair_cost(num("repair_cost_mult", 0.3)); }

Json Pvp::repair_action(std::string_view action) {
    Inventory& inv = world.inv();
    // The price is worked out anew on each call, so "repair" charges for the wear at that moment
    // and not the figure shown by the earlier quote.
    const int64_t cost = repair_cost();
    if (action == "repair_quote") {
        if (cost <= 0) return closing("Perlengkapanmu masih mulus, {nama}. Tidak ada yang perlu kuperbaiki.");
        return closing(engine::format("Hmm, ada goresan dan retakan. Untuk memperbaiki semua perlengkapanmu (yang dipakai "
                                      "dan di tas) biayanya %d emas. Emasmu %d.",
                                      {cost, inv.gold}),
                       Json::array({{{"label", engine::format("Perbaiki semuanya (%d emas).", {cost})},
                                     {"action", "repair"}}}));
    }
    if (action == "repair") {
        // Covers a repair chosen when nothing is worn any more, so no gold is taken and no sound
        // plays.
        if (cost <= 0) return closing("Sudah tidak ada yang rusak.");
        // Checked before the subtraction so gold cannot go below zero; gold equal to the cost is
        // enough.
        if (inv.gold < cost) return closing(engine::format("Emasmu belum cukup, {nama}. Butuh %d emas.", {cost}));
        inv.gold -= cost;
        inv.repair_all();
        Sound::instance().play_sfx(REPAIR_SFX);
        world.say(engine::format("Perlengkapan diperbaiki (-%d emas).", {cost}));
        return closing("*Tang! Tang!* Selesai. Senjata dan zirahmu kembali seperti baru.");
    }
    // An action that is neither of the two gets an empty object instead of a dialogue node.
    return Json::object();
}

}  // namespace tavri
