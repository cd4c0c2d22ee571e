#pragma once
// The talking figures of the town: the quest givers, the masters of the crafting stations
// (with their props), the market trader and the rent keeper. Where they stand is read by
// TownLayout, whose cells the walk grid takes; each figure stands with its name over it, the
// trader with the market's sign, a quest giver with an animated sign of what it has for
// the player. A tapped figure is opened when the player stands beside it, else walked to
// along the shorter path to a free side and opened on arrival. What opens is the screens'
// business, reached through hooks.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/cell.hpp"
#include "engine/core/json.hpp"
#include "world/town_layout.hpp"
#include "world/world_layers.hpp"

namespace engine {
class FontLibrary;
}

namespace tavri {

class Outfit;
class World;

class TownFigures {
public:
    static constexpr double SIGN_FRAME_TIME = 0.2;
    static constexpr int SIGN_FRAMES = 4, SIGN_SIZE = 32;
    static constexpr int64_t BUMP_PAUSE_MS = 1500;
    static constexpr int OPEN_SFX = 1;

    using Kind = TownLayout::Kind;
    struct Figure {
        Kind kind = Kind::quest_giver;
        engine::Cell cell;
        std::string name;
        // The NPC record (quest giver, station master, keeper) or the market settings.
        engine::Json npc = engine::Json::object();
        // The station's id (the dialogue kind) or the keeper's id.
        std::string talk_kind;
        std::shared_ptr<Outfit> outfit;  // none for the keeper, whose land draws it
        // Quest givers: the sign strip shown now, empty when hidden.
        std::string sign;
    };

    struct Hooks {
        // A station master or the keeper: the dialogue with its record and kind.
        std::function<void(const engine::Json& npc, const std::string& kind)> open_talk;
        // The market screen; false when it does not exist or is already open.
        std::function<bool()> open_market;
        std::function<void(const std::string& name, const engine::Json& npc)> open_giver;
        // Screens over the player hide the bag and the in-game menu first.
        std::function<void()> hide_panels;
        std::function<void(int64_t id)> sfx;
    };

    explicit TownFigures(World& world);
    ~TownFigures();

    Hooks hooks;

    // The town's figures and props, on cells the walk grid has taken already. `draw`:
    // figures, props, names and signs (not on the server).
    void load(const TownLayout& town, bool draw);
    // The rent keeper, drawn by its land, which blocks its cell.
    void add_keeper(engine::Cell c, const engine::Json& npc, const std::string& kind);
    // A figure on a cell blocked already; a cell holds one figure.
    Figure& add(Kind kind, engine::Cell c, std::string name, engine::Json npc, bool draw = false);

    const Figure* at(engine::Cell c) const;
    // Where the texts over a figure stand this frame (map pixels, the extent of what is
    // drawn): its name and the market's sign or the quest sign over it. Under a panel laid
    // over the view they slide down together to just below it, with `room_above` kept clear
    // over them, but no lower than to cover the figure's head; they move sideways together to
    // stay between the side panels.
    struct Labels {
        engine::Rect name, sign;  // sign: empty when none
        engine::Vec2 shift;       // how far they slid (down, and sideways into the open view)
    };
    Labels labels(const Figure& f) const;
    // The top (map pixels) of the name and signs drawn over the figure on a cell.
    std::optional<float> labels_top(engine::Cell c) const;
    // The size of another part's label standing centred over a figure's labels (the quest
    // guide's), with its gap; unset or empty: none.
    std::function<engine::Vec2(engine::Cell)> room_above;
    // A cell the figures or their props stand on.
    bool blocks(engine::Cell c) const { return blocked_.count(c) > 0; }
    const std::vector<Figure>& figures() const { return figures_; }
    // Opens the figure or walks next to it: true when the cell is a figure's.
    bool talk_to(engine::Cell c);
    // After a step: opens the pending figure when beside it; true when it opened.
    bool arrived(engine::Cell pending);
    // Walking into a figure opens it, at most every 1.5 s.
    void bump(engine::Cell c);
    void open(engine::Cell c);
    // Quest signs by what each giver has for the player now.
    void refresh_signs();
    void tick(double dt);
    int sign_frame() const { return sign_frame_; }

private:
    bool may_open() const;
    void ready();
    void draw_texts(engine::Canvas& canvas, const engine::Rect& view);
    // What the figures draw this frame, worked out once for all the parts of the screen it
    // is drawn in: each outfit with the rectangle it covers, then each text and quest sign in
    // drawing order with the rectangle it may reach.
    struct Drawing {
        struct Body {
            Outfit* outfit;
            engine::Vec2 foot;
            engine::Rect reach;
        };
        struct Label {
            std::string text;  // a quest sign when empty
            int size = 0;
            engine::Color color;
            engine::Rect box, reach;
            engine::TextureRef strip;
            engine::Rect src;
        };
        std::vector<Body> bodies;
        std::vector<Label> labels;
        uint64_t frame = UINT64_MAX;
        size_t figures = 0;
    };
    const Drawing& drawing();

    World& world_;
    std::vector<Figure> figures_;
    std::unordered_set<engine::Cell> blocked_;
    std::string market_sign_;
    WorldLayers::Handle figures_handle_, texts_handle_;
    Drawing drawing_;
    double sign_clock_ = 0;
    int sign_frame_ = 0;
    int64_t last_bump_ms_ = -BUMP_PAUSE_MS - 1;
    bool drawn_ = false;
};

}  // namespace tavri
