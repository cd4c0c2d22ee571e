#pragma once
// The world screen under each weather phase as pictures: the wall clock is set to a
// moment of that phase and the layer runs long enough for its particles and clouds.
#include <string_view>

namespace engine {
class Canvas;
}

namespace tavri {

class WeatherShots {
public:
    // "world-snow", "world-night" or "world-rain": false for any other name.
    static bool render(std::string_view screen, engine::Canvas& canvas);
};

}  // namespace tavri
