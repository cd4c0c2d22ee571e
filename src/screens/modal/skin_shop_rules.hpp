#pragma once
// The skin shop's rules without its widgets: the two grids (the own look and the skins
// owned; the catalogue with its tags), the selection and the turning preview, buying with
// platinum (the offline account through Premium, the dedicated server through its
// requests), putting a skin on over the own look saved before the first skin, and
// restoring that look. Every new look is announced with `look_changed`.
#include <memory>
#include <string>
#include <vector>

#include "core/inventory.hpp"
#include "engine/core/json.hpp"
#include "engine/core/signal.hpp"
#include "screens/modal/server_requests.hpp"

namespace tavri {

class SkinShopRules {
public:
    static constexpr const char* BASE_ID = "#base";  // no skin id of the file starts with '#'
    static constexpr int SOUND_BOUGHT = 13, SOUND_REVERTED = 14, SOUND_FAILED = -1;
    static constexpr const char* DIRS[4] = {"down", "left", "up", "right"};
    enum class Mode { buy, wear, revert };

    struct Cell {
        std::string id;
        engine::Json look;
        std::string tag;
        std::string tip;
        bool worn = false;
    };

    SkinShopRules(Inventory& inv, ServerRequests& server);

    void open(const std::string& shop_name, const engine::Json& catalog, const engine::Json& cur_look);
    void select(const std::string& id);
    // The sound to play (0 none); the caller saves and refreshes.
    int transact(Mode mode);
    void turn() { dir_ = (dir_ + 1) % 4; }

    const std::string& name() const { return name_; }
    const std::string& selection() const { return selection_; }
    const std::string& message() const { return message_; }
    const engine::Json& current_look() const { return cur_; }
    const char* dir() const { return DIRS[dir_]; }
    std::string gender() const;
    engine::Json base_look() const;
    bool in_catalog(const std::string& id) const;

    std::vector<Cell> own_cells() const;
    std::vector<Cell> shop_cells() const;
    struct Preview {
        engine::Json look;
        std::string name;
    };
    Preview preview() const;
    std::string money_text() const;
    // The two lines under the grids.
    std::string info_text() const;

    engine::Signal<const engine::Json&> look_changed;
    // A server answer arrived; the sound to play, then refresh.
    engine::Signal<int> answered;

private:
    engine::Json look_of(const std::string& id) const;
    int buy();
    int wear();
    int revert();
    void announce(engine::Json look);

    Inventory& inv_;
    ServerRequests& server_;
    std::string name_ = "Toko Skin";
    engine::Json catalog_ = engine::Json::object();
    engine::Json cur_ = engine::Json::object();
    std::string selection_;
    std::string message_;
    int dir_ = 0;
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace tavri
