/*
 * Builds the JSON look of a new character from a table row and short colour palettes. The vocation
 * and gender choose the pieces, and pick filters each requested colour, giving a default when the
 * request is not in its palette. Every input therefore yields a complete look, and bad input is
 * replaced rather than reported.
 */
#include "server/creation_look.hpp"

#include <array>
#include <string>

#include "server/name_rules.hpp"

namespace tavri {

using engine::Json;

namespace {

constexpr std::array<std::string_view, 5> kSkins = {"f2c9a0", "e0ac7e", "c68642", "8d5524", "ffdfc4"};
constexpr std::array<std::string_view, 6> kHairColors = {"2b1b10", "6b3a1e", "c9a227", "b3281e", "dcdcdc", "2d4a9a"};
constexpr std::array<std::string_view, 8> kBodyColors = {"b0b0b8", "8a2d2d", "2d5a8a", "2d7a3d",
                                                         "6a4a8a", "c9a227", "2b2b33", "dcdcdc"};
constexpr std::array<std::string_view, 7> kHelmColors = {"b0b0b8", "c9a227", "8a2d2d", "2d5a8a",
                                                         "2d7a3d", "2b2b33", "6b3a1e"};
constexpr std::array<std::string_view, 6> kEyeColors = {"2d6ab0", "6b3a1e", "2d7a3d", "7a4aa8", "4a4a50", "c9a227"};

struct Pieces {
    int body, body_pack, hair, hair_pack, face;
};

struct VocationLook {
    std::string_view id;
    Pieces male, female;
    std::string_view body_color, body_color2, helm_color;
};

// The first row is also the fallback for an unknown vocation, so the table must keep at least one
// row and its order matters.
constexpr std::array<VocationLook, 2> kLooks = {{
    {"warrior", {2, 11, 1, 11, 3}, {2, 11, 15, 11, 17}, "b0b0b8", "2d5a8a", "b0b0b8"},
    {"wizard", {46, 33, 7, 10, 3}, {46, 33, 15, 11, 17}, "2d5a8a", "c9a227", "2d5a8a"},
}};

template <size_t N>
std::string pick(std::string_view choice, const std::array<std::string_view, N>& palette, std::string_view def) {
    // The first six characters are compared after lowering, so "C9A227ff" matches "c9a227", while
    // a shorter text gets the default. The default is returned without a palette check.
    if (choice.size() >= 6) {
        std::string c = NameRules::lower(choice.substr(0, 6));
        for (auto p : palette)
            if (p == c) return c;
    }
    return std::string(def);
}

}  // namespace

Json CreationLook::default_data(std::string_view gender, std::string_view vocation, std::string_view skin,
                                std::string_view hair_color, const Json& extra) {
    const bool female = gender == "female";
    const VocationLook* v = &kLooks[0];
    for (const auto& l : kLooks)
        if (l.id == vocation) v = &l;
    const Pieces& p = female ? v->female : v->male;
    Json d = Json::object();
    d["gender"] = female ? "female" : "male";
    // The row's own id is stored, not the requested text, so an unknown vocation is saved as
    // "warrior".
    d["vocation"] = std::string(v->id);
    d["skin"] = pick(skin, kSkins, "f2c9a0");
    d["hair_color"] = pick(hair_color, kHairColors, "6b3a1e");
    d["eye_color"] = pick(engine::json_str(extra, "eye_color", ""), kEyeColors, "2d6ab0");
    d["body_color"] = pick(engine::json_str(extra, "body_color", ""), kBodyColors, v->body_color);
    // No request is read for this colour; it comes from the vocation alone.
    d["body_color2"] = std::string(v->body_color2);
    d["helm_color"] = pick(engine::json_str(extra, "helm_color", ""), kHelmColors, v->helm_color);
    d["body"] = p.body;
    d["body_pack"] = p.body_pack;
    d["hair"] = p.hair;
    d["hair_pack"] = p.hair_pack;
    d["face"] = p.face;
    return d;
}

}  // namespace tavri
