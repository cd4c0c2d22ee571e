#pragma once
// The rules of a talking NPC's record: its nodes by key (a missing node or one that is not
// an object counts as empty), the text a node shows (one of a list, drawn anew each time),
// the placeholders filled into every text, and how long a line takes to type. The window
// that shows a talk asks these; they hold no state of their own.
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/core/json.hpp"
#include "engine/core/rng.hpp"

namespace tavri {

class Inventory;

class NpcTalk {
public:
    static constexpr double CPS = 55;
    static constexpr double MIN_TYPING = 0.2;
    static constexpr double READ_PAUSE = 0.6;

    // What the placeholders stand for.
    struct Fill {
        std::string player;  // the character's name; "petualang" when empty
        std::string npc;     // the NPC's name
        std::string kind;    // the station's id: {lv} and {skill}
    };

    static std::string name(const engine::Json& npc);
    // The speaker label before its lines: `short`, else the name.
    static std::string speaker(const engine::Json& npc);
    static const engine::Json& node(const engine::Json& npc, std::string_view key);
    static bool has_node(const engine::Json& npc, std::string_view key);
    // The node's text, one drawn at random from a list; "..." when it has none.
    static std::string text(const engine::Json& node, engine::Rng& rng);
    // "{nama}", "{npc}", "{lv}", "{skill}", replaced in that order wherever they stand.
    static std::string fill(const Inventory& inv, std::string text, const Fill& f);
    // Seconds a line of this many characters takes to type out.
    static double typing_time(size_t characters);
    // Seconds given to read a spoken line before the talk hands over or closes.
    static double reading_time(std::string_view said);
};

}  // namespace tavri
