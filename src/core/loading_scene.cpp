/*
 * Runs the screen in stages: the constructor builds the controls, on_ready() starts the loads, and
 * process() polls them until as many have ended as preload_ holds. A delayed call then enters
 * check_and_switch(), which tests the modules and asks the tree for the title scene. loading_done_
 * ends the polling stage and checked_ keeps the check from running twice. build() must come before
 * the rest, since the later stages write through bar_ and label_.
 */
#include "core/loading_scene.hpp"

#include <algorithm>

#include "core/assets.hpp"
#include "core/lang.hpp"
#include "core/sound.hpp"
#include "core/ui.hpp"
#include "engine/core/format.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node_tree.hpp"
#include "engine/core/paths.hpp"
#include "engine/gfx/image_loader.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/nine_patch_panel.hpp"
#include "engine/ui/texture_progress_bar.hpp"
#include "engine/ui/texture_rect.hpp"

namespace tavri {

namespace {

// The separator depends on whether s is still empty, so {"a", "b"} gives "a, b" with no comma at
// either end.
std::string joined(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& x : v) s += (s.empty() ? "" : ", ") + x;
    return s;
}

// Places c by its edges: anchors as fractions of the parent, offsets in pixels.
void place(engine::Control& c, engine::Control::Anchors a, engine::Margins off) { c.set_anchors(a, off); }

}  // namespace

const std::vector<std::string>& LoadingScene::modules() {
    static const std::vector<std::string> list = {"menu_skin", "vocation_data", "outfit",  "main_menu",
                                                  "char_info_ui", "spell_shop_ui", "ShopUI", "world"};
    return list;
}

LoadingScene::LoadingScene() : LoadingScene(Assets::instance().atlas_paths_for_map()) {}

// The first occurrence of a path keeps its place: {a, b, a} becomes {a, b}, and preload_size() is
// then 2. The progress fraction counts these distinct paths.
LoadingScene::LoadingScene(std::vector<std::string> preload) : GuiScene("LoadingScene") {
    // Each sheet is loaded once.
    for (auto& p : preload)
        if (std::find(preload_.begin(), preload_.end(), p) == preload_.end()) preload_.push_back(std::move(p));
    build();
}

// Defined here because the header only forward-declares ImageLoader, and the unique_ptr needs the
// complete type to delete it.
LoadingScene::~LoadingScene() = default;

void LoadingScene::build() {
    auto& ui = layer();
    ui.set_theme(Lang::instance().theme());
    auto& assets = Assets::instance();

    auto* bg = ui.add<engine::TextureRect>(assets.ui("loading_bg"), engine::TextureRect::Stretch::keep_aspect_covered);
    bg->clip_contents = true;
    bg->mouse_filter = engine::Control::MouseFilter::ignore;
    place(*bg, {0, 0, 1, 1}, {0, 0, 0, 0});

    // Stays null when Assets is headless or the PNG does not load; the layout below then assumes
    // 128 by 128 pixels.
    engine::TextureRef logo_tex;
    if (!assets.headless())
        if (auto img = engine::Image::load_png(engine::data_path("assets/tavri128.png")))
            logo_tex = engine::Texture::from_image(std::move(*img), engine::Filter::linear);
    auto* logo = ui.add<engine::TextureRect>(logo_tex, engine::TextureRect::Stretch::keep_aspect_centered);
    logo->mouse_filter = engine::Control::MouseFilter::ignore;
    engine::Vec2 ls = logo_tex ? logo_tex->size() : engine::Vec2{128, 128};
    // Half the width goes to either side of the centre, and the top edge sits 150 pixels above it.
    // A logo 128 high therefore spans -150 to -22.
    place(*logo, {.5f, .5f, .5f, .5f}, {-ls.x / 2, -150, ls.x / 2, -150 + ls.y});

    auto* frame = ui.add<engine::NinePatchPanel>(assets.ui("statusbar_loading_backdrop"), engine::Margins(6));
    frame->mouse_filter = engine::Control::MouseFilter::ignore;
    place(*frame, {.5f, 1, .5f, 1}, {-220, -110, 220, -84});

    bar_ = frame->add<engine::TextureProgressBar>();
    bar_->progress = assets.ui("statusbar_loading");
    bar_->nine_patch_stretch = true;
    bar_->stretch_margins = {4, 0, 4, 0};
    bar_->min_value = 0;
    bar_->max_value = 1;
    bar_->value = 0;
    bar_->mouse_filter = engine::Control::MouseFilter::ignore;
    // These offsets are relative to the frame, which is 440 by 26 pixels, so the bar keeps 4
    // pixels free at the sides and 5 above and below.
    place(*bar_, {0, 0, 0, 0}, {4, 5, 436, 21});

    label_ = ui.add_child(UI::label(Lang::instance().t("id_connection_to_game_server_preloading"), 16));
    label_->h_align = engine::HAlign::center;
    label_->mouse_filter = engine::Control::MouseFilter::ignore;
    place(*label_, {.5f, 1, .5f, 1}, {-220, -75, 220, -51});
}

void LoadingScene::on_ready() {
    // loader_ is null until this point, and process() returns at once while it is.
    loader_ = std::make_unique<engine::ImageLoader>(2);
    for (const auto& p : preload_) loader_->request(p);
    Sound::instance().play_music(1);
}

float LoadingScene::progress() const { return bar_ ? bar_->value : 0.f; }

void LoadingScene::process(double) {
    if (loading_done_ || !loader_) return;
    loader_->poll();
    // Counted afresh on each call, so a sheet that ended earlier is not added twice. A failed load
    // counts as ended, otherwise one bad sheet would hold the screen here for good.
    size_t n = 0;
    for (const auto& p : preload_) {
        auto st = loader_->status(p);
        if (st == engine::ImageLoader::Status::done || st == engine::ImageLoader::Status::failed) ++n;
    }
    finished_ = n;
    // With 3 of 12 sheets ended the bar shows 0.25. The divisor is at least 1, so an empty list
    // gives 0 instead of 0/0, and the test below then passes on the first call.
    bar_->value = float(double(finished_) / double(std::max<size_t>(preload_.size(), 1)));
    if (finished_ < preload_.size()) return;
    // Set before the check is scheduled, so a further process() call cannot schedule a second one.
    loading_done_ = true;
    set_process(false);
    if (tree()) tree()->after(PAUSE, *this, [this] { check_and_switch(); });
}

void LoadingScene::check_and_switch() {
    // checked_ is set only once there is a tree, so a call made too early has no effect and can be
    // repeated.
    if (checked_ || !tree()) return;
    checked_ = true;
    auto& reg = tree()->scenes();
    for (const auto& m : modules())
        if (!reg.can_instantiate(m)) failures_.push_back(m);
    // The title is really built here, while the modules above are just asked whether they could
    // be.
    auto title = reg.instantiate(TITLE_SCENE);
    if (!title) failures_.push_back(TITLE_SCENE);
    if (!failures_.empty()) show_failures();
    // Only a missing title scene stops the switch. Other failures are displayed and the change is
    // still requested.
    if (!title) return;
    auto err = tree()->change_scene_to(std::move(title));
    // The error text replaces a failure list already in the label; failures_ keeps the names.
    if (err != engine::SceneError::ok)
        label_->set_text(engine::format("change_scene gagal, kode %d", {static_cast<int>(err)}));
}

void LoadingScene::show_failures() {
    std::string list = joined(failures_);
    label_->set_text("Gagal memuat: " + list + "\n(lihat panel Output/Debugger untuk detail error)");
    label_->color_overrides["font_color"] = {1, 0.4f, 0.4f, 1};
    label_->autowrap = true;
    // The lower edge moves from -51 to -15, which raises the label from 24 to 60 pixels for the
    // wrapped list and the hint under it.
    place(*label_, {.5f, 1, .5f, 1}, {-220, -75, 220, -15});
    engine::log_error("Script gagal dikompilasi: " + list);
}

}  // namespace tavri
