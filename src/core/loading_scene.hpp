#pragma once
// The client's first screen: the dusk background, the logo, a progress bar that follows
// the background load of the map's picture sheets, and music 1. When every load has
// ended (loaded or failed) it waits a moment, checks that the main screen modules can be
// built, and switches to the title scene; modules that fail are named on the screen in red.
#include <memory>
#include <string>
#include <vector>

#include "core/gui_scene.hpp"

namespace engine {
class ImageLoader;
class Label;
class TextureProgressBar;
}  // namespace engine

namespace tavri {

class LoadingScene : public GuiScene {
public:
    static constexpr const char* TITLE_SCENE = "scenes/main_menu";
    static constexpr double PAUSE = 0.3;

    // The modules checked before the title, in order.
    static const std::vector<std::string>& modules();

    // The sheets of the map from Assets.
    LoadingScene();
    // A given preload list (tests, tools).
    explicit LoadingScene(std::vector<std::string> preload);
    ~LoadingScene() override;

    void process(double dt) override;

    size_t preload_size() const { return preload_.size(); }
    size_t finished() const { return finished_; }
    float progress() const;
    // Failures of the module check (empty before it ran or when all were there).
    const std::vector<std::string>& failures() const { return failures_; }
    bool checked() const { return checked_; }
    engine::Label& label() { return *label_; }

    // The module check and the switch (run after the pause; public for tests and tools).
    void check_and_switch();

protected:
    void on_ready() override;

private:
    void build();
    void show_failures();

    std::vector<std::string> preload_;
    std::unique_ptr<engine::ImageLoader> loader_;
    size_t finished_ = 0;
    bool loading_done_ = false;
    bool checked_ = false;
    std::vector<std::string> failures_;
    engine::Label* label_ = nullptr;
    engine::TextureProgressBar* bar_ = nullptr;
};

}  // namespace tavri
