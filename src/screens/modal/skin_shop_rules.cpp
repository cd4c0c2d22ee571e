/*
 * Decides what the skin shop shows and what its three actions do. open() sets the catalogue and
 * the current look, select() marks a skin, and transact() runs an action that leaves its outcome
 * in message_ and returns a sound code. An empty skin_worn in the inventory means the own look is
 * on; otherwise skin_base holds the own look to return to. Wearing and reverting send the new look
 * through announce(), while an online purchase ends later, through `answered`.
 */
#include "screens/modal/skin_shop_rules.hpp"

#include "core/outfit.hpp"
#include "core/premium.hpp"
#include "engine/core/format.hpp"
#include "world/skin_stock.hpp"

namespace tavri {

SkinShopRules::SkinShopRules(Inventory& inv, ServerRequests& server) : inv_(inv), server_(server) {}

void SkinShopRules::open(const std::string& shop_name, const engine::Json& catalog, const engine::Json& cur_look) {
    name_ = shop_name;
    // Anything but an object becomes an empty one, so the lookups and loops below need no type
    // checks of their own.
    catalog_ = catalog.is_object() ? catalog : engine::Json::object();
    cur_ = cur_look.is_object() ? cur_look : engine::Json::object();
    selection_.clear();
    message_.clear();
    dir_ = 0;
}

void SkinShopRules::select(const std::string& id) {
    selection_ = id;
    // info_text() puts the message in place of the second line, so an old one would hide the price
    // or state of the newly chosen skin.
    message_.clear();
}

bool SkinShopRules::in_catalog(const std::string& id) const { return catalog_.contains(id); }

std::string SkinShopRules::gender() const { return Outfit::gender_of(cur_); }

// The saved look counts only while a skin is worn and skin_base is a non-empty object; otherwise
// the current look serves as the base.
engine::Json SkinShopRules::base_look() const {
    if (!inv_.skin_worn.empty() && inv_.skin_base.is_object() && !inv_.skin_base.empty()) return inv_.skin_base;
    return SkinStock::pick_look(cur_);
}

// Skins are laid over the base look, not over cur_, so the skin now worn does not mix into the
// pictures of the others. An unknown id gives the plain base look.
engine::Json SkinShopRules::look_of(const std::string& id) const {
    if (id == BASE_ID || !in_catalog(id)) return SkinStock::pick_look(base_look());
    return SkinStock::compose(base_look(), SkinStock::skin_look(catalog_[id], gender()));
}

// The own look always comes first, so the result is never empty. The loop runs over the catalogue,
// so an owned skin that is not listed there gets no cell.
std::vector<SkinShopRules::Cell> SkinShopRules::own_cells() const {
    std::vector<Cell> out;
    const bool bare = inv_.skin_worn.empty();
    out.push_back({BASE_ID, look_of(BASE_ID), bare ? "PAKAI" : "", "Skin Asli", bare});
    for (const auto& [id, sk] : catalog_.items()) {
        if (!inv_.has_skin(id)) continue;
        const bool worn = inv_.skin_worn == id;
        out.push_back({id, look_of(id), worn ? "PAKAI" : "", engine::json_str(sk, "name", "?"), worn});
    }
    return out;
}

// The tag is picked in the order worn, owned, price: a worn skin shows only the first, and an
// unowned one priced 250 shows "250P".
std::vector<SkinShopRules::Cell> SkinShopRules::shop_cells() const {
    std::vector<Cell> out;
    for (const auto& [id, sk] : catalog_.items()) {
        const bool worn = inv_.skin_worn == id;
        const std::string tag = worn                ? "PAKAI"
                                : inv_.has_skin(id) ? "Milik"
                                                    : engine::format("%dP", {engine::json_int(sk, "price", 0)});
        out.push_back({id, look_of(id), tag, engine::json_str(sk, "name", "?"), worn});
    }
    return out;
}

SkinShopRules::Preview SkinShopRules::preview() const {
    if (selection_ == BASE_ID) return {look_of(BASE_ID), "Skin Asli"};
    // With nothing chosen, or an id outside the catalogue, the preview shows the character as it
    // looks now, worn skin included.
    if (selection_.empty() || !in_catalog(selection_)) return {cur_, "Tampilan Anda"};
    return {look_of(selection_), engine::json_str(catalog_[selection_], "name", selection_)};
}

std::string SkinShopRules::money_text() const { return engine::format("Platinum: %d", {Premium::platinum()}); }

std::string SkinShopRules::info_text() const {
    std::string first, second;
    if (selection_.empty()) {
        return message_.empty() ? "Ketuk skin untuk melihat pratinjau, lalu pilih Beli atau Pakai." : message_;
    } else if (selection_ == BASE_ID) {
        first = "Skin Asli  -  tampilan karakter awal Anda.";
        second = inv_.skin_worn.empty() ? "Sedang dipakai." : "Gratis. Tekan Pakai untuk kembali ke tampilan asli.";
    } else if (in_catalog(selection_)) {
        const engine::Json& sk = catalog_[selection_];
        first = engine::json_str(sk, "name", selection_);
        if (const std::string d = engine::json_str(sk, "desc", ""); !d.empty()) first += "  -  " + d;
        second = inv_.skin_worn == selection_ ? "Sedang dipakai."
                 : inv_.has_skin(selection_)
                     ? "Sudah dimiliki. Tekan Pakai untuk memakainya."
                     : engine::format("Harga: %d platinum", {engine::json_int(sk, "price", 0)});
    }
    // The result of the last action replaces the second line while the skin's name and description
    // stay above it.
    if (!message_.empty()) second = message_;
    return first + "\n" + second;
}

int SkinShopRules::transact(Mode mode) {
    // Handled before the selection check because going back to the own look needs no selection.
    if (mode == Mode::revert) return revert();
    if (selection_.empty()) {
        message_ = "Pilih skin dulu.";
        return 0;
    }
    return mode == Mode::buy ? buy() : wear();
}

// Returns 0 both when refused and when the purchase goes to the server; in the second case the
// sound follows with `answered`. Offline the result is known at once and its sound is returned
// directly.
int SkinShopRules::buy() {
    if (selection_ == BASE_ID || !in_catalog(selection_)) {
        message_ = "Pilih skin di kolom Skin Toko untuk membeli.";
        return 0;
    }
    if (inv_.has_skin(selection_)) {
        message_ = "Skin ini sudah Anda miliki. Tekan Pakai untuk memakainya.";
        return 0;
    }
    if (server_.is_client_online()) {
        message_ = "Memproses pembelian di server...";
        // The server takes the platinum; the answer's account view reached Premium first.
        server_.request("buy_skin", {{"id", selection_}},
                        [this, life = std::weak_ptr<int>(life_)](const ServerRequests::Reply& r) {
                            // The callback holds a bare `this`. life_ dies with this object, so an
                            // expired pointer means that no member may be touched any more.
                            if (life.expired()) return;
                            message_ = r.msg;
                            if (r.ok) message_ += " Tekan Pakai untuk memakainya.";
                            answered.emit(r.ok ? SOUND_BOUGHT : SOUND_FAILED);
                        });
        return 0;
    }
    const Premium::Result r = Premium::buy_skin(catalog_, selection_);
    message_ = r.ok ? r.msg + " Tekan Pakai untuk memakainya." : r.msg;
    return r.ok ? SOUND_BOUGHT : SOUND_FAILED;
}

int SkinShopRules::wear() {
    if (selection_ == BASE_ID) return revert();
    if (!in_catalog(selection_)) return 0;
    if (!inv_.has_skin(selection_)) {
        message_ = "Beli skin ini dulu sebelum memakainya.";
        return SOUND_FAILED;
    }
    if (inv_.skin_worn == selection_) {
        message_ = "Skin ini sedang dipakai.";
        return 0;
    }
    // Read from cur_ before announce() changes it, then written into the new look so that
    // listeners receive the gender too.
    const std::string g = gender();
    // Changing from one skin to another keeps the own look saved before the first.
    if (inv_.skin_worn.empty() || !inv_.skin_base.is_object() || inv_.skin_base.empty())
        inv_.skin_base = SkinStock::pick_look(cur_);
    inv_.skin_worn = selection_;
    // Going from skin A to skin B lays B over the saved own look, so nothing of A remains.
    engine::Json look = SkinStock::compose(inv_.skin_base, SkinStock::skin_look(catalog_[selection_], g));
    look["gender"] = g;
    announce(std::move(look));
    message_ = engine::format("Sekarang memakai %s.", {engine::json_str(catalog_[selection_], "name", selection_)});
    return SOUND_BOUGHT;
}

int SkinShopRules::revert() {
    if (inv_.skin_worn.empty()) {
        message_ = "Anda sudah memakai tampilan asli.";
        return 0;
    }
    const std::string g = gender();
    // Copied out before skin_base is emptied below; the other order would lose the look being
    // restored.
    engine::Json look = SkinStock::pick_look(inv_.skin_base);
    look["gender"] = g;
    inv_.skin_worn.clear();
    inv_.skin_base = engine::Json::object();
    announce(std::move(look));
    message_ = "Tampilan asli dikembalikan.";
    return SOUND_REVERTED;
}

// Merges key by key, so fields of cur_ that the new look lacks are kept. cur_ is updated before
// the signal, so a listener asking for current_look() already gets the new one.
void SkinShopRules::announce(engine::Json look) {
    for (const auto& [k, v] : look.items()) cur_[k] = v;
    look_changed.emit(look);
}

}  // namespace tavri
