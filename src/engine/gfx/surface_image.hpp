#pragma once
// Inside the engine only: turns a surface the SDL libraries hand back into an Image.
#include <optional>

#include "engine/gfx/image.hpp"

struct SDL_Surface;

namespace engine {

// Takes the surface over (it is freed here); nothing when it is null or cannot be converted.
std::optional<Image> image_from_surface(SDL_Surface* s);

}  // namespace engine
