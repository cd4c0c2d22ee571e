#pragma once
// A character figure drawn from a look record inside a box, scaled up and centred: the
// title screen's creation preview and its portraits. It animates while it is shown.
#include <memory>
#include <string>

#include "core/outfit.hpp"
#include "engine/ui/control.hpp"

namespace tavri {

class MainMenuPreview : public engine::Control {
public:
    MainMenuPreview(const engine::Json& look, float figure_scale);

    Outfit& outfit() { return *outfit_; }
    // Standing, facing dir.
    void face(const std::string& dir);
    const std::string& facing() const { return outfit_->dir(); }

    void process(double dt) override;
    void draw(engine::Canvas& canvas) override;

private:
    std::unique_ptr<Outfit> outfit_;
    float scale_;
};

}  // namespace tavri
