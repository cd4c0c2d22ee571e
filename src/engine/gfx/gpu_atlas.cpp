/*
 * Packs small pictures into big textures. add finds columns on a shelf of the right height,
 * uploads a bordered copy and hands out a Slot; place turns that Slot into a position on the page,
 * and the Slot's destructor returns the columns. Slots hold the shared State weakly, so they may
 * outlive the atlas. They name page and shelf by index, so neither may be removed or reordered
 * while the atlas lives.
 */
#include "engine/gfx/gpu_atlas.hpp"

#include <algorithm>
#include <iterator>

namespace engine {

namespace {
constexpr int BORDER = 1;  // edge pixels repeated round each picture

// A stretch of free columns on a shelf, end exclusive.
struct Gap {
    int x0, x1;
};

struct Shelf {
    int y = 0, height = 0;
    int end = 0;  // columns from here on were never used
    std::vector<Gap> gaps;  // given back, sorted, never touching each other or `end`
};

struct Page {
    SDL_Texture* texture = nullptr;
    Filter filter = Filter::nearest;
    int next_y = 0;  // rows from here on hold no shelf yet
    std::vector<Shelf> shelves;
};

// The picture with its edge pixels repeated once all round.
Image bordered(const Image& img) {
    // The clamps need a picture of at least one pixel, which add checks first.
    const int w = img.width(), h = img.height();
    Image out(w + 2 * BORDER, h + 2 * BORDER);
    for (int y = 0; y < out.height(); ++y) {
        const Pixel* src = img.row(std::clamp(y - BORDER, 0, h - 1));
        Pixel* dst = out.row(y);
        for (int x = 0; x < out.width(); ++x) dst[x] = src[std::clamp(x - BORDER, 0, w - 1)];
    }
    return out;
}

// Takes the height with its border: a picture 30 high needs 32 and fits the 32 shelf, one 31 high
// needs 33 and goes to 64. Returns 0 when no shelf is tall enough.
int shelf_height(int h) {
    for (int s : GpuAtlas::SHELF_HEIGHTS)
        if (h <= s) return s;
    return 0;
}
}  // namespace

struct GpuAtlas::State {
    SDL_Renderer* renderer = nullptr;
    uint64_t serial = 0;
    int page_w = 0, page_h = 0;
    std::vector<Page> pages;

    // Merges the returned columns with free neighbours, so wide pictures can use them again. With
    // a gap 10 to 30 and end at 50, giving back 30 to 50 makes one gap from 10, which then moves
    // end back to 10.
    void give_back(size_t page, size_t shelf, int x0, int x1) {
        Shelf& s = pages[page].shelves[shelf];
        auto it = std::lower_bound(s.gaps.begin(), s.gaps.end(), x0, [](const Gap& g, int x) { return g.x0 < x; });
        it = s.gaps.insert(it, {x0, x1});
        if (it != s.gaps.begin() && std::prev(it)->x1 == it->x0) {
            std::prev(it)->x1 = it->x1;
            it = std::prev(s.gaps.erase(it));
        }
        if (std::next(it) != s.gaps.end() && std::next(it)->x0 == it->x1) {
            it->x1 = std::next(it)->x1;
            s.gaps.erase(std::next(it));
        }
        // One step is enough: gaps never touch each other, so no other gap can reach the new end.
        if (it->x1 == s.end) {
            s.end = it->x0;
            s.gaps.erase(it);
        }
    }
};

class GpuAtlas::Slot {
public:
    Slot(std::weak_ptr<State> state, size_t page, size_t shelf, int x0, int x1, int y)
        : state_(std::move(state)), page_(page), shelf_(shelf), x0_(x0), x1_(x1), y_(y) {}
    // Once the atlas is gone the lock fails and there is nothing to give back.
    ~Slot() {
        if (auto s = state_.lock()) s->give_back(page_, shelf_, x0_, x1_);
    }
    Slot(const Slot&) = delete;
    Slot& operator=(const Slot&) = delete;

    std::weak_ptr<State> state_;
    size_t page_, shelf_;
    int x0_, x1_, y_;
};

GpuAtlas::GpuAtlas(SDL_Renderer* renderer, uint64_t canvas_serial) : state_(std::make_shared<State>()) {
    state_->renderer = renderer;
    state_->serial = canvas_serial;
    SDL_RendererInfo info;
    int max_w = MAX_SIDE, max_h = MAX_SIDE;
    // A reported limit of 0 is ignored, which leaves MAX_SIDE in force.
    if (SDL_GetRendererInfo(renderer, &info) == 0) {
        if (info.max_texture_width > 0) max_w = std::min(max_w, info.max_texture_width);
        if (info.max_texture_height > 0) max_h = std::min(max_h, info.max_texture_height);
    }
    // Wide pages take in whole strips of sprite sheets; half as tall keeps a page's memory
    // at 32 MB.
    state_->page_w = max_w;
    state_->page_h = std::min(max_h, max_w / 2);
}

// Has to run before the renderer is destroyed, because SDL frees a renderer's textures along with
// it.
GpuAtlas::~GpuAtlas() {
    for (Page& p : state_->pages)
        if (p.texture) SDL_DestroyTexture(p.texture);
}

size_t GpuAtlas::pages() const { return state_->pages.size(); }

bool GpuAtlas::fits(int w, int h) const {
    const int sh = shelf_height(h + 2 * BORDER);
    return w > 0 && h > 0 && sh > 0 && sh <= state_->page_h && w + 2 * BORDER <= state_->page_w;
}

std::shared_ptr<GpuAtlas::Slot> GpuAtlas::add(const Image& image, Filter filter) {
    if (image.empty() || !fits(image.width(), image.height())) return nullptr;
    State& st = *state_;
    const int w = image.width() + 2 * BORDER, h = image.height() + 2 * BORDER, sh = shelf_height(h);
    // Takes the first gap wide enough on a shelf of exactly this height, then that shelf's unused
    // columns, and opens a new shelf only when no such shelf has room.
    auto room = [&](Page& p, size_t& shelf, int& x) {
        for (size_t i = 0; i < p.shelves.size(); ++i) {
            Shelf& s = p.shelves[i];
            if (s.height != sh) continue;
            for (auto g = s.gaps.begin(); g != s.gaps.end(); ++g)
                if (g->x1 - g->x0 >= w) {
                    shelf = i, x = g->x0;
                    if ((g->x0 += w) == g->x1) s.gaps.erase(g);
                    return true;
                }
            if (s.end + w <= st.page_w) {
                shelf = i, x = s.end;
                s.end += w;
                return true;
            }
        }
        if (p.next_y + sh > st.page_h) return false;
        p.shelves.push_back({p.next_y, sh, w, {}});
        p.next_y += sh;
        shelf = p.shelves.size() - 1, x = 0;
        return true;
    };
    size_t page = 0, shelf = 0;
    int x = 0;
    bool found = false;
    int of_filter = 0;
    for (; page < st.pages.size() && !found; ++page)
        if (st.pages[page].filter == filter) {
            ++of_filter;
            found = room(st.pages[page], shelf, x);
        }
    if (found) {
        // The loop stepped page once more after the find.
        --page;
    } else {
        if (of_filter >= MAX_PAGES_PER_FILTER) return nullptr;
        SDL_Texture* t =
            SDL_CreateTexture(st.renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, st.page_w, st.page_h);
        if (!t) return nullptr;
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, filter == Filter::linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        st.pages.push_back({t, filter, 0, {}});
        page = st.pages.size() - 1;
        if (!room(st.pages[page], shelf, x)) return nullptr;
    }
    const int y = st.pages[page].shelves[shelf].y;
    // Made before the upload, so that if the upload fails the slot's destructor gives the columns
    // back.
    auto slot = std::make_shared<Slot>(state_, page, shelf, x, x + w, y);
    const Image b = bordered(image);
    const SDL_Rect r{x, y, w, h};
    if (SDL_UpdateTexture(st.pages[page].texture, &r, b.data(), w * 4) != 0) return nullptr;
    return slot;
}

GpuAtlas::Place GpuAtlas::place(const Slot& slot) const {
    // Indexes mean something only in the atlas that made the slot; a slot whose atlas is gone
    // locks to null and is refused as well.
    if (slot.state_.lock() != state_) return {};
    const State& st = *state_;
    return {st.pages[slot.page_].texture, slot.x0_ + BORDER, slot.y_ + BORDER, st.page_w, st.page_h, true};
}

}  // namespace engine
