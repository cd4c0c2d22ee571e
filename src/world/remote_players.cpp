/*
 * Owns the other players' avatars by peer id and shows them through three callbacks on the world
 * layers: figures, bars and texts. The callbacks walk all_ anew on each call, so add() and
 * remove() need no registration of their own. They capture this object, which must therefore stay
 * at its address while they are registered. A server host registers nothing and skips process().
 */
#include "world/remote_players.hpp"

#include <algorithm>
#include <limits>

#include "core/assets.hpp"
#include "core/outfit.hpp"
#include "engine/gfx/font_library.hpp"
#include "engine/ui/text_painter.hpp"

namespace tavri {

namespace {

constexpr float BUBBLE_ABOVE = 20, BUBBLE_ABOVE_MARK = 48;
constexpr float BUBBLE_W = 240;

// The position is the figure's lower-left corner, so the margins differ by side. Three tiles (192
// pixels) upward keep the name, 110 over the foot, drawn when the feet are already below the view.
// Sideways one spare tile is left: with the view starting at 0, x = -100 passes since -100 + 128 >
// 0, but x = -128 does not.
bool seen(const RemotePlayer& r, const engine::Rect& view) {
    if (!r.visible()) return false;
    const engine::Vec2 p = r.position();
    return p.x + 2 * RemotePlayer::T > view.x && p.x - RemotePlayer::T < view.x + view.w &&
           p.y + RemotePlayer::T > view.y && p.y - 3 * RemotePlayer::T < view.y + view.h;
}

void centred(engine::Canvas& c, engine::FontLibrary& fonts, const std::string& t, int size, engine::Color color,
             engine::Vec2 centre) {
    engine::TextStyle st;
    st.font = {"", size};
    st.color = color;
    st.outline = 3;
    st.filter = engine::Filter::linear;
    // Measured with the very style it is drawn in, outline included, or the text would sit off
    // centre.
    const engine::Vec2 sz = engine::TextPainter::block_size(fonts, st, {t});
    engine::TextPainter::line(c, fonts, st, t, {centre.x - sz.x / 2, centre.y - sz.y / 2});
}

// Words laid into lines no wider than `width`; a longer word stands alone.
std::vector<std::string> wrap(engine::FontLibrary& fonts, const engine::TextStyle& st, const std::string& text,
                              float width) {
    std::vector<std::string> lines;
    std::string line, word;
    auto flush_word = [&] {
        if (word.empty()) return;
        const std::string tried = line.empty() ? word : line + " " + word;
        // With a width of 240, a line whose next word would make it 250 wide is closed, and that
        // word opens the next line. An empty line takes its first word unmeasured, so no empty
        // lines arise.
        if (!line.empty() && engine::TextPainter::block_size(fonts, st, {tried}).x > width) {
            lines.push_back(line);
            line = word;
        } else {
            line = tried;
        }
        word.clear();
    };
    for (char ch : text) {
        // Repeated spaces find an empty word and collapse into one.
        if (ch == ' ') flush_word();
        else word.push_back(ch);
    }
    // The last word has no space after it and would be lost without this.
    flush_word();
    if (!line.empty()) lines.push_back(line);
    return lines;
}

}  // namespace

RemotePlayers::RemotePlayers(WorldLayers& layers, RemotePlayer::Host host) : host_(host) {
    if (host == RemotePlayer::Host::server) return;
    figures_ = layers.add_figures([this](const engine::Rect& view, std::vector<MapView::Figure>& out) {
        for (const auto& [id, r] : all_) {
            if (!seen(*r, view) || !r->outfit()) continue;
            // The draw function keeps this bare pointer, so it must run before the avatar is
            // removed or replaced.
            RemotePlayer* p = r.get();
            out.push_back({p->position().y, [p](engine::Canvas& c) {
                               // The sprite is given the tile's upper-left corner, one tile over
                               // the foot.
                               p->outfit()->draw(c, p->position() - engine::Vec2{0, float(RemotePlayer::T)});
                           }});
        }
    });
    bars_ = layers.add_painter(WorldLayers::PLAYER_BAR, [this](engine::Canvas& c, const engine::Rect& v) { draw_bars(c, v); });
    texts_ = layers.add_painter(WorldLayers::PLAYER_TEXT, [this](engine::Canvas& c, const engine::Rect& v) { draw_texts(c, v); });
}

// The pointer stays good while other peers come and go, since the map holds the avatars by
// unique_ptr; it ends with remove() or a new add() for the same peer.
RemotePlayer* RemotePlayers::find(int peer) {
    auto it = all_.find(peer);
    return it == all_.end() ? nullptr : it->second.get();
}

RemotePlayer& RemotePlayers::add(int peer, const engine::Json& info) {
    auto r = std::make_unique<RemotePlayer>(host_);
    r->setup(info);
    // Taken before the move, which leaves r null. A peer already in the map has its old avatar
    // destroyed here.
    RemotePlayer& out = *r;
    all_[peer] = std::move(r);
    return out;
}

void RemotePlayers::remove(int peer) { all_.erase(peer); }

void RemotePlayers::process(double dt, engine::Cell own_tile) {
    if (host_ == RemotePlayer::Host::server) return;  // nothing is shown there
    for (auto& [id, r] : all_) r->process(dt, own_tile);
}

// Returns 0 for nobody. Where figures overlap, the one whose centre is nearest to the point wins,
// and a tie keeps the lower id found first if all_ is ordered.
int RemotePlayers::at_point(engine::Vec2 p) const {
    int best = 0;
    float best_d = std::numeric_limits<float>::max();
    for (const auto& [id, r] : all_) {
        if (!r->visible()) continue;
        const engine::Vec2 o = r->position();
        const bool inside = p.x >= o.x + HIT_INSET && p.x <= o.x + RemotePlayer::T - HIT_INSET &&
                            p.y >= o.y - HIT_HEIGHT && p.y <= o.y;
        if (!inside) continue;
        const engine::Vec2 centre{o.x + RemotePlayer::T / 2.f, o.y - RemotePlayer::T / 2.f};
        // The squared distance is enough for comparing, so no root is taken.
        const float d = (p.x - centre.x) * (p.x - centre.x) + (p.y - centre.y) * (p.y - centre.y);
        if (d < best_d) best_d = d, best = id;
    }
    return best;
}

void RemotePlayers::draw_bars(engine::Canvas& c, const engine::Rect& view) const {
    auto back = Assets::instance().ui("statusbar_grey_125");
    if (!back) return;
    for (const auto& [id, r] : all_) {
        if (!seen(*r, view)) continue;
        const engine::Vec2 o = r->position();
        auto bar = [&](const char* fill, double part, float y) {
            auto front = Assets::instance().ui(fill);
            if (!front) return;
            const float w = back->width() * 0.5f, h = back->height() * 0.45f;
            // The offsets are negative and so go upward: with the foot at y = 200, the health
            // bar's middle lies at 200 - 81 = 119.
            const engine::Rect box{o.x + 32 - w / 2, o.y + y - h / 2, w, h};
            c.draw_rect(back, box);
            // bar_part() has already limited this to 0..1, and gives a full bar while the values
            // are unknown.
            const float f = float(part);
            if (f > 0) c.draw_sub(front, {0, 0, front->width() * f, float(front->height())}, {box.x, box.y, box.w * f, box.h});
        };
        bar("statusbar_health_125", RemotePlayer::bar_part(r->hp, r->hp_max), RemotePlayer::BAR_Y);
        bar("statusbar_mana_125", RemotePlayer::bar_part(r->mp, r->mp_max), RemotePlayer::MP_Y);
    }
}

void RemotePlayers::draw_texts(engine::Canvas& c, const engine::Rect& view) const {
    engine::FontLibrary& fonts = engine::FontLibrary::global();
    for (const auto& [id, r] : all_) {
        if (!seen(*r, view)) continue;
        const engine::Vec2 o = r->position();
        // Half of the 64-pixel tile, the middle of the figure.
        const float x = o.x + 32;
        centred(c, fonts, r->name_text(), 13, r->name_color(), {x, o.y + RemotePlayer::NAME_Y});
        if (const std::string lv = r->level_text(); !lv.empty())
            centred(c, fonts, lv, 11, RemotePlayer::LEVEL_COLOR, {x, o.y + RemotePlayer::LV_Y});
        if (!r->bubble_shown()) continue;
        engine::TextStyle st;
        st.font = {"", 12};
        st.outline = 3;
        st.filter = engine::Filter::linear;
        // An avatar with the PvP mark gets its bubble lifted higher over the name.
        const float above = r->pvp ? BUBBLE_ABOVE_MARK : BUBBLE_ABOVE;
        const std::vector<std::string> lines = wrap(fonts, st, r->bubble(), BUBBLE_W);
        const engine::Vec2 sz = engine::TextPainter::block_size(fonts, st, lines);
        // The bottom edge is fixed and more lines grow upward: with the foot at 300 and no mark it
        // lies at 300 - 110 - 20 = 170, so a 30-pixel block starts at 140.
        const engine::Rect box{x - sz.x / 2, o.y + RemotePlayer::NAME_Y - above - sz.y, sz.x, sz.y};
        // Drawn before the text so that it lies behind it, with 6 pixels to spare at the sides and
        // 3 above and below.
        c.fill_rect({box.x - 6, box.y - 3, box.w + 12, box.h + 6}, {0, 0, 0, 0.55f});
        engine::TextPainter::block(c, fonts, st, lines, box, engine::HAlign::center, engine::VAlign::top);
    }
}

}  // namespace tavri
