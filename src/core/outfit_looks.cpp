// The look vocabulary of Outfit: palettes, default and random looks, pools and rules.
#include <algorithm>
#include <cctype>

#include "core/outfit.hpp"
#include "core/vocation_data.hpp"

namespace tavri {

using engine::Json;

namespace {

template <class C>
bool contains(const C& list, int64_t v) {
    return std::find(list.begin(), list.end(), v) != list.end();
}

// The list must not be empty, as the upper bound would be -1. The element is returned by value, so
// a temporary list from pool_for() may be passed.
template <class C>
auto pick(const C& list, engine::Rng& rng) {
    return list[size_t(rng.randi_range(0, int64_t(list.size()) - 1))];
}

// Null tells default_data() that the vocation has no default look.
const Outfit::DefaultLook* default_look(std::string_view vocation, std::string_view gender) {
    for (const auto& l : Outfit::DEFAULT_LOOKS)
        if (l.vocation == vocation && l.gender == gender) return &l;
    return nullptr;
}

// An unknown vocation gets the first row, the warrior's colours.
const Outfit::VocationColors& vocation_colors(std::string_view vocation) {
    for (const auto& c : Outfit::VOCATION_COLORS)
        if (c.vocation == vocation) return c;
    return Outfit::VOCATION_COLORS[0];
}

// Any text other than exactly "female" counts as male in the pools and default looks.
bool is_female(std::string_view gender) { return gender == "female"; }

}  // namespace

// Just the choice is lowered, so palette entries must be written in lower case. Text after six
// characters is ignored: "2B1B10ff" gives "2b1b10".
std::string Outfit::accept_in(std::string_view choice, const std::string_view* palette, size_t n,
                              std::string_view fallback) {
    if (choice.size() < 6) return std::string(fallback);
    std::string six(choice.substr(0, 6));
    for (char& c : six) c = char(std::tolower(static_cast<unsigned char>(c)));
    for (size_t i = 0; i < n; ++i)
        if (palette[i] == six) return six;
    return std::string(fallback);
}

// Stricter than accept(): the text must be exactly six characters, so a leading # or an alpha pair
// makes it count as absent. Any hex colour passes, whether or not a palette has it.
std::optional<engine::Color> Outfit::optional_color(const Json& d, std::string_view key) {
    if (!d.is_object()) return std::nullopt;
    auto it = d.find(std::string(key));
    if (it == d.end() || !it->is_string()) return std::nullopt;
    const std::string& text = it->get_ref<const std::string&>();
    bool ok = text.size() == 6 && std::all_of(text.begin(), text.end(),
                                              [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
    if (!ok) return std::nullopt;
    return engine::Color::from_hex(text);
}

engine::Color Outfit::look_color(const Json& d, std::string_view key, std::string_view fallback) {
    if (auto c = optional_color(d, key)) return *c;
    // White is the last resort for a fallback that is not a hex colour.
    return engine::Color::hex_or(fallback, {1, 1, 1, 1});
}

int Outfit::dir_index(std::string_view dir) {
    for (size_t i = 0; i < DIRS.size(); ++i)
        if (DIRS[i] == dir) return int(i);
    return 0;
}

std::string Outfit::gender_of(const Json& d) {
    std::string g = engine::json_str(d, "gender", "");
    if (g == "male" || g == "female") return g;
    // Without a valid gender the face decides: 17 is in the female list, while a missing face
    // reads as 3 and gives "male".
    return contains(FACES_FEMALE, engine::json_int(d, "face", DEF_FACE)) ? "female" : "male";
}

Json Outfit::default_data(std::string_view gender, std::string_view vocation, std::string_view skin,
                          std::string_view hair_color, const Json& extra) {
    std::string g = is_female(gender) ? "female" : "male";
    // Replacing a vocation without a default look by "warrior" keeps the dereference below valid,
    // as the table has a warrior row for both genders.
    std::string voc = default_look(vocation, g) ? std::string(vocation) : "warrior";
    const VocationColors& vc = vocation_colors(voc);
    const DefaultLook& look = *default_look(voc, g);
    Json d = Json::object();
    d["gender"] = g;
    d["vocation"] = voc;
    d["skin"] = accept(skin, SKINS, DEF_SKIN);
    d["hair_color"] = accept(hair_color, HAIR_COLORS, DEF_HAIR_COLOR);
    d["eye_color"] = accept(engine::json_str(extra, "eye_color", ""), EYE_COLORS, DEF_EYE_COLOR);
    d["body_color"] = accept(engine::json_str(extra, "body_color", ""), BODY_COLORS, vc.body_color);
    // The second body colour comes from the vocation alone; extra cannot change it.
    d["body_color2"] = std::string(vc.body_color2);
    d["helm_color"] = accept(engine::json_str(extra, "helm_color", ""), HELM_COLORS, vc.helm_color);
    d["body"] = look.body;
    d["body_pack"] = look.body_pack;
    d["hair"] = look.hair;
    d["hair_pack"] = look.hair_pack;
    d["face"] = look.face;
    return d;
}

// Just the colours are random; the pieces come from the default look. The order of the picks
// decides which colours a given generator state yields, so moving one changes the looks of a
// seeded run.
Json Outfit::default_random(std::string_view gender, std::string_view vocation, engine::Rng& rng) {
    Json extra = Json::object();
    extra["eye_color"] = std::string(pick(EYE_COLORS, rng));
    extra["body_color"] = std::string(pick(BODY_COLORS, rng));
    extra["helm_color"] = std::string(pick(HELM_COLORS, rng));
    std::string skin(pick(SKINS, rng)), hair(pick(HAIR_COLORS, rng));
    return default_data(gender, vocation, skin, hair, extra);
}

Json Outfit::default_first(std::string_view gender, std::string_view vocation, engine::Rng& rng) {
    return default_random(gender, vocation, rng);
}

// No pack numbers are written, so readers assume PACK, which the pool numbers refer to. Eye and
// helmet colours are left out too, so a drawn figure keeps the eyes of its sprites.
Json Outfit::random_data(std::string_view gender, std::string_view vocation, engine::Rng& rng) {
    std::string g = gender.empty() ? (rng.randi_range(0, 1) ? "female" : "male") : std::string(gender);
    std::string voc = vocation.empty() ? "warrior" : std::string(vocation);
    Json d = Json::object();
    d["gender"] = g;
    d["vocation"] = voc;
    d["body"] = pick(pool_for("body", g, voc), rng);
    d["face"] = pick(pool_for("face", g, voc), rng);
    d["hair"] = pick(pool_for("head", g, voc), rng);
    d["skin"] = std::string(pick(SKINS, rng));
    d["hair_color"] = std::string(pick(HAIR_COLORS, rng));
    d["body_color"] = std::string(pick(BODY_COLORS, rng));
    d["body_color2"] = std::string(pick(BODY_COLORS, rng));
    return d;
}

void Outfit::adjust(Json& d, std::string_view gender, std::string_view vocation, engine::Rng& rng) {
    if (!d.is_object()) d = Json::object();
    d["gender"] = std::string(gender);
    d["vocation"] = std::string(vocation);
    bool female = is_female(gender);
    int64_t face = engine::json_int(d, "face", DEF_FACE);
    // A face is kept if it is in the full list of its gender, but a replacement comes from the
    // short plain list: a female look with face 3 gets 17, 24 or 25, while face 20 stays.
    if (female ? !contains(FACES_FEMALE, face) : !contains(FACES_MALE, face))
        d["face"] = pick(pool_for("face", gender, vocation), rng);
    // Pool members are pieces of the outfit pack, so a replaced piece takes that pack too:
    // keeping another pack's number would point at a picture that does not exist.
    auto body_pool = pool_for("body", gender, vocation);
    if (!contains(body_pool, engine::json_int(d, "body", DEF_BODY))) {
        d["body"] = pick(body_pool, rng);
        d["body_pack"] = PACK;
    }
    auto head_pool = pool_for("head", gender, vocation);
    // A missing head piece reads as 15, which is in the female pool and stays unset; for a male
    // look it is outside the pool and a piece is picked.
    if (!contains(head_pool, engine::json_int(d, "hair", DEF_HAIR))) {
        d["hair"] = pick(head_pool, rng);
        d["hair_pack"] = PACK;
    }
}

// Pack and sprite are compared together because sprite numbers repeat between packs: "11/1" is a
// helmet, "10/1" is not. A look without either key reads as "11/15", no helmet.
bool Outfit::has_helm(const Json& d) {
    std::string key = std::to_string(engine::json_int(d, "hair_pack", PACK)) + "/" +
                      std::to_string(engine::json_int(d, "hair", DEF_HAIR));
    return std::find(HELM_HEADS.begin(), HELM_HEADS.end(), key) != HELM_HEADS.end();
}

std::vector<int64_t> Outfit::pool_for(std::string_view kind, std::string_view gender, std::string_view vocation) {
    bool female = is_female(gender);
    if (kind == "face") {
        if (female) return {PLAIN_FEMALE.begin(), PLAIN_FEMALE.end()};
        return {PLAIN_MALE.begin(), PLAIN_MALE.end()};
    }
    if (kind == "head") {
        if (female) return {15, 22};
        // 0 is a bald head: set_data() adds no head layer for it.
        if (vocation == "wizard") return {0, 8, 31};
        return {1, 29, 30, 32, 8};
    }
    if (kind == "body") {
        std::vector<int64_t> out;
        const Json& list = engine::json_array(VocationData::voc(vocation), "bodies");
        for (const Json& v : list)
            if (v.is_number()) out.push_back(engine::to_int(v, 0));
        // A vocation without a numeric body falls back to the common list, so the body pool is not
        // empty and pick() can draw from it.
        if (out.empty()) out.assign(BODIES.begin(), BODIES.end());
        return out;
    }
    return {};
}

// Positions in these lists become ranks in redraw(), and later parts cover earlier ones. Parts 4
// and 5 trade places: facing right, 4 lies under all the others and 5 on top, while left_up has 5
// at the bottom and 4 on top. The lists are static, so the returned reference stays valid.
const std::vector<int>& Outfit::part_order(std::string_view anim) {
    static const std::vector<int> right = {4, 3, 0, 6, 8, 9, 2, 5};
    static const std::vector<int> left_up = {5, 3, 0, 6, 8, 9, 2, 4};
    static const std::vector<int> other = {3, 0, 6, 8, 9, 2, 4, 5};
    if (anim == "5" || anim == "9" || anim == "13") return right;
    if (anim == "4" || anim == "8" || anim == "12" || anim == "2" || anim == "6") return left_up;
    return other;
}

}  // namespace tavri
