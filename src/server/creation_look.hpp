#pragma once

#include <string_view>

#include "engine/core/json.hpp"

namespace tavri {

// The look a new character gets on the server: the vocation's default pieces
// for the gender, with the player's colour choices kept only when they are
// palette colours, so creation can never store an arbitrary look.
class CreationLook {
public:
    // `extra` may hold eye_color, body_color and helm_color choices.
    static engine::Json default_data(std::string_view gender, std::string_view vocation, std::string_view skin,
                                     std::string_view hair_color, const engine::Json& extra);
};

}  // namespace tavri
