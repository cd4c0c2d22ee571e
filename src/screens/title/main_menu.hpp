#pragma once
// The title screen (scenes/main_menu): the list of this device's characters with start,
// create, import and delete, the LAN and online entries, the language flag and the options
// dialog, and the two creation screens (vocation portraits, then name and colours with a
// turning preview). Every change of state ends in build(), which redraws the current
// screen from the state below; entering the world stores the chosen entry as the root's
// current_char and switches to the world scene.
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/gui_scene.hpp"
#include "engine/core/json.hpp"
#include "screens/title/main_menu_characters.hpp"

namespace engine {
class BoxContainer;
class Button;
class Control;
class Label;
class LineEdit;
class HSlider;
}  // namespace engine

namespace tavri {

class MainMenuPreview;
class LanDialog;
class OnlineSession;
class OnlineDialog;
class ServerList;

class MainMenu : public GuiScene {
public:
    static constexpr float WIN_W = 832, WIN_H = 648, DIALOG_W = 520;
    // The corner buttons' column and the gap kept round the window.
    static constexpr float CORNER_W = 126, EDGE = 8;
    static constexpr const char* WORLD_SCENE = "scenes/world";
    static constexpr const char* CLIENT_CONFIG = "data/client_config.json";
    // The built-in news in English, for a language without its own.
    static constexpr const char* NEWS_TEXT =
        "When the Pale Court burned, they say the smoke rose for nine days. The scholars who survived wrote "
        "nothing of it.";
    struct Choice {
        const char* vocation;
        const char* gender;
    };
    static constexpr std::array<Choice, 4> CHOICES = {
        {{"warrior", "male"}, {"warrior", "female"}, {"wizard", "male"}, {"wizard", "female"}}};

    // The packaged client configuration; every key missing keeps its default.
    struct ClientConfig {
        bool release = false;
        std::string server_host;
        std::string server_name = "Tavri";
        int server_port = 7777;
        std::string news;  // empty: the built-in news
        static ClientConfig read(const std::string& path);
    };
    // The configured news, or the built-in news in the current language.
    static std::string news_text(const std::string& configured = "");
    // The news column of the title windows: its heading and the text, wrapped.
    static void add_news(engine::Control& body, const std::string& text);

    // `session`: the client's session on the dedicated server, which the online screens
    // show and drive. chars_path: the list file (empty: characters.json of the user folder).
    explicit MainMenu(OnlineSession& session, std::string chars_path = "");
    ~MainMenu() override;

    // --- state ---
    const ClientConfig& config() const { return config_; }
    // Another configuration than the packaged one (tests, tools); rebuilds.
    void set_config(const ClientConfig& c) {
        config_ = c;
        build();
    }
    MainMenuCharacters& characters() { return chars_; }
    const std::string& screen() const { return screen_; }
    int choice() const { return choice_; }
    const engine::Json& pending() const { return pending_; }
    const std::string& name_text() const { return name_text_; }
    engine::Control* dialog() const { return dialog_; }
    // What the LAN and online buttons open; the LAN dialog is set at creation, the
    // online one by its menu (the button does nothing without it).
    std::function<void()> on_lan, on_online;
    LanDialog& lan_dialog() { return *lan_; }
    OnlineDialog& online_dialog() { return *online_; }
    ServerList& server_list() { return *servers_; }
    // The chosen character becomes the current one and the world scene follows.
    void enter_world(const engine::Json& entry);
    // The same for a character the server accepted, with the server's copy of its save and
    // that copy's change number.
    void enter_online_world(const engine::Json& summary, const engine::Json& save, int64_t rev);
    // The creation screens for a character made on the server.
    void start_online_creation();

    // --- what the controls do ---
    void build();
    void set_screen(std::string s);
    void choose(int portrait);
    void confirm_vocation();
    void turn_preview();
    void pick_swatch(const std::string& key, std::string_view color);
    void randomize_look();
    void start_created();
    void play();
    void select_row(int i);
    void confirm_delete(size_t index);
    void delete_entry(size_t index);
    void open_import();
    // The import dialog's OK with the typed name; returns the error identifier shown, or "".
    std::string import_character(std::string_view typed);
    void open_options();
    void next_language();
    // Opens a dim with a centred panel headed by title; returns its column.
    engine::BoxContainer* open_dialog(const std::string& title, float width = DIALOG_W);
    void close_dialog();

    // --- what is shown (tests, tools) ---
    engine::Control& content() { return *content_; }
    engine::LineEdit* name_field() const { return name_field_; }
    engine::Label* error_line() const { return error_; }
    // The name screen's start button.
    engine::Button* create_button() const { return create_btn_; }
    MainMenuPreview* preview() const { return preview_; }
    // Swatch buttons of one look key in palette order (name screen).
    const std::vector<engine::Button*>& swatches(const std::string& key) const;
    engine::Button* find_button(std::string_view text) const;
    engine::HSlider* music_slider() const { return music_slider_; }
    engine::HSlider* sfx_slider() const { return sfx_slider_; }
    // Every label and button text now shown, for checks of the language.
    std::vector<std::string> texts() const;

protected:
    void on_ready() override;
    void process(double dt) override;

private:
    // The world left without the server confirming its last save: say so once.
    void tell_unconfirmed_save();
    // How far the menus shrink to fit the view (1 when they fit as they are).
    float fit_scale() const;
    engine::BoxContainer* window();
    engine::BoxContainer* title_bar(engine::BoxContainer* col, const std::string& title, std::string back);
    void build_main();
    void build_vocation();
    void build_name();
    // The name screen while the server judges an online creation.
    void show_creating();
    void fill_list(engine::BoxContainer* list);
    void make_row(engine::BoxContainer* list, size_t index);
    void swatch_row(engine::BoxContainer* col, const std::string& label, const std::string& key,
                    const std::string_view* palette, size_t count);
    void corner_buttons();
    void clear_refs();
    void on_language_changed();

    ClientConfig config_;
    MainMenuCharacters chars_;
    std::string screen_ = "main";
    int choice_ = 0;
    engine::Json pending_ = engine::Json::object();
    std::string name_text_;
    bool online_create_ = false;
    engine::Control* content_ = nullptr;
    engine::Control* dialog_ = nullptr;
    engine::LineEdit* name_field_ = nullptr;
    engine::Label* error_ = nullptr;
    engine::Button* create_btn_ = nullptr;
    MainMenuPreview* preview_ = nullptr;
    engine::HSlider* music_slider_ = nullptr;
    engine::HSlider* sfx_slider_ = nullptr;
    std::map<std::string, std::vector<engine::Button*>> swatches_;
    int turn_ = 0;
    OnlineSession& session_;
    std::unique_ptr<LanDialog> lan_;
    std::unique_ptr<OnlineDialog> online_;
    std::unique_ptr<ServerList> servers_;
};

}  // namespace tavri
