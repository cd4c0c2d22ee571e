#pragma once
// Stands in for a screen module that is not part of the game yet: it says which module it
// is and what it will hold, and offers the way back to the title. Registered under the
// module's name until the module itself is registered there.
#include <string>

#include "core/gui_scene.hpp"

namespace tavri {

class PendingModuleScene : public GuiScene {
public:
    PendingModuleScene(std::string module, std::string about);
    const std::string& module() const { return module_; }
    const std::string& about() const { return about_; }

private:
    std::string module_, about_;
};

}  // namespace tavri
