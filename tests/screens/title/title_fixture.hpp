#pragma once
// A running client on no screen: the data services, the shell with every scene, and a title
// screen over a private character list, with input that goes through the interface root.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/data_services.hpp"
#include "core/lang.hpp"
#include "engine/core/files.hpp"
#include "engine/core/paths.hpp"
#include "engine/gfx/font_library.hpp"
#include "engine/input/input_injector.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "net/net.hpp"
#include "screens/client_shell.hpp"
#include "screens/title/main_menu.hpp"

namespace tavri::test {

class TitleTest : public ::testing::Test {
protected:
    void SetUp() override {
        DataServices::start(false);
        engine::FontLibrary::global().use_default_faces(engine::data_dir());
        Lang::instance().set_language("en", false);
        dir_ = std::filesystem::path(engine::user_dir()) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::create_directories(dir_);
        list_path = (dir_ / "characters.json").string();
    }
    void TearDown() override { Lang::instance().set_language("id", false); }

    // A title screen over the list file as it is now.
    MainMenu& open_title() {
        auto m = std::make_unique<MainMenu>(net().session(), list_path);
        menu = m.get();
        shell.tree().change_scene_to(std::move(m));
        frame();
        return *menu;
    }
    void write_list(const std::string& text) { engine::write_text(list_path, text); }
    // A list of named warriors.
    void write_names(std::initializer_list<const char*> names) {
        engine::Json a = engine::Json::array();
        for (auto* n : names) a.push_back({{"name", n}, {"level", 1}, {"vocation", "warrior"}, {"gender", "male"}});
        write_list(engine::dump_compact(a));
    }
    engine::Json list_file() const {
        auto j = engine::load_json_file(list_path);
        return j ? *j : engine::Json();
    }
    void frame(double dt = 1.0 / 60) {
        shell.frame(dt, nullptr);
        shell.gui().layout();
    }
    engine::Vec2 centre(const engine::Control& c) const {
        auto r = c.global_rect();
        return {r.x + r.w / 2, r.y + r.h / 2};
    }
    // Presses and releases the pointer on the control's centre, as a player would.
    void click(const engine::Control& c) {
        shell.gui().layout();
        input.tap(centre(c));
    }
    // Every control of that name under c, in tree order.
    static std::vector<engine::Control*> named(engine::Control& c, std::string_view name) {
        std::vector<engine::Control*> out;
        if (c.name == name) out.push_back(&c);
        for (auto& ch : c.children())
            for (auto* x : named(*ch, name)) out.push_back(x);
        return out;
    }
    std::string t(const char* id) const { return Lang::instance().t(id); }

    ClientShell shell{{1280, 720}};
    engine::InputInjector input{[this](const engine::InputEvent& e) { return shell.gui().input(e); },
                                [this](double dt) { shell.gui().update(dt); }};
    MainMenu* menu = nullptr;
    std::string list_path;
    std::filesystem::path dir_;
};

}  // namespace tavri::test
