/*
 * Builds the social windows into the world's layer and wraps each in an adapter that the head-up
 * frame opens and closes without knowing the window's type. An adapter holds a plain reference to
 * its window beside a weak token of the window's life, so a call made after the window is gone
 * does nothing. The window's closed signal is passed on through the interface, so listeners need
 * not know the window either.
 */
#include "screens/social/social_screens.hpp"

#include "screens/social/friends_window.hpp"
#include "screens/social/guild_window.hpp"
#include "screens/social/player_actions.hpp"
#include "screens/social/player_sheet_window.hpp"
#include "screens/social/ranking_window.hpp"
#include "world/world.hpp"

namespace tavri {

namespace {

// One overlay window behind one interface; the window belongs to the world's layer and
// may go first, so every call checks it is still there.
template <class I, class W>
class OverlayScreen : public I {
public:
    // The token is taken while the window is still there; being weak, it shows when the window
    // goes without keeping anything of it alive.
    explicit OverlayScreen(W& w) : w_(w), life_(w.life()) {
        w.closed.connect(*this, [this] { this->closed.emit(); });
    }
    // alive() must stand first: the short circuit keeps w_ from being touched once its window is
    // destroyed.
    bool is_open() const override { return alive() && w_.is_open(); }

protected:
    bool alive() const { return !life_.expired(); }
    W& w_;
    std::weak_ptr<int> life_;
};

// A window that opens and closes as it is, with no record to show.
template <class I, class W>
class PlainPanel : public OverlayScreen<I, W> {
public:
    using OverlayScreen<I, W>::OverlayScreen;
    void open() override {
        if (this->alive()) this->w_.open();
    }
    void close() override {
        if (this->alive()) this->w_.close_window();
    }
};
using FriendsPanel = PlainPanel<FriendsScreen, FriendsWindow>;
using RankingPanel = PlainPanel<RankingScreen, RankingWindow>;

class GuildPanel : public OverlayScreen<GuildScreen, GuildWindow> {
public:
    GuildPanel(GuildWindow& w, PlayerActions& players) : OverlayScreen(w), players_(players) {}
    // The door's record says nothing the hall needs: it shows the last guild view.
    void open(const engine::Json&) override {
        // A hall already open is left as it is, so a second press does not load the view into it
        // again.
        if (alive() && !w_.is_open()) w_.open(players_.guild_view());
    }
    void close() override {
        if (alive()) w_.close_window();
    }

private:
    PlayerActions& players_;
};

class SheetPanel : public OverlayScreen<PlayerSheetScreen, PlayerSheetWindow> {
public:
    using OverlayScreen::OverlayScreen;
    void open(const engine::Json& info, PlayerActionList actions) override {
        if (alive()) w_.open(info, std::move(actions));
    }
    void close() override {
        if (alive()) w_.close_window();
    }
};

}  // namespace

std::unique_ptr<FriendsScreen> SocialScreens::friends(World& world, ServerRequests& server, PlayerActions& players) {
    // The layer keeps the window and the caller owns the adapter, so dropping the adapter leaves
    // the window standing.
    return std::make_unique<FriendsPanel>(
        *world.layer().add<FriendsWindow>(world.windows(), world.layer(), server, players));
}

std::unique_ptr<RankingScreen> SocialScreens::ranking(World& world, ServerRequests& server,
                                                      std::function<std::string()> own_name) {
    return std::make_unique<RankingPanel>(*world.layer().add<RankingWindow>(world.windows(), server, std::move(own_name)));
}

std::unique_ptr<GuildScreen> SocialScreens::guild(World& world, ServerRequests& server, PlayerActions& players,
                                                  std::function<std::string()> own_name,
                                                  std::function<int64_t()> platinum) {
    auto* w = world.layer().add<GuildWindow>(world, server, players);
    // Both callbacks are set before the adapter exists, so they are in place by the first open
    // through it.
    w->own_name = std::move(own_name);
    w->platinum = std::move(platinum);
    return std::make_unique<GuildPanel>(*w, players);
}

std::unique_ptr<PlayerSheetScreen> SocialScreens::sheet(World& world) {
    return std::make_unique<SheetPanel>(*world.layer().add<PlayerSheetWindow>(world.windows()));
}

}  // namespace tavri
