#pragma once
// Every scene and screen module the program can switch to, by name: the title scene, the
// world scene and the modules the loading screen checks before the title.
namespace engine {
class SceneRegistry;
}

namespace tavri {

class SceneCatalogue {
public:
    static void register_all(engine::SceneRegistry& reg);
};

}  // namespace tavri
