#include "world/world_exit.hpp"

#include "core/inventory.hpp"
#include "core/lang.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node_tree.hpp"
#include "world/auto_resume.hpp"
#include "world/final_save_wait.hpp"
#include "world/player_movement.hpp"
#include "world/world.hpp"

namespace tavri {

namespace {

const char* const TITLE_SCENE = "scenes/main_menu";
const char* const WORLD_SCENE = "scenes/world";

class SessionServerSave : public WorldExit::ServerSave {
public:
    explicit SessionServerSave(OnlineSession& session) : session_(session) {}
    void send_final(const engine::Json& record, int64_t rev) override {
        const uint64_t before = session_.final_ticket();
        session_.send_save(record, true, rev);
        ticket_ = session_.final_ticket() != before ? session_.final_ticket() : 0;
    }
    // A save that never left (no line, no character) is as good as lost.
    OnlineSession::FinalSave fate() const override {
        return ticket_ ? session_.final_save(ticket_) : OnlineSession::FinalSave::lost;
    }

private:
    OnlineSession& session_;
    uint64_t ticket_ = 0;
};

}  // namespace

std::unique_ptr<WorldExit::ServerSave> WorldExit::over_session(OnlineSession& session) {
    return std::make_unique<SessionServerSave>(session);
}

WorldExit::WorldExit(World& world, ServerSave& server) : world_(world), server_(server) {}

bool WorldExit::online() const { return world_.mode() == World::Mode::online_client; }

engine::Json WorldExit::final_save() {
    world_.remember_pos();
    engine::Json record = world_.inv().to_dict();
    server_.send_final(record, world_.inv().server_rev);
    return record;
}

void WorldExit::confirm(std::function<void(OnlineSession::FinalSave)> then) {
    confirming_ = true;
    world_.say(SAVING);
    world_.movement().stop_walk();
    ReconnectOverlay* cover = nullptr;
    if (world_.tree()) {
        // Nothing more happens in the world while it waits: what the player did next would
        // not be in the save.
        cover = world_.layer().add<ReconnectOverlay>();
        cover->set_anchors_preset(engine::Control::Preset::full_rect);
        cover->set_rect({{0, 0}, world_.layer().size()});
        cover->say(SAVING);
        world_.windows().open(*cover);
    }
    world_.make_child<FinalSaveWait>(
        CONFIRM_WAIT, [this] { return server_.fate(); },
        [this, cover, alive = cover ? cover->life() : std::weak_ptr<int>(), then = std::move(then)](OnlineSession::FinalSave fate) {
            confirming_ = false;
            if (cover && !alive.expired()) {
                world_.windows().close(*cover);
                cover->queue_free();
            }
            if (fate != OnlineSession::FinalSave::stored)
                engine::log_warning("[simpan] simpanan terakhir tidak dikonfirmasi server");
            release_quit();
            then(fate);
        });
}

void WorldExit::release_quit() {
    if (!holding_quit_) return;
    holding_quit_ = false;
    if (world_.tree()) world_.tree()->release_quit(world_);
}

void WorldExit::quit_to_menu() {
    if (leaving_) return;
    leaving_ = true;
    engine::NodeTree* tree = world_.tree();
    if (!online()) {
        if (tree) tree->change_scene(TITLE_SCENE);
        return;
    }
    final_save();
    confirm([this](OnlineSession::FinalSave fate) {
        engine::NodeTree* t = world_.tree();
        if (!t) return;
        if (fate != OnlineSession::FinalSave::stored) t->root().set_meta(UNCONFIRMED, true);
        t->change_scene(TITLE_SCENE);
    });
}

void WorldExit::switch_language(std::string_view code) {
    if (leaving_) return;
    leaving_ = true;
    auto reload = [this, lang = std::string(code)](OnlineSession::FinalSave fate) {
        Lang::instance().set_language(lang);
        // A line lost meanwhile is being mended (or given up) by the reconnection, which
        // builds the world anew itself.
        if (fate == OnlineSession::FinalSave::lost && online()) {
            leaving_ = false;
            return;
        }
        if (world_.tree()) world_.tree()->change_scene(WORLD_SCENE);
    };
    if (!online()) return reload(OnlineSession::FinalSave::stored);
    // Online the new screen loads the copy kept from entering; make it the live one so the
    // reload keeps everything done since, and let the server have it too.
    engine::Json record = final_save();
    if (world_.tree()) {
        world_.tree()->root().set_meta("online_save", std::move(record));
        world_.tree()->root().set_meta("online_rev", world_.inv().server_rev);
    }
    confirm(std::move(reload));
}

void WorldExit::end_program() {
    if (!online()) return;
    if (world_.tree()) {
        world_.tree()->hold_quit(world_);
        holding_quit_ = true;
    }
    // A quit from the menu already waits for its save: the program ends with that wait.
    if (confirming_) return;
    leaving_ = true;
    final_save();
    confirm([](OnlineSession::FinalSave) {});
}

}  // namespace tavri
