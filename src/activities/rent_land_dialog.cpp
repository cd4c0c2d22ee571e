// The rent keeper's answers: the list of lands, the player's own lands, picking a land
// and buying a package. "{nama}" stays in the texts; the dialogue window fills it in.
#include <charconv>

#include "activities/rent_land.hpp"
#include "core/premium.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/format.hpp"

namespace tavri {

using engine::Json;

namespace {

// Limits only the buttons for free lands. The text still lists all lands, and the player's own
// lands get a button each.
constexpr size_t LIST_FREE = 6;

Json choice(const std::string& label, const std::string& action) { return {{"label", label}, {"action", action}}; }

// The separator goes in only once there is some text, so "a" and "b" with ", " give "a, b" and an
// empty list gives "".
std::string joined(const std::vector<std::string>& parts, const char* sep) {
    std::string out;
    for (const auto& p : parts) out += (out.empty() ? "" : sep) + p;
    return out;
}

}  // namespace

// Adds the two parting choices after the node's own ones, so each node ends the same way. Missing
// or malformed choices are replaced by an empty array first.
Json RentLand::closing(Json node) const {
    Json& ch = node["choices"];
    if (!ch.is_array()) ch = Json::array();
    ch.push_back({{"label", "Ada lagi yang ingin kutanyakan."}, {"next", "start"}});
    ch.push_back({{"label", "Itu saja, terima kasih."}, {"say", "Semoga panenmu melimpah!"}, {"action", "close"}});
    return node;
}

// The action text carries its argument: "rent_pick_7" picks land 7. A buy action names only the
// plan, and the land comes from picked_, so a pick has to come before it.
Json RentLand::npc_action(std::string_view action) {
    if (action == "rent_list") return closing(list_node());
    if (action == "rent_mine") return closing(mine_node());
    constexpr std::string_view PICK = "rent_pick_", BUY = "rent_buy_";
    if (action.starts_with(PICK)) {
        const std::string_view rest = action.substr(PICK.size());
        int id = 0;
        const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), id);
        // The whole rest must be a number that fits an int. "rent_pick_7x" stops at the x and
        // counts as an unknown action, as does an empty rest.
        if (ec != std::errc() || end != rest.data() + rest.size()) return Json::object();
        return closing(pick_node(id));
    }
    if (action.starts_with(BUY)) {
        // rent checks the lease, plan and limit again, because the land may have been taken while
        // the choices were on screen. Its message becomes the keeper's answer, whether it
        // succeeded or not.
        const Json r = rent(picked_, std::string(action.substr(BUY.size())));
        return closing({{"text", engine::json_str(r, "msg", "")}, {"choices", Json::array()}});
    }
    return Json::object();
}

Json RentLand::list_node() {
    Json choices = Json::array();
    if (lands().empty())
        return {{"text", "Maaf, {nama}, belum ada lahan yang bisa disewakan di peta ini."}, {"choices", choices}};
    const std::string me = player_name();
    std::vector<std::string> lines;
    std::vector<int> free, mine;
    // The map is ordered by id, so the text and both sets of buttons run from the lowest land
    // number up.
    for (const auto& [id, land] : lands()) {
        const std::string owner = owner_of(id);
        if (owner.empty()) {
            lines.push_back(engine::format("Lahan %d: kosong", {int64_t(id)}));
            free.push_back(id);
        } else if (owner == me) {
            lines.push_back(
                engine::format("Lahan %d: milikmu (%s lagi)", {int64_t(id), remaining_text(until_of(id), now())}));
            mine.push_back(id);
        } else {
            lines.push_back(engine::format("Lahan %d: disewa %s", {int64_t(id), owner}));
        }
    }
    std::string text = "Ini daftar lahan di selatan pulau, {nama}:\n" + joined(lines, ", ") + ".";
    if (free.empty()) text += "\nSemua lahan sedang disewa.";
    else if (free.size() > LIST_FREE) text += "\n(Ditampilkan 6 lahan kosong pertama.)";
    // With eight free lands, the first six by number get a button and the text gains the note
    // about it; with exactly six the note is left out.
    for (size_t i = 0; i < free.size() && i < LIST_FREE; ++i)
        choices.push_back(choice(engine::format("Sewa Lahan %d.", {int64_t(free[i])}),
                                 "rent_pick_" + std::to_string(free[i])));
    for (int id : mine)
        choices.push_back(choice(engine::format("Perpanjang Lahan %d.", {int64_t(id)}), "rent_pick_" + std::to_string(id)));
    return {{"text", text}, {"choices", choices}};
}

Json RentLand::mine_node() {
    // lands_of leaves out expired leases, so a former tenant gets the answer for someone with no
    // land.
    const std::vector<int> own = lands_of(player_name());
    if (own.empty())
        return {{"text", "Kau belum menyewa lahan, {nama}. Mau lihat yang kosong?"},
                {"choices", Json::array({choice("Tunjukkan daftar lahan.", "rent_list")})}};
    std::vector<std::string> parts;
    for (int id : own)
        parts.push_back(engine::format("Lahan %d (%s lagi)", {int64_t(id), remaining_text(until_of(id), now())}));
    return {{"text", "Lahanmu: " + joined(parts, ", ") + ". Masuk lewat pintu bergaris pink."},
            {"choices", Json::array({choice("Perpanjang sewa.", "rent_list")})}};
}

Json RentLand::pick_node(int id) {
    // Remembered for the buy action that may follow, even when the land turns out to be taken; in
    // that case no packages are offered.
    picked_ = id;
    const std::string owner = owner_of(id), me = player_name();
    if (!owner.empty() && owner != me)
        return {{"text", engine::format("Sayang sekali, Lahan %d baru saja disewa %s.", {int64_t(id), owner})},
                {"choices", Json::array()}};
    Json choices = Json::array();
    // The plan id is appended to the action and cut off again by npc_action, so it may contain
    // underscores itself.
    for (const auto& p : cfg.plans)
        choices.push_back(choice(engine::format("%s - %s platinum.", {p.label, dotted(p.platinum)}), "rent_buy_" + p.id));
    return {{"text", engine::format("Berapa lama kau ingin %s Lahan %d? Platinummu: %s.",
                                    {std::string(owner.empty() ? "menyewa" : "memperpanjang"), int64_t(id),
                                     dotted(Premium::platinum())})},
            {"choices", choices}};
}

}  // namespace tavri
