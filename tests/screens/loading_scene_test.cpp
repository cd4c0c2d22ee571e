/*
 * Runs the loading screen as the current scene of a shell and steps it by frames until the title
 * takes over. The tests cover its three stages: counting the preloads, pausing, and checking the
 * registered modules before the switch. Failures are staged with bad files or by changing the
 * scene registry before that check.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "core/loading_scene.hpp"
#include "engine/ui/label.hpp"
#include "title/title_fixture.hpp"

namespace tavri::test {
namespace {

class LoadingTest : public TitleTest {
protected:
    // The tree takes ownership, so the raw pointer is taken before the move. The returned
    // reference must not be used once the title has replaced the scene.
    LoadingScene& start(std::vector<std::string> preload) {
        auto s = std::make_unique<LoadingScene>(std::move(preload));
        scene = s.get();
        shell.tree().change_scene_to(std::move(s));
        frame();
        return *scene;
    }
    bool on_title() { return dynamic_cast<MainMenu*>(shell.tree().current_scene()) != nullptr; }
    LoadingScene* scene = nullptr;
};

TEST_F(LoadingTest, EmptyListEndsAtOnceAndTheTitleFollowsAfterThePause) {
    auto& s = start({});
    frame(0.1);  // counts: nothing to load
    EXPECT_FLOAT_EQ(s.progress(), 0.f);
    frame(0.1);
    frame(0.1);
    EXPECT_FALSE(on_title());  // 0.2 s into the pause
    EXPECT_EQ(named(shell.gui().top(), "LoadingScene").size(), 1u);
    // The pause reaches 0.35 s and then 0.45 s, so it is held between two bounds: longer than 0.2
    // s, over by 0.45 s.
    frame(0.15);
    frame(0.1);
    EXPECT_TRUE(on_title());
    // The loading screen's widgets leave the interface with it.
    EXPECT_TRUE(named(shell.gui().top(), "LoadingScene").empty());
    EXPECT_EQ(named(shell.gui().top(), "MainMenu").size(), 1u);
}

TEST_F(LoadingTest, FailedLoadsCountAsFinishedAndEachPathLoadsOnce) {
    const std::string a = (dir_ / "missing_a.png").string(), b = (dir_ / "missing_b.png").string();
    engine::write_text(b, "not a picture");
    // Three entries but two different paths, one absent and one unreadable as a picture, hence a
    // size of 2.
    auto& s = start({a, b, a});
    EXPECT_EQ(s.preload_size(), 2u);
    // Loading takes real time, which frames alone do not pass, so each round sleeps 5 ms. After
    // 400 rounds, about 2 s, the loop gives up and the checks below fail instead of hanging.
    for (int i = 0; i < 400 && s.finished() < 2; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        frame();
    }
    EXPECT_EQ(s.finished(), 2u);
    EXPECT_FLOAT_EQ(s.progress(), 1.f);
    for (int i = 0; i < 30 && !on_title(); ++i) frame(0.05);
    EXPECT_TRUE(on_title());
}

TEST_F(LoadingTest, MissingModulesAreNamedInRedAndTheTitleStillFollows) {
    auto& reg = shell.tree().scenes();
    // Two ways to fail, a factory giving null and one that throws; both must end up in the list of
    // failures.
    reg.add("outfit", [] { return std::unique_ptr<engine::Node>(); });
    reg.add("ShopUI", []() -> std::unique_ptr<engine::Node> { throw std::runtime_error("broken"); });
    auto& s = start({});
    // Called directly, which skips the preload and the pause.
    s.check_and_switch();
    EXPECT_EQ(s.failures(), (std::vector<std::string>{"outfit", "ShopUI"}));
    EXPECT_EQ(s.label().text(),
              "Gagal memuat: outfit, ShopUI\n(lihat panel Output/Debugger untuk detail error)");
    EXPECT_EQ(s.label().color("font_color", {}), (engine::Color{1, 0.4f, 0.4f, 1}));
    EXPECT_TRUE(s.label().autowrap);
    frame();
    EXPECT_TRUE(on_title());
}

TEST_F(LoadingTest, WithoutTheTitleSceneTheLoadingScreenStays) {
    shell.tree().scenes().remove("scenes/main_menu");
    auto& s = start({});
    s.check_and_switch();
    EXPECT_EQ(s.failures(), (std::vector<std::string>{"scenes/main_menu"}));
    frame();
    EXPECT_EQ(shell.tree().current_scene(), &s);
    EXPECT_NE(s.label().text().find("scenes/main_menu"), std::string::npos);
}

TEST_F(LoadingTest, EveryModuleOfTheGameIsRegistered) {
    for (const auto& m : LoadingScene::modules()) EXPECT_TRUE(shell.tree().scenes().can_instantiate(m)) << m;
}

}  // namespace
}  // namespace tavri::test
