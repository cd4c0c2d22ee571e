/*
 * Checks the widgets that the UI and MenuSkin factories hand out, by building each one and reading
 * back its styles, colours, fonts and sizes. Two tests go further and send pointer presses through
 * a GuiRoot, to show that a label on top does not swallow them and that a button press reaches the
 * sound service. That second one connects the shared service to a local null backend and must
 * disconnect it before returning. Many comparisons are between pointers, so they check that a
 * style or picture is shared and not just equal.
 */
#include <gtest/gtest.h>

#include "core/lang.hpp"
#include "core/menu_skin.hpp"
#include "core/sound.hpp"
#include "core/ui.hpp"
#include "engine/audio/null_audio.hpp"
#include "engine/ui/gui_root.hpp"

using engine::InputEvent;
using tavri::MenuSkin;
using tavri::UI;

namespace {

TEST(UiFactories, NineSliceContentMarginFollowsTheSliceUnlessGiven) {
    // Any negative content margin means "not given" and falls back to the slice margin, as -1 and
    // -0.5 do here. Zero is a real value: a slice of 4 with content 0 keeps 0.
    struct Case {
        float margin, content, want;
    } cases[] = {{10, -1, 10}, {10, 6, 6}, {4, 0, 0}, {6, -0.5f, 6}};
    for (const auto& c : cases) {
        auto s = UI::sbtex("button_default_idle", c.margin, c.content);
        EXPECT_EQ(s->slice, engine::Margins(c.margin));
        EXPECT_EQ(s->content_margins, engine::Margins(c.want)) << c.margin << " " << c.content;
    }
    auto p = UI::panel("backdrop_smallbox", 12, {5, 7}, {200, 90});
    EXPECT_EQ(p->rect().x, 5);
    EXPECT_EQ(p->rect().h, 90);
    ASSERT_TRUE(p->own_style);
    // The panel was given only the 12, so its content margin has to follow the slice.
    EXPECT_EQ(p->own_style->content_margins, engine::Margins(12));
}

TEST(UiFactories, LabelsAreOutlinedInTheWorldAndPlainOnParchment) {
    auto in_game = UI::label("Kota", 20);
    // The outline keeps text readable over the game picture. The menu label further down expects
    // 0, so the two factories must not share this default.
    EXPECT_EQ(in_game->text_style().outline, 3);
    EXPECT_FLOAT_EQ(in_game->text_style().outline_color.a, 0.9f);
    EXPECT_EQ(in_game->text_style().color, UI::PARCHMENT);
    EXPECT_EQ(in_game->text_style().font.size, 20);
    EXPECT_EQ(in_game->text_style().filter, engine::Filter::nearest);
    EXPECT_EQ(UI::world_label("Nama")->text_style().filter, engine::Filter::linear);

    // Both factories write in the current language's interface font.
    EXPECT_EQ(in_game->font().path, tavri::Lang::instance().ui_font().path);
    EXPECT_EQ(MenuSkin::button("Masuk")->font().path, tavri::Lang::instance().ui_font().path);
    EXPECT_EQ(MenuSkin::button("Masuk", "primary", {160, 38}, 20)->font().size, 20);

    auto menu = MenuSkin::label("Masuk");
    EXPECT_EQ(menu->text_style().outline, 0);
    EXPECT_EQ(menu->text_style().color, MenuSkin::INK);

    auto rich = UI::rich_label("[b]Api[/b]", 14);
    // Ignoring the mouse is what lets a press pass through the label to a control below it, which
    // the next test tries out with real events.
    EXPECT_EQ(rich->mouse_filter, engine::Control::MouseFilter::ignore);
    EXPECT_FALSE(rich->fit_content);
}

TEST(UiFactories, ARichLabelLetsPressesThroughToTheButtonBelow) {
    engine::GuiRoot root({400, 300});
    auto* b = root.top().add_child(UI::nine_button("OK", "button_default_idle", "button_default_active"));
    b->set_position({10, 10});
    // Added after the button, so it lies on top. Its rectangle covers the point (40, 30) pressed
    // below, and without the ignore filter it would take the press.
    auto* over = root.top().add_child(UI::rich_label("over the button"));
    over->set_rect({0, 0, 300, 100});
    int presses = 0;
    // The cast is unchecked and holds only as long as nine_button builds an engine::Button.
    static_cast<engine::Button*>(b)->pressed.connect([&] { ++presses; });
    root.layout();
    // A press needs both events, down and then up on the same button, and the two together must
    // count once.
    root.input(InputEvent::pointer_event(InputEvent::Type::pointer_down, {40, 30}));
    root.input(InputEvent::pointer_event(InputEvent::Type::pointer_up, {40, 30}));
    EXPECT_EQ(presses, 1);
}

TEST(UiFactories, EveryFactoryButtonPlaysTheClick) {
    engine::NullAudio audio;
    tavri::Sound::instance().set_backend(&audio);
    tavri::Sound::instance().reload();
    engine::GuiRoot root({600, 400});
    std::vector<engine::BaseButton*> buttons = {
        root.top().add_child(UI::nine_button("A", "button_default_idle", "button_default_active")),
        root.top().add_child(UI::icon_button("settings_idle", "settings_active")),
        root.top().add_child(MenuSkin::button("B", "primary")),
    };
    // Placed 100 apart so that a press near one button's corner cannot land on its neighbour.
    for (size_t i = 0; i < buttons.size(); ++i) buttons[i]->set_position({10, 10 + float(i) * 100});
    root.layout();
    for (size_t i = 0; i < buttons.size(); ++i) {
        size_t before = audio.voices().size();
        // One frame runs before the count is taken, so that a sound still waiting to start is not
        // credited to this button.
        tavri::Sound::instance().process(0.01);
        before = audio.voices().size();
        engine::Vec2 at = buttons[i]->global_rect().pos() + engine::Vec2{4, 4};
        root.input(InputEvent::pointer_event(InputEvent::Type::pointer_down, at));
        root.input(InputEvent::pointer_event(InputEvent::Type::pointer_up, at));
        // The press only asks for the effect. Its voice shows up once the service processes a
        // frame.
        tavri::Sound::instance().process(0.01);
        EXPECT_EQ(audio.voices().size(), before + 1) << "button " << i;
        EXPECT_EQ(buttons[i]->focus_mode, engine::Control::FocusMode::none);
    }
    // `audio` is a local variable and the service outlives it, so the service must not keep
    // pointing at it.
    tavri::Sound::instance().set_backend(nullptr);
}

TEST(UiFactories, IconButtonWithoutActivePictureKeepsTheIdleOne) {
    auto plain = UI::icon_button("settings_idle", "", {3, 4}, 2.f);
    ASSERT_TRUE(plain->normal);
    // With an empty active name the pressed and hover pictures are the very same object as the
    // idle one, so the button never goes blank.
    EXPECT_EQ(plain->pressed_texture, plain->normal);
    EXPECT_EQ(plain->hover, plain->normal);
    // The widget's size is the picture's size times the scale, here twice as large.
    EXPECT_EQ(plain->size(), plain->normal->size() * 2.f);
    EXPECT_EQ(plain->position(), (engine::Vec2{3, 4}));
    auto two = UI::icon_button("settings_idle", "settings_active");
    EXPECT_NE(two->pressed_texture, two->normal);
    EXPECT_EQ(two->hover, two->pressed_texture);
}

TEST(MenuSkinFactories, ButtonKindsAndTheDisabledLook) {
    struct Case {
        const char* kind;
        // One fill serves both hover and pressed, so `down_fill` is checked against the two of
        // them.
        engine::Color normal_fill, down_fill, text, pressed_text;
        float border_w;
    } cases[] = {
        {"primary", MenuSkin::GREEN, MenuSkin::GREEN_HI, MenuSkin::PARCHMENT, {1, 1, 1, 1}, 2},
        {"danger", MenuSkin::RED_DARK, MenuSkin::RED_DOWN, MenuSkin::PARCHMENT, {1, 1, 1, 1}, 1},
        {"secondary", MenuSkin::BTN, MenuSkin::BTN_DOWN, MenuSkin::INK, MenuSkin::INK, 1},
        {"fancy", MenuSkin::BTN, MenuSkin::BTN_DOWN, MenuSkin::INK, MenuSkin::INK, 1},
    };
    for (const auto& c : cases) {
        auto b = MenuSkin::button("Go", c.kind);
        auto fill = [&](const char* st) {
            // The cast is not checked at run time, so these styles have to stay FlatStyle for the
            // reads to be valid.
            return std::static_pointer_cast<const engine::FlatStyle>(b->style(std::string("button.") + st))->fill;
        };
        EXPECT_EQ(fill("normal"), c.normal_fill) << c.kind;
        EXPECT_EQ(fill("hover"), c.down_fill) << c.kind;
        EXPECT_EQ(fill("pressed"), c.down_fill) << c.kind;
        // The disabled style is the same object as the normal one. Only the text shows the
        // difference, at half its opacity, as checked below.
        EXPECT_EQ(b->style("button.disabled"), b->style("button.normal")) << c.kind;
        EXPECT_EQ(b->style("button.focus"), nullptr);
        EXPECT_EQ(std::static_pointer_cast<const engine::FlatStyle>(b->style("button.normal"))->border_width,
                  c.border_w);
        EXPECT_EQ(b->color("font_color", {}), c.text);
        EXPECT_EQ(b->color("font_hover", {}), c.text);
        EXPECT_EQ(b->color("font_pressed", {}), c.pressed_text);
        EXPECT_EQ(b->color("font_disabled", {}), c.text.with_alpha(0.5f)) << c.kind;
        EXPECT_EQ(b->custom_minimum_size, (engine::Vec2{160, 38}));
    }
}

TEST(MenuSkinFactories, PortraitsAreCutFromTheSheetByChoice) {
    struct Case {
        const char *voc, *gender;
        // An unknown vocation or an empty gender gives the first portrait, not a partial match:
        // "bard" with "female" is 0 and not 1, and "wizard" without a gender is 0 and not 2.
        int index;
    } cases[] = {{"warrior", "male", 0}, {"warrior", "female", 1}, {"wizard", "male", 2},
                 {"wizard", "female", 3}, {"bard", "female", 0}, {"wizard", "", 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(MenuSkin::portrait_index(c.voc, c.gender), c.index) << c.voc << " " << c.gender;
        auto t = MenuSkin::portrait(c.voc, c.gender);
        ASSERT_TRUE(t);
        // Portraits sit side by side, 118 pixels wide, and are measured from the first one. Index
        // 3 therefore starts 354 pixels to its right, wherever the row begins on the sheet.
        EXPECT_EQ(t->src_x() - MenuSkin::portrait("warrior", "male")->src_x(), c.index * 118);
        EXPECT_EQ(t->width(), 118);
        // Asking again returns the same texture object, so the cut is made once for each choice.
        EXPECT_EQ(t, MenuSkin::portrait(c.voc, c.gender));  // kept
    }
}

TEST(MenuSkinFactories, FramesOfPanelsRowsAndFields) {
    auto style = [](const engine::PanelContainer& p) {
        return std::static_pointer_cast<const engine::FlatStyle>(p.own_style);
    };
    auto panel = MenuSkin::panel();
    EXPECT_EQ(style(*panel)->fill, MenuSkin::PARCHMENT);
    EXPECT_EQ(style(*panel)->border_width, 2);
    EXPECT_EQ(style(*panel)->content_margins, engine::Margins(16));
    auto box = MenuSkin::box();
    EXPECT_FLOAT_EQ(style(*box)->border.a, 0.08f);
    auto header = MenuSkin::header("Pilih Karakter");
    EXPECT_EQ(header->custom_minimum_size.y, 36);
    // Makes sure there is a child before the next line takes the first one and treats it as a
    // label.
    ASSERT_EQ(header->children().size(), 1u);
    auto* title = static_cast<engine::Label*>(header->children()[0].get());
    EXPECT_EQ(title->text_style().color, MenuSkin::GOLD);
    EXPECT_EQ(title->h_align, engine::HAlign::center);
    EXPECT_EQ(MenuSkin::row_style(true)->fill, MenuSkin::ROW_ACTIVE);
    EXPECT_FLOAT_EQ(MenuSkin::row_style(false)->border.a, 0.1f);
    auto edit = MenuSkin::line_edit("Nama");
    EXPECT_EQ(std::static_pointer_cast<const engine::FlatStyle>(edit->style("line_edit.focus"))->border,
              MenuSkin::GOLD);
    EXPECT_EQ(edit->color("placeholder", {}), MenuSkin::MUTED);
    auto bg = MenuSkin::background();
    EXPECT_EQ(bg->mouse_filter, engine::Control::MouseFilter::ignore);
    engine::Image g = bg->texture->to_image();
    // The end rows must hold the two colours exactly, so a gradient that only approaches them
    // would fail. Reading (3, 255) also needs an image at least 4 wide and 256 high.
    EXPECT_EQ(g.get(0, 0), engine::Pixel::from(MenuSkin::BG_TOP));
    EXPECT_EQ(g.get(3, 255), engine::Pixel::from(MenuSkin::BG_BOTTOM));
}

}  // namespace
