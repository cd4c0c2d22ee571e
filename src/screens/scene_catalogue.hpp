#pragma once
// Every scene and screen module the program can switch to, by name: the title scene, the
// world scene and the modules the loading screen checks before the title.
namespace engine {
class SceneRegistry;
}

namespace tavri {

class OnlineSession;

class SceneCatalogue {
public:
    // `session` is handed to the title and to every world built.
    static void register_all(engine::SceneRegistry& reg, OnlineSession& session);
};

}  // namespace tavri
