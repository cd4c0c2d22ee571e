/*
 * Draws pictures, shapes and layers either through an SDL renderer or directly into the pixels of
 * an offscreen surface. The public calls turn their coordinates into device pixels with the
 * current transform and drop what the clip hides; while noting is on, the drawing calls feed a
 * hash and an area instead of drawing. On a memory canvas clear() is put off, so a drawing must
 * settle or replace the owed clear under it before touching pixels, and present() and
 * read_pixels() settle the rest. Layers redirect the same calls to another surface or render
 * target between begin_layer() and end_layer().
 */
#include "engine/gfx/canvas.hpp"

#include <atomic>
#include <cmath>
#include <cstring>

#include "engine/gfx/canvas_impl.hpp"
#include "engine/gfx/flat_triangles.hpp"
#include "engine/gfx/nine_slice.hpp"
#include "engine/gfx/texture_source.hpp"

namespace engine {

namespace {
// Gives every canvas, and every memory layer with its own renderer, a number of its own. It goes
// along with the renderer when a texture is asked for, since an SDL texture belongs to the
// renderer that made it.
std::atomic<uint64_t> next_serial{1};

SDL_Color sdl_color(const Color& c) {
    return {to_byte(c.r), to_byte(c.g), to_byte(c.b), to_byte(c.a)};
}

constexpr float kPi = 3.14159265358979f;

// Radius 20 gives 18, radius 2 is raised to 4 and radius 100 is held at 48. Circles and rings use
// twice this number for the full turn.
int arc_segments(float radius) { return std::clamp(int(radius * 0.9f), 4, 48); }
}  // namespace

Canvas::Canvas(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {
    impl_->serial = next_serial++;
    TextureSource::canvas_alive(impl_->serial, true);
    SDL_SetRenderDrawBlendMode(impl_->renderer, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info;
    // Software rendering is detected once here. It turns shared pages off and lets Impl::draw use
    // mirrored copies for flipped pictures.
    impl_->software = SDL_GetRendererInfo(impl_->renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    impl_->shared_pages = !impl_->software;
}

Canvas::~Canvas() {
    // Swapping back first puts the canvas' own surface, renderer and serial in their usual place,
    // so the layer's set and the canvas' set are each freed once below.
    if (impl_->layer.on) impl_->swap_layer();
    if (impl_->layer.renderer) {
        TextureSource::canvas_alive(impl_->layer.serial, false);
        SDL_DestroyRenderer(impl_->layer.renderer);
        SDL_FreeSurface(impl_->layer.surface);
    }
    // The serial is reported dead, and the target and atlas are let go, before the renderer is
    // destroyed, because SDL destroys a renderer's textures along with it. The surface goes last,
    // as the software renderer draws into it.
    TextureSource::canvas_alive(impl_->serial, false);
    impl_->target.reset();
    impl_->atlas.reset();
    if (impl_->renderer) SDL_DestroyRenderer(impl_->renderer);
    if (impl_->surface) SDL_FreeSurface(impl_->surface);
}

std::unique_ptr<Canvas> Canvas::offscreen(int width, int height) {
    auto impl = std::make_unique<Impl>();
    // Sizes below 1 are raised to 1. From here the surface belongs to this function until the
    // Canvas is built, hence the explicit free when no renderer can be made.
    impl->surface = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, height), 32,
                                                   SDL_PIXELFORMAT_RGBA32);
    if (!impl->surface) return nullptr;
    impl->renderer = SDL_CreateSoftwareRenderer(impl->surface);
    if (!impl->renderer) {
        SDL_FreeSurface(impl->surface);
        return nullptr;
    }
    return std::make_unique<Canvas>(std::move(impl));
}

std::unique_ptr<Canvas> Canvas::offscreen_as_window(int width, int height, bool shared_pages) {
    auto c = offscreen(width, height);
    // A window's renderer flips pictures itself.
    if (c) c->impl_->own_memory = false, c->impl_->shared_pages = shared_pages, c->impl_->software = false;
    return c;
}

size_t Canvas::shared_page_count() const { return impl_->atlas ? impl_->atlas->pages() : 0; }

int Canvas::width() const {
    // While a render target is set, the canvas reports that target's size, not the size of its own
    // output.
    if (impl_->target) return impl_->target->width();
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(impl_->renderer, &w, &h);
    return w;
}

int Canvas::height() const {
    if (impl_->target) return impl_->target->height();
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(impl_->renderer, &w, &h);
    return h;
}

std::string Canvas::renderer_name() const {
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(impl_->renderer, &info) == 0 && info.name ? info.name : "unknown";
}

SDL_Texture* Canvas::Impl::gpu(const Texture& t) {
    if (!t.source()) return nullptr;
    return t.source()->gpu(renderer, serial);
}

GpuAtlas::Place Canvas::Impl::placed(const Texture& t, Filter f) {
    TextureSource* src = t.source().get();
    if (!src) return {};
    // Slots and refusals are kept per filter, 0 for nearest and 1 for linear, because a shared
    // page serves one filter.
    const int k = f == Filter::linear;
    if (shared_pages && !src->is_target() && !src->image.empty() && src->no_room[k] != serial) {
        if (!atlas) atlas = std::make_unique<GpuAtlas>(renderer, serial);
        if (atlas->fits(src->width(), src->height())) {
            // A slot kept from earlier may no longer give a texture; then the picture is added to
            // the atlas again. If that fails, the serial is noted in no_room so later draws on
            // this canvas do not try each time.
            if (src->slots[k])
                if (GpuAtlas::Place p = atlas->place(*src->slots[k]); p.texture) return p;
            if ((src->slots[k] = atlas->add(src->image, f))) return atlas->place(*src->slots[k]);
            src->no_room[k] = serial;
        }
    }
    // Outside the shared pages the picture is its own page: offset 0, and the page size is the
    // size of the source. Callers can then work out coordinates the same way in both cases.
    return {src->gpu(renderer, serial), 0, 0, src->width(), src->height()};
}

namespace {
// Rounded half away from zero, as lround rounds: the clip is rounded at every draw, and
// the library call costs more than the drawing of a small picture.
int rounded(float v) {
    const float a = std::abs(v);
    // The cast drops the fraction of the absolute value, so 2.5 becomes 3 and -2.5 becomes -3,
    // while 2.4 becomes 2.
    int i = int(a);
    if (a - float(i) >= 0.5f) ++i;
    return v < 0 ? -i : i;
}
}  // namespace

void Canvas::Impl::apply_clip() {
    // The top of the stack is already the intersection of all clips below it, so it can be handed
    // to SDL alone. This must run again whenever the stack, the target or the renderer in use
    // changes.
    const auto& c = state().clips.back();
    if (!c) {
        SDL_RenderSetClipRect(renderer, nullptr);
        return;
    }
    SDL_Rect r{rounded(c->x), rounded(c->y), rounded(c->w), rounded(c->h)};
    SDL_RenderSetClipRect(renderer, &r);
}

std::optional<SoftBlend::Target> Canvas::Impl::memory() {
    // Direct access is given for the canvas' own RGBA surface and not while a render target is
    // set, since drawings then belong in the target's texture. Callers must have an SDL path ready
    // for an empty result.
    if (!own_memory || !surface || target || surface->format->format != SDL_PIXELFORMAT_RGBA32) return std::nullopt;
    // SDL may still hold earlier drawings in its queue. They have to land before pixels are
    // written directly, or they would appear on top of later ones.
    SDL_RenderFlush(renderer);
    // The pitch counts bytes and the blending code steps by pixels of 4 bytes, so a pitch of 400
    // becomes 100.
    SoftBlend::Target t{static_cast<Pixel*>(surface->pixels), surface->pitch / 4, 0, 0, surface->w, surface->h};
    if (const auto& c = state().clips.back()) {
        // Rounded as the renderer's own clip is.
        t.x0 = std::max(0, rounded(c->x)), t.y0 = std::max(0, rounded(c->y));
        // The right edge adds the rounded position and the rounded width, as the SDL clip does.
        // Rounding the sum instead could differ: 0.5 and 1.5 give 1 + 2 = 3 here, against 2 for
        // the sum.
        t.x1 = std::min(surface->w, rounded(c->x) + rounded(c->w));
        t.y1 = std::min(surface->h, rounded(c->y) + rounded(c->h));
    }
    return t;
}

void Canvas::clear(Color c) {
    // The leading number tells kinds of drawing apart in the hash, so a clear and a fill with the
    // same values do not hash alike. The other noting branches start with their own numbers.
    if (impl_->noting) return impl_->mix(int(5)), impl_->mix(c), impl_->note_area({0, 0, float(width()), float(height())});
    // Counts clears of the canvas or its layer, not of render targets; stretched_picture() passes
    // this count to its cache to tell frames apart.
    if (!impl_->target) ++impl_->frame;
    SDL_Color s = sdl_color(c);
    if (!impl_->target && !impl_->layer.on)
        if (auto m = impl_->memory()) {
            // No pixel is written yet. The colour is owed for the whole surface, and areas that
            // opaque pictures cover later need not be cleared at all.
            impl_->owed.owe(m->pixels, m->pitch, impl_->surface->w, impl_->surface->h, {s.r, s.g, s.b, s.a});
            return;
        }
    // The clip is lifted so that the whole target is cleared, and put back afterwards.
    SDL_RenderSetClipRect(impl_->renderer, nullptr);
    SDL_SetRenderDrawColor(impl_->renderer, s.r, s.g, s.b, s.a);
    SDL_RenderClear(impl_->renderer);
    impl_->apply_clip();
}

namespace {
bool clipped_away(const Canvas& c) {
    auto clip = c.clip();
    return clip && clip->empty();
}

// A drawing whose device rectangle lies wholly outside the clip leaves every pixel as it
// is: a pixel of margin each way outlasts any rounding of either.
bool outside_clip(const Canvas& c, const Rect& d) {
    auto clip = c.clip();
    return clip && !d.grow(1).intersects(clip->grow(1));
}
}  // namespace

void Canvas::draw(const TextureRef& tex, Vec2 pos, const DrawOptions& o) {
    if (!tex) return;
    draw_sub(tex, {0, 0, float(tex->width()), float(tex->height())},
             {pos.x, pos.y, tex->width() * o.scale.x, tex->height() * o.scale.y}, o);
}

void Canvas::draw_rect(const TextureRef& tex, const Rect& dest, const DrawOptions& o) {
    if (!tex) return;
    draw_sub(tex, {0, 0, float(tex->width()), float(tex->height())}, dest, o);
}

void Canvas::draw_sub(const TextureRef& tex, const Rect& src, const Rect& dest, const DrawOptions& o) {
    // An empty source or destination ends here, so the code further down can divide by the sizes.
    if (!tex || clipped_away(*this) || src.empty() || dest.empty()) return;
    // From here on positions are device pixels. Impl::draw does not apply the transform again, and
    // the hash sees the final place, so the same picture under a moved transform counts as a
    // different drawing.
    const Rect d = transform().apply(dest);
    if (outside_clip(*this, d)) return;
    if (impl_->noting) {
        Impl& m = *impl_;
        // A render target's pixels change under the same texture: never the same twice.
        static uint64_t target_draws = 0;
        if (tex->source() && tex->source()->is_target()) m.mix(++target_draws);
        // Everything that changes the resulting pixels has to be mixed in: a new drawing option
        // left out here would make two different pictures give the same note.
        m.mix(int(1)), m.mix(tex->id()), m.mix(src), m.mix(d), m.mix(o.modulate);
        m.mix(o.flip_h), m.mix(o.flip_v), m.mix(o.blend), m.mix(int(o.filter.value_or(tex->filter()))), m.mix(o.under);
        m.mix_clip();
        m.note_area(d);
        return;
    }
    impl_->draw(*tex, src, d, o);
}

// Takes d in device pixels and src relative to the texture's region. The owed clear is dealt with
// first, then the colour underneath, then direct drawing into memory, and the SDL renderer takes
// what is left.
void Canvas::Impl::draw(const Texture& tex, const Rect& src, const Rect& d, const DrawOptions& o) {
    const Filter f = o.filter.value_or(tex.filter());
    const uint8_t alpha = to_byte(o.modulate.a);
    // Pictures of the canvas' memory are drawn into it here: the software renderer takes
    // its slowest paths for stretched, faded, tinted and mirrored ones, and blends even
    // plain copies a pixel at a time. Unblended, only copies at full size and opacity
    // are done here.
    const SoftBlend::Paint paint{alpha, Pixel::from(o.modulate), f == Filter::linear, o.blend, o.flip_h, o.flip_v};
    // Sizes are compared as whole numbers, so a destination 32.4 wide still counts as unstretched
    // for a source of 32.
    const bool stretched = int(d.w) != int(src.w) || int(d.h) != int(src.h);
    const TextureSource* pixels = tex.source().get();
    const Pixel under = Pixel::from(o.under);
    // The texture's own piece of its picture, and the part of that drawn.
    const SoftBlend::Span part{tex.src_x(), tex.src_y(), tex.src_x() + tex.width(), tex.src_y() + tex.height()};
    const Rect from{tex.src_x() + src.x, tex.src_y() + src.y, src.w, src.h};
    if (owes()) {
        // A copy at full size replaces what is below where it is opaque: no clear is
        // needed there. Blended, the ground's pictures, opaque but for holes where other
        // layers lie, are such copies too.
        const bool copies = alpha == 255 && !stretched && under.a == 0 && f == Filter::nearest && pixels &&
                            !pixels->is_target() && !pixels->image.empty();
        std::optional<SoftBlend::Target> m;
        if (copies && !o.blend && (m = memory())) {
            // An unblended copy overwrites every pixel it covers, so the clear owed there is
            // dropped instead of carried out.
            const SoftBlend::Span s = SoftBlend::covered(*m, d, false);
            owed.replace(s.x0, s.y0, s.x1, s.y1);
        } else {
            // Worked out without memory(), which would flush SDL, because this first step only
            // asks whether anything is still owed in the area.
            const SoftBlend::Span s = SoftBlend::covered({nullptr, 0, 0, 0, INT32_MAX / 2, INT32_MAX / 2}, d, false);
            if (copies && owed.owes(s.x0, s.y0, s.x1, s.y1) && (m = memory()))
                if (const auto at = SoftBlend::shifted(*m, pixels->image, part, from, d, paint)) {
                    const SoftBlend::Span& c = at->covers;
                    // The callback is asked about rectangles of the canvas and subtracts the shift
                    // to look up the same pixels in the picture. With a shift of 100, canvas
                    // column 110 is picture column 10.
                    owed.cover(c.x0, c.y0, c.x1, c.y1, [&](int x0, int y0, int x1, int y1) {
                        return pixels->opaque(x0 - at->dx, y0 - at->dy, x1 - at->dx, y1 - at->dy);
                    });
                }
            // Whatever is still owed under a blended, stretched or faded picture is cleared for
            // real now, since the drawing mixes with it.
            settle(d);
        }
    }
    // First choice is one pass in which picture and colour are already combined. Otherwise the
    // colour is filled in and the picture is drawn over it by the code below.
    if (under.a > 0) {
        auto m = memory();
        if (m && pixels && !pixels->is_target() && !pixels->image.empty() &&
            draw_faded(*m, tex, src, d, paint, stretched, under))
            return;
        fill(d, under);
    }
    if (pixels && !pixels->is_target() && !pixels->image.empty() && (o.blend || (alpha == 255 && !stretched))) {
        if (auto m = memory()) {
            Rect at;
            if (TextureRef kept = paint.linear ? stretched_picture(tex, src, d, paint, at) : nullptr) {
                const TextureSource& k = *kept->source();
                SoftBlend::Paint copy = paint;
                // The kept picture already holds the smoothing and the mirroring, so doing them
                // again would blur it or flip it back. Opacity, tint and blending were left out of
                // it and still apply in this copy.
                copy.linear = copy.flip_h = copy.flip_v = false;
                SoftBlend::picture(*m, k.image, {0, 0, kept->width(), kept->height()}, {0, 0, at.w, at.h}, at, copy,
                                   &k.runs());
                return;
            }
            if (draw_faded(*m, tex, src, d, paint, stretched)) return;
            SoftBlend::picture(*m, pixels->image, part, from, d, paint, &pixels->runs());
            return;
        }
    }
    const GpuAtlas::Place at = placed(tex, f);
    SDL_Texture* t = at.texture;
    if (!t) return;
    // Three offsets add up: the place on the page, the region inside the source and the part asked
    // for. At 64 + 16 + 8 the copy starts at column 88.
    SDL_Rect s{int(at.x + tex.src_x() + src.x), int(at.y + tex.src_y() + src.y), int(src.w), int(src.h)};
    bool flip_h = o.flip_h;
    if (flip_h && software && !at.shared && !tex.source()->is_target()) {
        if (SDL_Texture* m = tex.source()->mirrored_gpu(renderer, serial)) {
            t = m;
            // The mirrored texture is the whole source reversed, so the part is found from the
            // other side: in a source 64 wide, a part at 10 with width 16 starts at 64 - 10 - 16 =
            // 38.
            s.x = tex.source()->width() - s.x - s.w;
            flip_h = false;
        }
    }
    // Blend mode, tint and opacity stay on an SDL texture after a draw, and textures are shared
    // between draws, so they are set every time.
    SDL_SetTextureBlendMode(t, o.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(t, to_byte(o.modulate.r), to_byte(o.modulate.g), to_byte(o.modulate.b));
    SDL_SetTextureAlphaMod(t, alpha);
    // A shared page is made for one filter.
    if (!at.shared) SDL_SetTextureScaleMode(t, f == Filter::linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    // Corners rounded down: SDL cuts toward zero, which would put pictures left of or
    // above the screen's edge a pixel off from their neighbours.
    SDL_FRect df{std::floor(d.x), std::floor(d.y), d.w, d.h};
    // Leaving out clear squares is right for a blended picture alone: unblended, its clear pixels
    // must replace what is below. Flipped pictures go on as one copy because draw_shown() does not
    // reorder its parts.
    if (!flip_h && !o.flip_v && o.blend && draw_shown(*tex.source(), at, s, df)) return;
    int flip = (flip_h ? SDL_FLIP_HORIZONTAL : 0) | (o.flip_v ? SDL_FLIP_VERTICAL : 0);
    if (flip) SDL_RenderCopyExF(renderer, t, &s, &df, 0.0, nullptr, SDL_RendererFlip(flip));
    else SDL_RenderCopyF(renderer, t, &s, &df);
}

// Returns false before drawing anything when the case does not fit, so the caller can go on with
// another path. It fits blended, untinted, unstretched pictures that are translucent or have a
// colour under them.
bool Canvas::Impl::draw_faded(const SoftBlend::Target& m, const Texture& tex, const Rect& src, const Rect& d,
                              const SoftBlend::Paint& paint, bool stretched, Pixel under) {
    const Pixel t = paint.tint;
    // Laid over a colour, a picture at full strength is one layer with it too.
    if (!paint.blend || (paint.alpha == 0 && under.a == 0) || (paint.alpha == 255 && under.a == 0) || t.r != 255 ||
        t.g != 255 || t.b != 255 || stretched)
        return false;
    // Whole pixels of the texture, one for one, as the plain blend then samples them.
    const bool whole = src.x == std::floor(src.x) && src.y == std::floor(src.y) && src.w == std::floor(src.w) &&
                       src.h == std::floor(src.h) && src.x >= 0 && src.y >= 0 && src.x + src.w <= float(tex.width()) &&
                       src.y + src.h <= float(tex.height());
    // The bound keeps the casts to int below within range, and written this way round it also
    // refuses NaN positions.
    if (!whole || !(std::abs(d.x) < 1e8f && std::abs(d.y) < 1e8f)) return false;
    const FadeCache::Faded pre = faded.get(tex, paint.alpha, under);
    if (!pre.picture) return false;
    SoftBlend::premultiplied(m, *pre.picture, *pre.runs,
                             {int(src.x), int(src.y), int(src.x + src.w), int(src.y + src.h)}, int(std::floor(d.x)),
                             int(std::floor(d.y)), paint.flip_h, paint.flip_v, under.a > 0);
    return true;
}

bool Canvas::Impl::draw_shown(const TextureSource& src, const GpuAtlas::Place& at, const SDL_Rect& s,
                              const SDL_FRect& d) {
    constexpr int T = TextureSource::SHOWN_TILE;
    // Worth it for big pictures only: the renderer draws each part as a few triangles more.
    if (own_memory && surface) return false;
    // Pictures under 512 by 512 pixels on screen, or under two squares of the source in either
    // direction, are left to a single copy.
    if (src.is_target() || src.image.empty() || d.w * d.h < 512.f * 512.f || s.w < 2 * T || s.h < 2 * T) return false;
    const std::vector<uint8_t>& shown = src.shown_tiles();
    const int cols = src.shown_columns();
    // Each part is placed from its distance to the start of the source. Drawn at double size, a
    // part that begins 100 pixels in lands 200 pixels from the left, and the next part starts
    // exactly where this one ends.
    const float kx = d.w / float(s.w), ky = d.h / float(s.h);
    // In the picture's own pixels.
    const int sx0 = s.x - at.x, sy0 = s.y - at.y, sx1 = sx0 + s.w, sy1 = sy0 + s.h;
    // Rows of squares, each run of shown squares one copy; the parts meet where the whole
    // would have been drawn, so the picture comes out as one copy of it would.
    for (int y0 = sy0; y0 < sy1;) {
        // The first and last squares may be cut by the part being drawn, so rows end at the next
        // square border or at sy1, whichever comes first.
        const int ty = y0 / T, y1 = std::min(sy1, (ty + 1) * T);
        for (int x0 = sx0; x0 < sx1;) {
            int x1 = x0;
            while (x1 < sx1 && shown[size_t(ty * cols + x1 / T)]) x1 = std::min(sx1, (x1 / T + 1) * T);
            // The square at x0 has nothing to show: go to the next square border without a copy.
            if (x1 == x0) {
                x0 = std::min(sx1, (x0 / T + 1) * T);
                continue;
            }
            const SDL_Rect part{at.x + x0, at.y + y0, x1 - x0, y1 - y0};
            const SDL_FRect to{d.x + float(x0 - sx0) * kx, d.y + float(y0 - sy0) * ky, float(x1 - x0) * kx,
                               float(y1 - y0) * ky};
            SDL_RenderCopyF(renderer, at.texture, &part, &to);
            x0 = x1;
        }
        y0 = y1;
    }
    return true;
}

// Gives a ready copy of the picture at its final size and sets at to where it belongs, or returns
// null when the caller should draw directly. The caller must not read at after a null result.
TextureRef Canvas::Impl::stretched_picture(const Texture& tex, const Rect& src, const Rect& d,
                                           const SoftBlend::Paint& paint, Rect& at) {
    // The bounds stand for no clip, since the kept copy must be whole even if part of it is hidden
    // now. Halved limits keep x1 - x0 inside an int: 1073741823 + 1073741824 is 2147483647.
    const SoftBlend::Span s =
        SoftBlend::covered({nullptr, 0, INT32_MIN / 2, INT32_MIN / 2, INT32_MAX / 2, INT32_MAX / 2}, d, false);
    if (s.empty()) return nullptr;
    const int w = s.x1 - s.x0, h = s.y1 - s.y0;
    // Pictures laid down at their own size on whole pixels are copied as they are.
    const bool whole = src.w == float(w) && src.h == float(h) && src.x == std::floor(src.x) && src.y == std::floor(src.y);
    if (whole || size_t(w) * size_t(h) > StretchCache::MAX_PICTURE_PIXELS) return nullptr;
    // Only the fraction of the position is part of the key, as it changes the sampling: a picture
    // moved from 10.25 to 53.25 finds the same copy, one moved to 10.5 does not.
    const StretchCache::Key key{tex.id(), src, d.w, d.h, d.x - std::floor(d.x), d.y - std::floor(d.y), paint.flip_h,
                                paint.flip_v};
    at = {float(s.x0), float(s.y0), float(w), float(h)};
    if (TextureRef kept = stretched.find(key)) return kept;
    // A size not met before is drawn directly, so a picture whose size changes all the time does
    // not fill the cache with copies used once.
    if (!stretched.seen_before(key, frame)) return nullptr;
    // Stretched in place of clear pixels, plain: fading and tint come when it is drawn.
    Image img(w, h);
    SoftBlend::Paint plain = paint;
    plain.alpha = 255, plain.tint = {255, 255, 255, 255}, plain.blend = false;
    const TextureSource& pixels = *tex.source();
    const SoftBlend::Span part{tex.src_x(), tex.src_y(), tex.src_x() + tex.width(), tex.src_y() + tex.height()};
    // The destination is shifted so the covered area starts at the image's corner. With d.x 10.5
    // and s.x0 10 it begins at 0.5, which keeps the fraction that the key stands for.
    SoftBlend::picture({img.data(), w, 0, 0, w, h}, pixels.image, part,
                       {tex.src_x() + src.x, tex.src_y() + src.y, src.w, src.h}, {d.x - s.x0, d.y - s.y0, d.w, d.h},
                       plain, &pixels.runs());
    TextureRef kept = Texture::from_image(std::move(img));
    stretched.keep(key, kept);
    return kept;
}

void Canvas::draw_nine_slice(const TextureRef& tex, const Rect& dest, const Margins& slice, Color modulate,
                             bool draw_center) {
    if (!tex || clipped_away(*this) || dest.empty()) return;
    const Transform2D& tr = transform();
    const Rect d = tr.apply(dest);
    if (outside_clip(*this, d)) return;
    if (impl_->noting) {
        Impl& m = *impl_;
        // The scale is mixed in besides the device rectangle, because the same rectangle cut at
        // another scale has borders of another thickness.
        m.mix(int(2)), m.mix(tex->id()), m.mix(d), m.mix(slice), m.mix(tr.scale), m.mix(modulate), m.mix(draw_center);
        m.mix_clip();
        m.note_area(d);
        return;
    }
    // In the canvas' own memory the pieces are put together once and then copied whole.
    if (impl_->memory())
        if (TextureRef whole = impl_->panels.get(tex, d, slice, tr.scale, draw_center)) {
            DrawOptions o;
            o.modulate = modulate;
            // The assembled panel is laid at its own size on a whole pixel, so Impl::draw sees an
            // unstretched picture. An empty result from the panel cache leads to the piecewise way
            // below.
            const Rect at{std::floor(d.x), std::floor(d.y), float(whole->width()), float(whole->height())};
            impl_->draw(*whole, {0, 0, at.w, at.h}, at, o);
            return;
        }
    auto pieces = NineSlice::cut(tex->size(), d, slice, tr.scale);
    // draw_sub() applies the current transform, so its inverse is pushed to cancel it. With scale
    // 2 and offset 10, device column 30 becomes 30 * 0.5 - 5 = 10, and 10 * 2 + 10 is 30 again. tr
    // refers into the stack and must not be used after this push.
    push_transform(Transform2D{-tr.offset / tr.scale, 1.f / tr.scale});  // pieces are in device pixels
    DrawOptions o;
    o.modulate = modulate;
    for (size_t i = 0; i < pieces.size(); ++i) {
        // Piece 4 is the middle of the nine; without it the panel is a frame that leaves what lies
        // inside it visible.
        if (i == 4 && !draw_center) continue;
        draw_sub(tex, pieces[i].src, pieces[i].dst, o);
    }
    pop_transform();
}

// All the shapes below end up here as lists of three corners per triangle. Corners without a uv
// entry use 0, 0, and fewer than 3 corners draw nothing.
void Canvas::triangles(const std::vector<Vertex>& verts, const TextureRef& tex, const std::vector<Vec2>& uv) {
    if (verts.size() < 3 || clipped_away(*this)) return;
    const GpuAtlas::Place at = tex ? impl_->placed(*tex, tex->filter()) : GpuAtlas::Place{};
    SDL_Texture* t = at.texture;
    std::vector<SDL_Vertex>& out = impl_->geometry;
    out.resize(verts.size());
    const Transform2D& tr = transform();
    for (size_t i = 0; i < verts.size(); ++i) {
        Vec2 p = tr.apply(verts[i].pos);
        out[i].position = {p.x, p.y};
        out[i].color = sdl_color(verts[i].color);
        Vec2 u = i < uv.size() ? uv[i] : Vec2{0, 0};
        if (t) {
            // uv is relative to the region; the SDL texture is the whole source or its page.
            const float sw = float(at.page_w), sh = float(at.page_h);
            // A region at column 64, 32 wide, on a page 256 wide turns u 0.5 into (64 + 16) / 256
            // = 0.3125.
            u = {(float(at.x + tex->src_x()) + u.x * float(tex->width())) / sw,
                 (float(at.y + tex->src_y()) + u.y * float(tex->height())) / sh};
            SDL_SetTextureColorMod(t, 255, 255, 255);
            SDL_SetTextureAlphaMod(t, 255);
        }
        out[i].tex_coord = {u.x, u.y};
    }
    // What the triangles can reach.
    const auto bounds = [&out] {
        float x0 = out[0].position.x, y0 = out[0].position.y, x1 = x0, y1 = y0;
        for (const SDL_Vertex& v : out) {
            x0 = std::min(x0, v.position.x), y0 = std::min(y0, v.position.y);
            x1 = std::max(x1, v.position.x), y1 = std::max(y1, v.position.y);
        }
        return Rect{x0, y0, x1 - x0, y1 - y0};
    };
    if (impl_->noting) {
        impl_->mix(int(3)), impl_->mix(tex ? tex->id() : 0);
        // Corners are mixed after the transform, with colour and texture position, so a shape that
        // moves on screen changes the note.
        for (const SDL_Vertex& v : out) impl_->mix(v);
        impl_->mix_clip();
        impl_->note_area(bounds());
        return;
    }
    // The bounding box is settled, not the exact shape, so owed pixels between the triangles are
    // cleared too.
    if (impl_->owes()) impl_->settle(bounds());
    if (!t && impl_->draw_shape(out)) return;
    // Corners left over after the last full triangle are ignored: 7 corners draw 6.
    SDL_RenderGeometry(impl_->renderer, t, out.data(), int(out.size() / 3 * 3), nullptr, 0);
}

// Handles shapes of a single colour in the canvas' own memory. It returns false with nothing drawn
// for gradients, for canvases without memory() and for triangles that FlatTriangles does not take,
// and SDL draws those.
bool Canvas::Impl::draw_shape(const std::vector<SDL_Vertex>& verts) {
    const SDL_Color c = verts[0].color;
    for (const SDL_Vertex& v : verts)
        if (v.color.r != c.r || v.color.g != c.g || v.color.b != c.b || v.color.a != c.a) return false;
    const auto m = memory();
    if (!m) return false;
    std::vector<Vec2>& pts = shape_points;
    pts.resize(verts.size() / 3 * 3);
    for (size_t i = 0; i < pts.size(); ++i) pts[i] = {verts[i].position.x, verts[i].position.y};
    if (!FlatTriangles::fillable(pts.data(), pts.size())) return false;
    FlatTriangles::fill(*m, pts.data(), pts.size(), {c.r, c.g, c.b, c.a});
    return true;
}

void Canvas::fill_rect(const Rect& r, Color c) {
    if (r.empty() || clipped_away(*this)) return;
    SDL_Color s = sdl_color(c);
    Rect d = transform().apply(r);
    if (outside_clip(*this, d)) return;
    if (impl_->noting) return impl_->mix(int(4)), impl_->mix(d), impl_->mix(s), impl_->mix_clip(), impl_->note_area(d);
    impl_->fill(d, {s.r, s.g, s.b, s.a});
}

void Canvas::Impl::settle(const Rect& d) {
    if (!owes()) return;
    // A pixel more each way than any drawing may round to.
    Rect r = d.grow(2);
    if (const auto& c = state().clips.back()) r = r.intersect(c->grow(1));
    if (r.empty()) return;
    // A float beyond the range of int has no defined conversion, so huge coordinates are limited
    // before the cast.
    auto whole = [](float v) { return int(std::clamp(v, -1e9f, 1e9f)); };
    owed.settle(whole(std::floor(r.x)), whole(std::floor(r.y)), whole(std::ceil(r.x + r.w)), whole(std::ceil(r.y + r.h)));
}

void Canvas::Impl::fill(const Rect& d, Pixel c) {
    // Settling comes first for both ways of filling, since a translucent colour blends with the
    // cleared background.
    settle(d);
    // SDL's software fill blends through its general pixel code, even when opaque.
    if (auto m = memory()) return SoftBlend::fill(*m, d, c);
    SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
    // The corner is rounded down like that of pictures in draw(), so a fill and a picture at the
    // same position start on the same pixel.
    SDL_FRect f{std::floor(d.x), std::floor(d.y), d.w, d.h};
    SDL_RenderFillRectF(renderer, &f);
}

void Canvas::fill_rect(const Rect& r, Color c, Color under) {
    const SDL_Color below = sdl_color(under), over = sdl_color(c);
    // One pass replaces two when the upper colour lets the lower one through. While noting, the
    // two separate fills below run instead and each enters the hash.
    if (below.a > 0 && over.a < 255 && !r.empty() && !clipped_away(*this) && !impl_->noting)
        if (auto m = impl_->memory()) {
            // Both colours are first combined into one that is already multiplied by its opacity,
            // and this single colour is then laid over the area.
            Pixel pre = SoftBlend::weighted({over.r, over.g, over.b, over.a});
            SoftBlend::weighted_over(&pre, 1, {below.r, below.g, below.b, below.a});
            impl_->settle(transform().apply(r));
            SoftBlend::fill_weighted(*m, transform().apply(r), pre);
            return;
        }
    fill_rect(r, under);
    fill_rect(r, c);
}

void Canvas::outline_rect(const Rect& r, Color c, float w) {
    if (r.empty()) return;
    // The border lies inside r and is at most half its shorter side: width 5 on a 10 by 6 box
    // becomes 3, where top and bottom meet.
    w = std::min({w, r.w / 2, r.h / 2});
    fill_rect({r.x, r.y, r.w, w}, c);
    fill_rect({r.x, r.y + r.h - w, r.w, w}, c);
    // The side bars leave out the rows of the top and bottom bars. Painted twice, the corners of a
    // translucent border would look darker; a 10 by 6 box with width 1 gets sides 4 high.
    fill_rect({r.x, r.y + w, w, r.h - 2 * w}, c);
    fill_rect({r.x + r.w - w, r.y + w, w, r.h - 2 * w}, c);
}

namespace {
// Outline of a rounded rectangle, clockwise from the top-left arc.
std::vector<Vec2> rounded_outline(const Rect& r, float rad, int seg) {
    rad = std::clamp(rad, 0.f, std::min(r.w, r.h) / 2);
    std::vector<Vec2> pts;
    Vec2 centers[4] = {{r.x + rad, r.y + rad}, {r.x + r.w - rad, r.y + rad}, {r.x + r.w - rad, r.y + r.h - rad},
                       {r.x + rad, r.y + r.h - rad}};
    // Each corner adds seg + 1 points, both ends included, so any radius gives 4 * (seg + 1)
    // points, even 0, where they coincide. seg must be above 0, as it divides.
    for (int c = 0; c < 4; ++c) {
        float a0 = kPi + c * kPi / 2;
        for (int i = 0; i <= seg; ++i) {
            float a = a0 + (kPi / 2) * float(i) / float(seg);
            pts.push_back({centers[c].x + std::cos(a) * rad, centers[c].y + std::sin(a) * rad});
        }
    }
    return pts;
}

void fan(std::vector<Vertex>& out, Vec2 center, const std::vector<Vec2>& pts, Color c) {
    // One triangle from the centre to each edge, the last one wrapping to the first point. The
    // outline has to be visible from the centre in full, as circles and rounded boxes are.
    for (size_t i = 0; i < pts.size(); ++i) {
        out.push_back({center, c});
        out.push_back({pts[i], c});
        out.push_back({pts[(i + 1) % pts.size()], c});
    }
}

void strip(std::vector<Vertex>& out, const std::vector<Vec2>& outer, const std::vector<Vec2>& inner, Color c) {
    size_t n = std::min(outer.size(), inner.size());
    // Two triangles fill the gap between point i and its follower on both outlines, so the lists
    // must run the same way from the same start. The wrap closes the ring.
    for (size_t i = 0; i < n; ++i) {
        size_t j = (i + 1) % n;
        out.push_back({outer[i], c}), out.push_back({outer[j], c}), out.push_back({inner[i], c});
        out.push_back({inner[i], c}), out.push_back({outer[j], c}), out.push_back({inner[j], c});
    }
}
}  // namespace

void Canvas::rounded_box(const Rect& r, float radius, Color fill, Color border, float bw) {
    if (r.empty()) return;
    std::vector<Vertex> v;
    bw = std::clamp(bw, 0.f, std::min(r.w, r.h) / 2);
    // The fill covers the inside of the border and does not run beneath it, so a translucent
    // border shows the background and not the fill.
    Rect inner = bw > 0 ? r.grow(-bw) : r;
    if (radius <= 0.5f) {
        // Square corners: plain rectangles are crisper than triangles.
        if (fill.a > 0) fill_rect(inner, fill);
        if (bw > 0 && border.a > 0) outline_rect(r, border, bw);
        return;
    }
    // Same point count on both outlines so the border strip pairs them up.
    int seg = arc_segments(radius) / 2 + 2;
    auto outer_pts = rounded_outline(r, radius, seg);
    // The inner corners follow the outer ones at the border's width: radius 8 with a border of 2
    // gives 6, and a border wider than the radius gives square inner corners.
    auto inner_pts = rounded_outline(inner, std::max(0.f, radius - bw), seg);
    if (fill.a > 0) fan(v, inner.center(), bw > 0 ? inner_pts : outer_pts, fill);
    if (bw > 0 && border.a > 0) strip(v, outer_pts, inner_pts, border);
    triangles(v);
}

void Canvas::fill_circle(Vec2 c, float radius, Color col) {
    if (radius <= 0) return;
    // Radius 20 gives 36 points around the circle; the limits are 8 and 96.
    int n = arc_segments(radius) * 2;
    std::vector<Vec2> pts;
    for (int i = 0; i < n; ++i) pts.push_back({c.x + std::cos(2 * kPi * i / n) * radius, c.y + std::sin(2 * kPi * i / n) * radius});
    std::vector<Vertex> v;
    fan(v, c, pts, col);
    triangles(v);
}

void Canvas::ring(Vec2 c, float inner, float outer, Color col) {
    if (outer <= 0 || inner >= outer) return;
    // A negative inner radius becomes 0, which closes the hole and draws a full disc.
    inner = std::max(0.f, inner);
    int n = arc_segments(outer) * 2;
    std::vector<Vec2> o, in;
    for (int i = 0; i < n; ++i) {
        float a = 2 * kPi * i / n;
        o.push_back({c.x + std::cos(a) * outer, c.y + std::sin(a) * outer});
        in.push_back({c.x + std::cos(a) * inner, c.y + std::sin(a) * inner});
    }
    std::vector<Vertex> v;
    strip(v, o, in, col);
    triangles(v);
}

void Canvas::line(Vec2 a, Vec2 b, Color c, float width) {
    Vec2 d = b - a;
    float len = d.length();
    if (len <= 0) return;
    // The normal has half the line's width as its length: from (0, 0) to (10, 0) at width 2 it is
    // (0, 1), so the quad spans -1 to 1. Dividing by len is possible because equal ends returned
    // above.
    Vec2 n = Vec2{-d.y, d.x} * (width / 2 / len);
    // Hundreds of streaks a frame in the rain: the corners' room is kept.
    static thread_local std::vector<Vertex> v;
    v.assign({{a + n, c}, {b + n, c}, {b - n, c}, {a + n, c}, {b - n, c}, {a - n, c}});
    triangles(v);
}

void Canvas::fill_polygon(const std::vector<Vec2>& pts, Color c) {
    size_t n = pts.size();
    if (n < 3) return;
    // Ear clipping; works for any simple polygon of either winding.
    float area = 0;
    // Twice the signed area; its sign tells the winding.
    for (size_t i = 0; i < n; ++i) area += pts[i].x * pts[(i + 1) % n].y - pts[(i + 1) % n].x * pts[i].y;
    std::vector<size_t> idx(n);
    // Reversing the order when the area is not positive gives the corners one winding, so a
    // positive cross product below means a corner that points outward.
    for (size_t i = 0; i < n; ++i) idx[i] = area > 0 ? i : n - 1 - i;
    auto cross = [](Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); };
    std::vector<Vertex> v;
    size_t guard = 0;
    // Each round cuts one corner. The count of rounds is bounded as well, so odd input cannot keep
    // the loop going.
    while (idx.size() > 3 && guard++ < n * n) {
        bool cut = false;
        for (size_t i = 0; i < idx.size(); ++i) {
            Vec2 p0 = pts[idx[(i + idx.size() - 1) % idx.size()]], p1 = pts[idx[i]], p2 = pts[idx[(i + 1) % idx.size()]];
            // Corners that bend inward or lie on a straight line are no ears; they may become one
            // after a neighbour is cut.
            if (cross(p0, p1, p2) <= 0) continue;
            bool inside = false;
            for (size_t j = 0; j < idx.size() && !inside; ++j) {
                Vec2 q = pts[idx[j]];
                // Compared by position, not index, so another point at the same place as a corner
                // of the ear does not block it.
                if (q == p0 || q == p1 || q == p2) continue;
                inside = cross(p0, p1, q) >= 0 && cross(p1, p2, q) >= 0 && cross(p2, p0, q) >= 0;
            }
            if (inside) continue;
            v.push_back({p0, c}), v.push_back({p1, c}), v.push_back({p2, c});
            // Dropping the tip leaves a polygon with one corner fewer. A pentagon gives two ears
            // here and its last triangle after the loop.
            idx.erase(idx.begin() + long(i));
            cut = true;
            break;
        }
        if (!cut) break;  // degenerate input: draw what was found
    }
    if (idx.size() == 3) v.push_back({pts[idx[0]], c}), v.push_back({pts[idx[1]], c}), v.push_back({pts[idx[2]], c});
    triangles(v);
}

void Canvas::gradient_v(const Rect& r, Color top, Color bottom) {
    Vec2 a = r.pos(), b{r.x + r.w, r.y}, cc = r.end(), d{r.x, r.y + r.h};
    // The two triangles share the diagonal from a to cc with equal colours at its ends, and the
    // colour in between is interpolated from the corners.
    triangles({{a, top}, {b, top}, {cc, bottom}, {a, top}, {cc, bottom}, {d, bottom}});
}

void Canvas::gradient_h(const Rect& r, Color left, Color right) {
    Vec2 a = r.pos(), b{r.x + r.w, r.y}, cc = r.end(), d{r.x, r.y + r.h};
    triangles({{a, left}, {b, right}, {cc, right}, {a, left}, {cc, right}, {d, left}});
}

void Canvas::push_clip(const Rect& r) {
    // The clip is stored in device pixels, so transforms pushed or popped later do not move it.
    // Cutting it with the one below means a nested clip can shrink the visible area but not widen
    // it.
    Rect d = transform().apply(r);
    auto& clips = impl_->state().clips;
    if (clips.back()) d = d.intersect(*clips.back());
    clips.push_back(d);
    impl_->apply_clip();
}

void Canvas::pop_clip() {
    auto& clips = impl_->state().clips;
    // The bottom entry stays even when pops outnumber pushes, because other methods read back()
    // without a check.
    if (clips.size() > 1) clips.pop_back();
    impl_->apply_clip();
}

std::optional<Rect> Canvas::clip() const { return impl_->state().clips.back(); }

void Canvas::push_transform(const Transform2D& t) {
    auto& ts = impl_->state().transforms;
    // The new transform is combined with the current one, so the top entry alone leads to device
    // pixels. Growing the stack can move its entries and invalidate a reference taken from
    // transform().
    ts.push_back(ts.back().then(t));
}

void Canvas::pop_transform() {
    auto& ts = impl_->state().transforms;
    if (ts.size() > 1) ts.pop_back();
}

const Transform2D& Canvas::transform() const { return impl_->state().transforms.back(); }

TextureRef Canvas::make_target(int width, int height) {
    width = std::max(1, width), height = std::max(1, height);
    // The texture belongs to this renderer, so its source records the canvas' serial. A null
    // result means SDL could not create it.
    SDL_Texture* t = SDL_CreateTexture(impl_->renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    auto src = std::make_shared<TextureSource>(t, impl_->serial, width, height);
    return std::make_shared<const Texture>(src, 0, 0, width, height, Filter::nearest);
}

void Canvas::set_target(const TextureRef& target) {
    Impl& m = *impl_;
    // While a layer is drawn, the canvas itself is the layer.
    Impl::TargetLayer& l = m.target_layer;
    // A null target means the canvas itself, which is the layer's picture while a target layer is
    // open.
    const TextureRef& to = target || !l.on ? target : l.picture;
    SDL_Texture* t = nullptr;
    if (to) {
        t = m.gpu(*to);
        // A texture that cannot be drawn into leaves the present target and its clip and
        // transforms unchanged.
        if (!t || !to->source()->is_target()) return;
    }
    // The layer's clips and transforms are put aside when drawing moves from it to another target
    // and taken up again on return. Other targets start with a fresh State each time they are set.
    if (l.on && m.target == l.picture) l.state = m.target_state;
    SDL_SetRenderTarget(m.renderer, t);
    m.target = to;
    m.target_state = l.on && to == l.picture ? l.state : Impl::State{};
    m.apply_clip();
}

TextureRef Canvas::settle(const TextureRef& target) {
    // On a memory canvas the target is read back into an ordinary picture, which the direct
    // drawing paths accept; render targets are turned away there. In other cases the target itself
    // is returned.
    if (!target || !impl_->surface || !impl_->own_memory || !target->source() || !target->source()->is_target()) return target;
    SDL_Texture* t = impl_->gpu(*target);
    if (!t) return target;
    // Reading requires the texture to be SDL's target for a moment. The one in use is remembered
    // here and set again below, followed by the clip, whether or not the reading worked.
    SDL_Texture* now = impl_->target ? impl_->gpu(*impl_->target) : nullptr;
    SDL_SetRenderTarget(impl_->renderer, t);
    Image img(target->width(), target->height());
    SDL_Rect r{target->src_x(), target->src_y(), target->width(), target->height()};
    const bool read = SDL_RenderReadPixels(impl_->renderer, &r, SDL_PIXELFORMAT_RGBA32, img.data(), r.w * 4) == 0;
    SDL_SetRenderTarget(impl_->renderer, now);
    impl_->apply_clip();
    return read ? Texture::from_image(std::move(img), target->filter()) : target;
}

void Canvas::Impl::mix_clip() {
    const auto& c = state().clips.back();
    // Whether there is a clip is mixed in first, so drawing without one differs from drawing
    // inside any rectangle.
    mix(c.has_value());
    if (c) mix(*c);
}

void Canvas::Impl::note_area(Rect d) {
    // Pictures land on whole pixels, their corners rounded down.
    d = {std::floor(d.x), std::floor(d.y), std::ceil(d.w) + 1, std::ceil(d.h) + 1};
    if (const auto& c = state().clips.back()) d = d.intersect(*c);
    if (d.empty()) return;
    // Marks every tile the area touches, limited to the grid because an area without a clip may
    // reach past the screen.
    if (noted_cols > 0) {
        const int rows = int(noted_tiles.size()) / noted_cols;
        const int x0 = std::max(0, int(d.x) / NOTE_TILE), x1 = std::min(noted_cols - 1, int(d.x + d.w) / NOTE_TILE);
        const int y0 = std::max(0, int(d.y) / NOTE_TILE), y1 = std::min(rows - 1, int(d.y + d.h) / NOTE_TILE);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) noted_tiles[size_t(y * noted_cols + x)] = 1;
    }
    if (noted.empty()) {
        noted = d;
        return;
    }
    // Otherwise the noted area grows to a box around both: 0, 0, 10, 10 joined with 20, 5, 10, 10
    // gives 0, 0, 30, 15.
    const float x0 = std::min(noted.x, d.x), y0 = std::min(noted.y, d.y);
    noted = {x0, y0, std::max(noted.x + noted.w, d.x + d.w) - x0, std::max(noted.y + noted.h, d.y + d.h) - y0};
}

void Canvas::begin_noting() {
    Impl& m = *impl_;
    m.noting = true;
    // Starting from the same value each time makes equal sequences of drawings end in equal notes,
    // which is what allows comparing them.
    m.note = 1469598103934665603ull;
    m.noted = {};
    // The tiles are worth their upkeep only where a layer lies on a render target.
    if (!m.surface && !m.target) {
        // Rounded up, so a strip narrower than a tile at the right or bottom edge has its tiles
        // too.
        m.noted_cols = (width() + Impl::NOTE_TILE - 1) / Impl::NOTE_TILE;
        m.noted_tiles.assign(size_t(m.noted_cols) * size_t((height() + Impl::NOTE_TILE - 1) / Impl::NOTE_TILE), 0);
    } else {
        m.noted_cols = 0;
        m.noted_tiles.clear();
    }
}

std::vector<SDL_Rect> Canvas::Impl::noted_parts() const {
    std::vector<SDL_Rect> out;
    if (noted_cols <= 0) return out;
    const int rows = int(noted_tiles.size()) / noted_cols;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < noted_cols;) {
            if (!noted_tiles[size_t(y * noted_cols + x)]) {
                ++x;
                continue;
            }
            // Neighbouring marked tiles of a row become one rectangle, which saves copies later.
            // The last one may reach past the picture; begin_target_layer() trims it.
            const int from = x;
            while (x < noted_cols && noted_tiles[size_t(y * noted_cols + x)]) ++x;
            out.push_back({from * NOTE_TILE, y * NOTE_TILE, (x - from) * NOTE_TILE, NOTE_TILE});
        }
    return out;
}

namespace {
// Colours already weighted by their opacity laid over what is there.
SDL_BlendMode premultiplied() {
    // The result is source + destination * (1 - source opacity), for colour and opacity alike.
    // Ordinary blending would multiply the layer's colours by their opacity a second time.
    return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                      SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
}
}  // namespace

bool Canvas::Impl::begin_target_layer() {
    // The columns are set by begin_noting() on a canvas without surface or target, so the drawings
    // must have been noted before this kind of layer can open.
    if (target || target_layer.on || noted_cols <= 0) return false;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    // The picture of the layer drawn before is taken again once nothing holds it.
    TextureRef& pic = target_layer.picture;
    // A count of 1 means that nobody but the canvas holds the last layer, so its texture can be
    // drawn over. A layer still held elsewhere keeps its picture and a new one is made.
    if (!pic || pic.use_count() > 1 || pic->width() != w || pic->height() != h) {
        SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
        if (!t) return false;
        if (SDL_SetTextureBlendMode(t, premultiplied()) != 0) {
            SDL_DestroyTexture(t);
            return false;
        }
        pic = std::make_shared<const Texture>(std::make_shared<TextureSource>(t, serial, w, h), 0, 0, w, h,
                                              Filter::nearest);
    }
    // The renderer would stretch a part reaching past the picture's edge to its full size.
    pic->source()->layer_parts = noted_parts();
    for (SDL_Rect& r : pic->source()->layer_parts) r.w = std::min(r.w, w - r.x), r.h = std::min(r.h, h - r.y);
    if (SDL_SetRenderTarget(renderer, gpu(*pic)) != 0) return false;
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
    SDL_RenderClear(renderer);
    target = pic;
    // The layer starts with the canvas' own clips and transforms, so drawings land where they
    // would have without it.
    target_state = base;
    target_layer.on = true;
    apply_clip();
    return true;
}

Rect Canvas::noted_area() const { return impl_->noted; }

uint64_t Canvas::end_noting() {
    // The noted area and tiles stay as they are, for noted_area() and begin_layer() to use
    // afterwards.
    impl_->noting = false;
    return impl_->note;
}

bool Canvas::noting() const { return impl_->noting; }

void Canvas::Impl::swap_layer() {
    // After the swap the ordinary fields name the layer, so all drawing code works on it
    // unchanged, and layer holds the canvas' own set. A second call puts everything back. Blend
    // mode and clip live in the renderer and are set again for the one now in use.
    std::swap(surface, layer.surface);
    std::swap(renderer, layer.renderer);
    std::swap(serial, layer.serial);
    layer.on = !layer.on;
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    apply_clip();
}

bool Canvas::begin_layer() {
    Impl& m = *impl_;
    if (m.layer.on || m.noting) return false;
    // Without direct memory a layer is possible on a render target, and only for a canvas with no
    // surface at all.
    if (!m.memory()) return !m.surface && m.begin_target_layer();
    // The layer's surface and renderer are kept from one layer to the next and rebuilt when the
    // canvas has another size.
    if (!m.layer.surface || m.layer.surface->w != m.surface->w || m.layer.surface->h != m.surface->h) {
        if (m.layer.renderer) {
            TextureSource::canvas_alive(m.layer.serial, false);
            SDL_DestroyRenderer(m.layer.renderer);
            SDL_FreeSurface(m.layer.surface);
            m.layer = {};
        }
        m.layer.surface = SDL_CreateRGBSurfaceWithFormat(0, m.surface->w, m.surface->h, 32, SDL_PIXELFORMAT_RGBA32);
        if (!m.layer.surface) return false;
        m.layer.renderer = SDL_CreateSoftwareRenderer(m.layer.surface);
        if (!m.layer.renderer) {
            SDL_FreeSurface(m.layer.surface);
            m.layer.surface = nullptr;
            return false;
        }
        // The layer has a renderer of its own, so it needs a serial of its own for the textures
        // made for it.
        m.layer.serial = next_serial++;
        TextureSource::canvas_alive(m.layer.serial, true);
    }
    SDL_RenderFlush(m.renderer);
    // The kept surface still holds the previous layer, so it is wiped to clear before the swap
    // sends drawings to it.
    SDL_FillRect(m.layer.surface, nullptr, 0);
    m.swap_layer();
    return true;
}

TextureRef Canvas::end_layer() {
    Impl& m = *impl_;
    if (m.target_layer.on) {
        SDL_SetRenderTarget(m.renderer, nullptr);
        m.target_layer.on = false;
        m.target.reset();
        m.target_state = {};
        m.apply_clip();
        // The canvas keeps a reference to the returned picture; begin_target_layer() draws into it
        // again once the caller has let go of it.
        return m.target_layer.picture;
    }
    if (!m.layer.on) return nullptr;
    SDL_RenderFlush(m.renderer);
    Image img(m.surface->w, m.surface->h);
    // Copied row by row, because a surface row may be longer in memory than its width times 4
    // bytes.
    for (int y = 0; y < m.surface->h; ++y)
        std::memcpy(static_cast<void*>(img.row(y)), static_cast<const char*>(m.surface->pixels) + size_t(y) * size_t(m.surface->pitch),
                    size_t(m.surface->w) * 4);
    m.swap_layer();
    return Texture::from_image(std::move(img));
}

void Canvas::draw_layer(const TextureRef& layer) {
    // Nothing is mixed into a note here, so a layer laid down while noting leaves no trace in the
    // hash.
    if (!layer || !layer->source() || impl_->noting) return;
    if (layer->source()->is_target()) {
        SDL_Texture* t = impl_->gpu(*layer);
        if (!t) return;
        SDL_SetTextureColorMod(t, 255, 255, 255);
        SDL_SetTextureAlphaMod(t, 255);
        // A layer has the size of the canvas and goes back to the same place without the
        // transform. Copying the noted parts alone spares the renderer the empty rest.
        for (const SDL_Rect& r : layer->source()->layer_parts) SDL_RenderCopy(impl_->renderer, t, &r, &r);
        return;
    }
    if (auto m = impl_->memory()) {
        const TextureSource& s = *layer->source();
        // The owed clear is dealt with by the layer's reach inside the clip, before the blend
        // reads the pixels below.
        if (impl_->owes()) impl_->owed.lay(s.layer_reach(), m->x0, m->y0, m->x1, m->y1);
        SoftBlend::layer(*m, s.image, s.runs());
    }
}

Image Canvas::read_pixels() {
    // An owed clear is not in the pixels yet, so without this the picture read would show the
    // previous contents there.
    impl_->owed.settle_all();
    int w = width(), h = height();
    Image img(w, h);
    SDL_Rect r{0, 0, w, h};
    if (SDL_RenderReadPixels(impl_->renderer, &r, SDL_PIXELFORMAT_RGBA32, img.data(), w * 4) != 0) return {};
    return img;
}

void Canvas::present() {
    impl_->owed.settle_all();
    // Offscreen, the frame is done when what SDL still holds has run.
    if (impl_->window)
        SDL_RenderPresent(impl_->renderer);
    else
        SDL_RenderFlush(impl_->renderer);
}

}  // namespace engine
