#include "world/world_exit.hpp"

#include "core/inventory.hpp"
#include "core/lang.hpp"
#include "engine/core/node_tree.hpp"
#include "net/net.hpp"
#include "world/world.hpp"

namespace tavri {

namespace {

const char* const TITLE_SCENE = "scenes/main_menu";
const char* const WORLD_SCENE = "scenes/world";

class NetServerSave : public WorldExit::ServerSave {
public:
    void send_final(const engine::Json& record) override {
        net().send_save(record, true);
    }
};

}  // namespace

std::unique_ptr<WorldExit::ServerSave> WorldExit::over_net() { return std::make_unique<NetServerSave>(); }

WorldExit::WorldExit(World& world, ServerSave& server) : world_(world), server_(server) {}

bool WorldExit::online() const { return world_.mode() == World::Mode::online_client; }

engine::Json WorldExit::final_save() {
    world_.remember_pos();
    engine::Json record = Inventory::instance().to_dict();
    server_.send_final(record);
    return record;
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
    world_.say(SAVING);
    if (tree) tree->after(SERVER_WAIT, world_, [&w = world_] {
        if (w.tree()) w.tree()->change_scene(TITLE_SCENE);
    });
}

void WorldExit::switch_language(std::string_view code) {
    if (leaving_) return;
    leaving_ = true;
    // Online the new screen loads the copy kept from entering; make it the live one so the
    // reload keeps everything done since, and let the server have it too.
    if (online()) {
        engine::Json record = final_save();
        if (world_.tree()) world_.tree()->root().set_meta("online_save", std::move(record));
    }
    Lang::instance().set_language(code);
    if (world_.tree()) world_.tree()->change_scene(WORLD_SCENE);
}

}  // namespace tavri
