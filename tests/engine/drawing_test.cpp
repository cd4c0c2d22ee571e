/*
 * Checks the drawing layer on small offscreen canvases: nine-slice frames, sprites and their
 * mirroring, the order of a draw list, clips and transforms, render targets, texture identity and
 * recolouring. The usual path is to build a picture in memory, make a texture of it, draw it and
 * read the pixels back. Where single pixels cannot settle the matter, the same scene is drawn by
 * two routes and compared. Clips, transforms and the target are state of the canvas, so a push
 * needs its pop, and set_target a return to nullptr, before the next scene is drawn.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/gfx/canvas.hpp"
#include "engine/gfx/draw_list.hpp"
#include "engine/gfx/material_cache.hpp"
#include "engine/gfx/nine_slice.hpp"
#include "engine/gfx/recolor.hpp"
#include "engine/gfx/sprite.hpp"

using namespace engine;

namespace {

constexpr Pixel kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kGreen{0, 255, 0, 255}, kWhite{255, 255, 255, 255};
constexpr Pixel kClear{0, 0, 0, 0};

Image solid(int w, int h, Pixel p) { return Image(w, h, p); }

// Colour maths may round either way by one step; alpha must be exact.
void expect_close(Pixel got, Pixel want) {
    EXPECT_NEAR(got.r, want.r, 1);
    EXPECT_NEAR(got.g, want.g, 1);
    EXPECT_NEAR(got.b, want.b, 1);
    EXPECT_EQ(got.a, want.a);
}

// cut returns nine pieces row by row, so a piece stands at row * 3 + col. The outer edges are the
// rounded edges of the destination: for x 0.5 and width 24.3 the left one is 1 and the right one
// is round(24.8) = 25, which makes the frame 24 wide.
TEST(NineSlice, PiecesTileTheDestinationAtOddSizes) {
    struct Case {
        Vec2 src;
        Rect dest;
        Margins slice;
    } cases[] = {
        {{9, 9}, {0, 0, 25, 13}, {3}},
        {{9, 9}, {0.5f, 0.5f, 24.3f, 12.7f}, {3}},  // fractional placement still meets on whole pixels
        {{9, 9}, {3, 7, 5, 4}, {3}},                 // smaller than two corners: corners shrink
        {{10, 6}, {0, 0, 1, 1}, {4, 2, 4, 2}},
        {{9, 9}, {10, 10, 101, 9}, {1, 2, 3, 4}},    // uneven margins
        {{4, 4}, {0, 0, 31, 17}, {3, 3, 3, 3}},      // margins larger than the source allows
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dest " << c.dest.w << "x" << c.dest.h);
        auto p = NineSlice::cut(c.src, c.dest, c.slice);
        for (int row = 0; row < 3; ++row) {
            // Each row starts at the left edge and ends at the right one, pieces touching.
            EXPECT_FLOAT_EQ(p[size_t(row * 3)].dst.x, std::round(c.dest.x));
            // Neighbours must share an edge exactly: a gap would let the background through as a
            // line, and an overlap would blend a translucent frame twice.
            for (int col = 0; col < 2; ++col)
                EXPECT_FLOAT_EQ(p[size_t(row * 3 + col)].dst.end().x, p[size_t(row * 3 + col + 1)].dst.x);
            EXPECT_FLOAT_EQ(p[size_t(row * 3 + 2)].dst.end().x, std::round(c.dest.x + c.dest.w));
        }
        for (int col = 0; col < 3; ++col) {
            EXPECT_FLOAT_EQ(p[size_t(col)].dst.y, std::round(c.dest.y));
            EXPECT_FLOAT_EQ(p[size_t(col)].dst.end().y, p[size_t(3 + col)].dst.y);
            EXPECT_FLOAT_EQ(p[size_t(3 + col)].dst.end().y, p[size_t(6 + col)].dst.y);
            EXPECT_FLOAT_EQ(p[size_t(6 + col)].dst.end().y, std::round(c.dest.y + c.dest.h));
        }
        // A piece may shrink to nothing, as it must in a 1 x 1 destination, but not below zero.
        // Its source has to stay within the picture even where margins of 3 + 3 are asked of 4
        // pixels.
        for (const auto& piece : p) {
            EXPECT_GE(piece.dst.w, 0);
            EXPECT_GE(piece.dst.h, 0);
            EXPECT_GE(piece.src.x, 0);
            EXPECT_LE(piece.src.end().x, c.src.x);
            EXPECT_LE(piece.src.end().y, c.src.y);
            for (float v : {piece.dst.x, piece.dst.y, piece.dst.w, piece.dst.h}) EXPECT_FLOAT_EQ(v, std::round(v));
        }
    }
}

TEST(NineSlice, CornersKeepTheirPixelsWhenDrawn) {
    // A 9x9 frame: 3-pixel corners in four colours, white edges and centre.
    Image img = solid(9, 9, kWhite);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            img.set(x, y, kRed), img.set(6 + x, y, kGreen);
            img.set(x, 6 + y, kBlue), img.set(6 + x, 6 + y, Pixel{255, 255, 0, 255});
        }
    auto tex = Texture::from_image(img);
    auto canvas = Canvas::offscreen(40, 30);
    ASSERT_TRUE(canvas);
    canvas->clear({0, 0, 0, 0});
    // The frame covers columns 1 to 25 and rows 1 to 13. Its corners keep their 3 pixels, so red
    // ends at 3, green starts at 23, and the white between them is stretched.
    canvas->draw_nine_slice(tex, {1, 1, 25, 13}, Margins(3));
    Image out = canvas->read_pixels();
    EXPECT_EQ(out.get(1, 1), kRed);
    EXPECT_EQ(out.get(3, 3), kRed);
    EXPECT_EQ(out.get(4, 4), kWhite);
    EXPECT_EQ(out.get(25, 1), kGreen);
    EXPECT_EQ(out.get(23, 1), kGreen);
    EXPECT_EQ(out.get(22, 1), kWhite);
    EXPECT_EQ(out.get(1, 13), kBlue);
    EXPECT_EQ(out.get(25, 13), (Pixel{255, 255, 0, 255}));
    EXPECT_EQ(out.get(26, 13), kClear);
    EXPECT_EQ(out.get(25, 14), kClear);
}

// The offscreen canvas puts a frame's pieces together once and copies the whole; that
// must give the pixels of drawing the nine pieces one by one, wherever and however the
// frame lands, and a frame drawn again at another size or place must not get the old one.
TEST(NineSlice, FramePutTogetherDrawsAsItsPieces) {
    // Red differs by column and green by row, so a shifted or swapped piece shows. Column 4 is
    // clear and the alpha of the others grows by 20 a row, which brings blending into the
    // comparison.
    Image img(9, 7);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x)
            img.set(x, y, {uint8_t(28 * x), uint8_t(36 * y), uint8_t(90 + 15 * x), uint8_t(x == 4 ? 0 : 60 + 20 * y)});
    const TextureRef near = Texture::from_image(img), smooth = Texture::from_image(img, Filter::linear);
    struct Case {
        const char* what;
        TextureRef tex;
        Rect dest;
        Margins slice;
        float scale;
        Color tint;
        bool centre;
    } cases[] = {
        {"whole pixels", near, {2, 3, 30, 20}, {3, 2, 3, 2}, 1, {1, 1, 1, 1}, true},
        {"fractional place", near, {2.6f, 3.3f, 30.2f, 19.5f}, {3, 2, 3, 2}, 1, {1, 1, 1, 1}, true},
        {"scaled", near, {1.25f, 0.75f, 22, 14}, {3, 2, 2, 3}, 2, {1, 1, 1, 1}, true},
        {"smooth and faded", smooth, {4.5f, 2, 33, 21}, {3, 2, 3, 2}, 2, {1, 1, 1, 0.6f}, true},
        {"no centre", smooth, {0, 0, 36, 24}, {3}, 1, {1, 1, 1, 1}, false},
        {"again at another size", near, {2, 3, 17, 25}, {3, 2, 3, 2}, 1, {1, 1, 1, 1}, true},
        {"again elsewhere", near, {9.5f, 1, 30.2f, 19.5f}, {3, 2, 3, 2}, 1, {1, 1, 1, 1}, true},
        {"tinted and faded", near, {3.5f, 2, 30, 20}, {3, 2, 3, 2}, 1, {0.5f, 0.8f, 0.3f, 0.7f}, true},
    };
    // One canvas serves all the cases, since a frame kept from an earlier one is what the two
    // later "again" cases could wrongly get. The second of them rounds to the same 30 x 20 pixels
    // as the fractional case but at another spot, so a kept frame may fit and yet must land
    // elsewhere.
    auto canvas = Canvas::offscreen(64, 40);
    ASSERT_TRUE(canvas);
    // Painted afresh before each of the two drawings, or the second would blend over the first.
    // The two bands let a blending error show against more than one colour.
    auto background = [&] {
        canvas->clear({0.2f, 0.4f, 0.6f, 1});
        canvas->fill_rect({0, 20, 64, 20}, {0.9f, 0.8f, 0.1f, 1});
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Color tint = c.tint;
        background();
        canvas->push_transform({{0, 0}, c.scale});
        // The destinations are in device pixels, so they are divided here by the scale that the
        // transform multiplies in again. cut below takes the same place undivided, with the scale
        // as an argument of its own.
        canvas->draw_nine_slice(c.tex, {c.dest.x / c.scale, c.dest.y / c.scale, c.dest.w / c.scale, c.dest.h / c.scale},
                                c.slice, tint, c.centre);
        canvas->pop_transform();
        const Image whole = canvas->read_pixels();
        background();
        DrawOptions o;
        o.modulate = tint;
        const auto pieces = NineSlice::cut(c.tex->size(), c.dest, c.slice, c.scale);
        // Piece 4 is the centre, left out when the frame is drawn without one.
        for (size_t i = 0; i < pieces.size(); ++i)
            if (i != 4 || c.centre) canvas->draw_sub(c.tex, pieces[i].src, pieces[i].dst, o);
        const Image pieced = canvas->read_pixels();
        int differ = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 64; ++x) differ += !(whole.get(x, y) == pieced.get(x, y));
        EXPECT_EQ(differ, 0);
    }
}

TEST(Sprite, MirroredPictureMirrorsWithinItsCell) {
    Sprite s;
    s.texture = Texture::from_image(solid(40, 8, kBlue));
    s.offset = {10, -4};
    EXPECT_EQ(s.dest({64, 128}), (Rect{74, 124, 40, 8}));
    s.mirrored = true;
    // Mirroring turns the picture within a cell of 64, so the gap of 10 moves to the right: 64 -
    // 10 - 40 leaves 14 on the left. The vertical place does not change.
    EXPECT_EQ(s.dest({64, 128}), (Rect{64 + 14, 124, 40, 8}));
    s.region = Rect{0, 0, 20, 8};
    // The region's width now counts instead of the texture's.
    EXPECT_EQ(s.dest({0, 0}).x, 64 - 10 - 20);
}

TEST(Sprite, MirroredDrawingFlipsThePixels) {
    Image img = solid(40, 4, kBlue);
    for (int y = 0; y < 4; ++y) img.set(0, y, kRed);  // left column marks the picture's left side
    Sprite s;
    s.texture = Texture::from_image(img);
    s.offset = {10, 0};
    s.mirrored = true;
    auto canvas = Canvas::offscreen(64, 8);
    canvas->clear({0, 0, 0, 0});
    s.draw(*canvas, {0, 0});
    Image out = canvas->read_pixels();
    EXPECT_EQ(out.get(13, 1), kClear);
    EXPECT_EQ(out.get(14, 1), kBlue);
    EXPECT_EQ(out.get(53, 1), kRed);  // the left edge now on the right, at 14 + 39
    EXPECT_EQ(out.get(54, 1), kClear);
}

TEST(Sprite, MirroredAtlasRegionShowsOnlyItsOwnPixels) {
    // Two 8-pixel cells side by side; each marks its first column.
    Image atlas(16, 2, kGreen);
    // The left cell is red then green, the right one blue then white. Just the right one is drawn,
    // so red or green in the result would mean that the flip reached outside the region.
    for (int x = 8; x < 16; ++x) atlas.set(x, 0, kWhite), atlas.set(x, 1, kWhite);
    atlas.set(0, 0, kRed), atlas.set(0, 1, kRed), atlas.set(8, 0, kBlue), atlas.set(8, 1, kBlue);
    TextureRef sheet = Texture::from_image(atlas);
    auto canvas = Canvas::offscreen(32, 2);
    for (bool via_region : {false, true}) {
        SCOPED_TRACE(via_region ? "region texture" : "region of the sprite");
        canvas->clear({0, 0, 0, 0});
        Sprite s;
        if (via_region) {
            s.texture = Texture::region(sheet, 8, 0, 8, 2);
        } else {
            s.texture = sheet;
            s.region = Rect{8, 0, 8, 2};
        }
        s.mirrored = true;
        // With a cell as wide as the region, the mirrored picture covers columns 0 to 7 and its
        // first column, the blue one, ends up at 7.
        s.mirror_width = 8;
        s.draw(*canvas, {0, 0});
        Image out = canvas->read_pixels();
        EXPECT_EQ(out.get(7, 0), kBlue);
        for (int x = 0; x < 7; ++x) EXPECT_EQ(out.get(x, 1), kWhite) << x;
        EXPECT_EQ(out.get(8, 0), kClear);
    }
}

TEST(DrawList, LayersThenGroupsByFootWithTiesInInsertionOrder) {
    DrawList list;
    std::vector<std::string> order;
    // A command runs at flush, after this call is over, so it takes a copy of its name; order is
    // held by reference and has to live until then.
    auto cmd = [&](std::string name) { return [&order, name](Canvas&) { order.push_back(name); }; };
    list.add(2, cmd("hud"));
    // The lower third argument is drawn first, and equal ones keep the order of adding: tree
    // before player at 50. The sorted entries come out together, ahead of the plain entry of their
    // layer, though two of them were added after it.
    list.add_sorted(1, 0, 50, cmd("tree@50"));
    list.add(1, cmd("floor-after-group-start"));
    list.add_sorted(1, 0, 10, cmd("monster@10"));
    list.add_sorted(1, 0, 50, cmd("player@50"));
    list.add(0, cmd("ground"));
    list.add(-1, cmd("below"));
    auto canvas = Canvas::offscreen(4, 4);
    list.flush(*canvas);
    EXPECT_EQ(order, (std::vector<std::string>{"below", "ground", "monster@10", "tree@50", "player@50",
                                               "floor-after-group-start", "hud"}));
    // flush also empties the list; otherwise the next one would repeat these commands.
    EXPECT_EQ(list.size(), 0u);
}

TEST(DrawList, ScaledLayerDrawsAtItsScale) {
    DrawList list;
    // The scale is a property of the layer, so the command still draws in its own units: 10 to 20
    // there becomes 15 to 30 on the canvas.
    list.set_layer_scale(5, 1.5f);
    list.add(5, [](Canvas& c) { c.fill_rect({10, 10, 10, 10}, {1, 0, 0, 1}); });
    list.add(0, [](Canvas& c) { c.fill_rect({0, 0, 4, 4}, {0, 0, 1, 1}); });
    auto canvas = Canvas::offscreen(40, 40);
    canvas->clear({0, 0, 0, 0});
    list.flush(*canvas);
    Image out = canvas->read_pixels();
    EXPECT_EQ(out.get(3, 3), kBlue);  // unscaled layer untouched by the other's scale
    EXPECT_EQ(out.get(14, 14), kClear);
    EXPECT_EQ(out.get(15, 15), kRed);
    EXPECT_EQ(out.get(29, 29), kRed);
    EXPECT_EQ(out.get(30, 30), kClear);
}

TEST(Canvas, ClipRectanglesNestAndRestore) {
    auto canvas = Canvas::offscreen(20, 20);
    canvas->clear({0, 0, 0, 0});
    canvas->push_clip({2, 2, 10, 10});
    canvas->push_clip({6, 0, 20, 8});  // intersects to (6,2)-(12,8)
    canvas->fill_rect({0, 0, 20, 20}, {1, 0, 0, 1});
    canvas->pop_clip();
    canvas->fill_rect({0, 11, 20, 9}, {0, 0, 1, 1});  // only (2..12, 11) is inside the outer clip
    canvas->pop_clip();
    // An empty overlap has to stay a clip that hides everything: taken for no clip, the green fill
    // would cover the whole canvas. (16, 16) and (0, 0) each lie in one of the two clips and must
    // both stay clear.
    canvas->push_clip({15, 15, 2, 2});
    canvas->push_clip({0, 0, 3, 3});  // no overlap: nothing at all
    canvas->fill_rect({0, 0, 20, 20}, {0, 1, 0, 1});
    canvas->pop_clip();
    canvas->pop_clip();
    Image out = canvas->read_pixels();
    EXPECT_EQ(out.get(6, 2), kRed);
    EXPECT_EQ(out.get(11, 7), kRed);
    EXPECT_EQ(out.get(5, 5), kClear);
    EXPECT_EQ(out.get(12, 7), kClear);
    EXPECT_EQ(out.get(11, 8), kClear);
    EXPECT_EQ(out.get(2, 11), kBlue);
    EXPECT_EQ(out.get(1, 11), kClear);
    EXPECT_EQ(out.get(12, 11), kClear);
    EXPECT_EQ(out.get(0, 0), kClear);
    EXPECT_EQ(out.get(16, 16), kClear);
    EXPECT_FALSE(canvas->clip().has_value());
}

TEST(Canvas, FractionalClipsRoundHalfAwayFromZero) {
    // Edges (x and width alike) at, just under and past a half, and below zero.
    struct Case {
        float x, w;
        int first, end;  // columns filled
    };
    // Position and width are rounded each on its own: 2.5 and 4.5 give 3 and 5, so columns 3 to 7
    // are filled, where rounding the far edge 7.0 would stop at 6. Below zero, -1.5 goes to -2,
    // and with a width of 6 the clip ends before column 4.
    for (const Case& k : {Case{2.5f, 4.5f, 3, 8}, Case{2.49f, 4.49f, 2, 6}, Case{2.51f, 3.5f, 3, 7},
                          Case{-0.5f, 3.5f, 0, 3}, Case{-1.5f, 6.4f, 0, 4}}) {
        SCOPED_TRACE(std::to_string(k.x) + " " + std::to_string(k.w));
        for (const float alpha : {1.f, 0.5f}) {  // the renderer's own fill, and one blended here
            auto canvas = Canvas::offscreen(12, 3);
            canvas->clear({0, 0, 0, 0});
            canvas->push_clip({k.x, 0, k.w, 3});
            canvas->fill_rect({-5, 0, 30, 3}, {1, 0, 0, alpha});
            canvas->pop_clip();
            const Image out = canvas->read_pixels();
            // The fill runs from -5 to 25, past both sides of the canvas, so the clip alone
            // decides which columns get any alpha.
            for (int x = 0; x < 12; ++x) EXPECT_EQ(out.get(x, 1).a > 0, x >= k.first && x < k.end) << x;
        }
    }
}

TEST(Canvas, ClipFollowsTheTransform) {
    auto canvas = Canvas::offscreen(20, 20);
    canvas->clear({0, 0, 0, 0});
    canvas->push_transform({{2, 2}, 2.f});
    // The clip goes through the transform as drawings do: its far edge is 2 + 3 * 2 = 8 on both
    // axes.
    canvas->push_clip({0, 0, 3, 3});  // device (2,2)-(8,8)
    canvas->fill_rect({-10, -10, 100, 100}, {1, 0, 0, 1});
    canvas->pop_clip();
    canvas->pop_transform();
    Image out = canvas->read_pixels();
    EXPECT_EQ(out.get(2, 2), kRed);
    EXPECT_EQ(out.get(7, 7), kRed);
    EXPECT_EQ(out.get(8, 8), kClear);
    EXPECT_EQ(out.get(1, 1), kClear);
}

// Drawings wholly outside the clip are left out before any work; at the clip's edges,
// at fractional places and a fractional clip, what shows is what the unclipped drawing
// shows there.
TEST(Canvas, DrawingAtTheClipsEdgesShowsAsUnclipped) {
    const TextureRef pic = Texture::from_image(solid(3, 3, kRed));
    const TextureRef frame = Texture::from_image(solid(9, 9, kBlue));
    // Rounded, this is 8 x 8 pixels from (6, 6), so columns and rows 6 to 13 are inside.
    const Rect clip{6.4f, 5.6f, 8.2f, 7.7f};
    auto draw = [&](Canvas& c, Vec2 at) {
        c.draw(pic, at);
        c.draw_nine_slice(frame, {at.x + 0.25f, at.y - 0.5f, 3.5f, 2.5f}, Margins{1}, {1, 1, 1, 1}, true);
        c.fill_rect({at.x - 0.75f, at.y + 0.5f, 1.5f, 1.25f}, {0, 1, 0, 0.5f});
    };
    // Steps of 0.25 are exact in a float, so the loop really hits the halves where rounding turns.
    // The y values place the drawings around the clip's top and bottom edges, and drawing at (y,
    // x) as well tries the same on the other axis.
    for (float x = 0; x <= 17; x += 0.25f)
        for (float y : {2.f, 2.75f, 3.5f, 8.25f, 12.5f, 13.25f, 14.f}) {
            SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
            auto whole = Canvas::offscreen(20, 20), clipped = Canvas::offscreen(20, 20);
            whole->clear({0, 0, 0, 0}), clipped->clear({0, 0, 0, 0});
            draw(*whole, {x, y});
            clipped->push_clip(clip);
            draw(*clipped, {x, y});
            draw(*clipped, {y, x});
            clipped->pop_clip();
            // Comes second here as it does on the clipped canvas: the translucent fill gives
            // another colour over a picture than under it, so the order has to match.
            draw(*whole, {y, x});
            // Taken from a canvas of its own, since the clip above has been popped and clip()
            // would be empty by now.
            const auto device = *[&] {
                auto c = Canvas::offscreen(20, 20);
                c->push_clip(clip);
                return c->clip();
            }();
            const Image a = whole->read_pixels(), b = clipped->read_pixels();
            for (int py = 0; py < 20; ++py)
                for (int px = 0; px < 20; ++px) {
                    const bool inside = px >= std::lround(device.x) && px < std::lround(device.x) + std::lround(device.w) &&
                                        py >= std::lround(device.y) && py < std::lround(device.y) + std::lround(device.h);
                    ASSERT_EQ(b.get(px, py), inside ? a.get(px, py) : kClear) << px << "," << py;
                }
        }
}

TEST(Canvas, RenderTargetKeepsWhatWasDrawnIntoIt) {
    auto canvas = Canvas::offscreen(16, 16);
    TextureRef target = canvas->make_target(8, 8);
    ASSERT_TRUE(target);
    // Until set_target(nullptr), drawing goes into the target. It is cleared first, so that the
    // half without green is transparent.
    canvas->set_target(target);
    canvas->clear({0, 0, 0, 0});
    canvas->fill_rect({0, 0, 4, 8}, {0, 1, 0, 1});
    canvas->set_target(nullptr);
    canvas->clear({0, 0, 0, 1});
    // The target lands on columns 8 to 15: its green half fills 8 to 11, and its clear half lets
    // the black show from 12 on.
    canvas->draw(target, {8, 8});
    Image out = canvas->read_pixels();
    EXPECT_EQ(out.get(8, 8), kGreen);
    EXPECT_EQ(out.get(11, 15), kGreen);
    EXPECT_EQ(out.get(12, 8), (Pixel{0, 0, 0, 255}));
    EXPECT_EQ(out.get(7, 8), (Pixel{0, 0, 0, 255}));
}

TEST(Texture, IdentityIsDistinctForIdenticalPixels) {
    Image same = solid(4, 4, kRed);
    // Equal pixels are no reason to share an id, and neither are two regions cut alike from one
    // atlas. Code that keys on the id relies on this.
    TextureRef a = Texture::from_image(same), b = Texture::from_image(same);
    EXPECT_NE(a->id(), b->id());
    TextureRef atlas = Texture::from_image(solid(8, 8, kBlue));
    TextureRef r1 = Texture::region(atlas, 0, 0, 4, 4), r2 = Texture::region(atlas, 0, 0, 4, 4);
    EXPECT_NE(r1->id(), r2->id());
    EXPECT_NE(r1->id(), atlas->id());
    EXPECT_EQ(r1->to_image().get(3, 3), kBlue);

    // Recoloured copies are keyed by identity, so equal pictures still get their own.
    MaterialCache cache;
    int runs = 0;
    // runs counts how often the program is really applied. a and b need one run each, and the
    // second request for a is answered from the cache, so 2 runs serve 3 requests.
    auto prog = [&](Image& img) {
        ++runs;
        Recolor::multiply(img, {0.5f, 0.5f, 0.5f, 1});
    };
    TextureRef ma = cache.get(a, "half", prog), mb = cache.get(b, "half", prog), ma2 = cache.get(a, "half", prog);
    EXPECT_NE(ma, mb);
    EXPECT_EQ(ma, ma2);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(ma->to_image().get(0, 0), (Pixel{128, 0, 0, 255}));
}

TEST(Texture, RegionOutsideTheAtlasIsClipped) {
    TextureRef atlas = Texture::from_image(solid(8, 8, kBlue));
    // Of the 10 pixels asked for, 2 on each axis lie within the atlas. A region wholly outside
    // still gives a texture, of width 0, rather than null.
    TextureRef r = Texture::region(atlas, 6, 6, 10, 10);
    EXPECT_EQ(r->width(), 2);
    EXPECT_EQ(r->height(), 2);
    TextureRef none = Texture::region(atlas, 20, 20, 4, 4);
    EXPECT_EQ(none->width(), 0);
}

TEST(Recolor, ParametersOnKnownPixels) {
    // The parameters stand in the order hue, saturation, value factor, value added, tint hue and
    // tint amount, with hues in turns. Taking saturation away keeps the value, so pure red becomes
    // white, not grey. Adding 0.2 to 100 / 255 gives 0.592, or 151. A full tint gives the grey a
    // saturation of 0.5, so red and blue drop to 128 * 0.5 = 64. Half a tint moves red half way to
    // 1/6 of a turn, which puts green at 127.5, rounded to 128.
    struct Case {
        const char* what;
        RecolorParams p;
        Pixel in, out;
    } cases[] = {
        {"defaults change nothing", {}, {200, 100, 50, 255}, {200, 100, 50, 255}},
        {"half a turn of hue", {0.5f}, {255, 0, 0, 255}, {0, 255, 255, 255}},
        {"a third of a turn", {1.f / 3}, {255, 0, 0, 255}, {0, 255, 0, 255}},
        {"no saturation", {0, 0}, {255, 0, 0, 255}, {255, 255, 255, 255}},
        {"half value", {0, 1, 0.5f}, {200, 100, 50, 200}, {100, 50, 25, 200}},
        {"value added", {0, 1, 1, 0.2f}, {100, 100, 100, 255}, {151, 151, 151, 255}},
        {"value clamps", {0, 1, 3}, {200, 0, 0, 255}, {255, 0, 0, 255}},
        {"full tint greens a grey", {0, 1, 1, 0, 1.f / 3, 1}, {128, 128, 128, 255}, {64, 128, 64, 255}},
        {"half tint pulls red toward yellow", {0, 1, 1, 0, 1.f / 6, 0.5f}, {255, 0, 0, 255}, {255, 128, 0, 255}},
        {"transparent stays", {0.5f, 0, 2, 1, 0.3f, 1}, {10, 20, 30, 0}, {10, 20, 30, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expect_close(c.p.apply(c.in), c.out);
    }
}

TEST(Recolor, ParametersFromRecords) {
    auto p = RecolorParams::from_json(Json::parse(R"({"hue": 0.25, "tint_amt": 0.5, "sat": "high"})"));
    ASSERT_TRUE(p);
    EXPECT_FLOAT_EQ(p->hue, 0.25f);
    EXPECT_FLOAT_EQ(p->tint_amt, 0.5f);
    EXPECT_FLOAT_EQ(p->sat, 1.f);  // not a number: default kept
    EXPECT_FLOAT_EQ(p->val, 1.f);
    // A record without entries, or one that is no object, gives no parameters at all, which
    // differs from parameters left at their defaults.
    EXPECT_FALSE(RecolorParams::from_json(Json::object()));
    EXPECT_FALSE(RecolorParams::from_json(Json::array({1, 2})));
    // The key depends on the values and not on the order they were written in, so both records can
    // share one cached result.
    auto q = RecolorParams::from_json(Json::parse(R"({"tint_amt": 0.5, "hue": 0.25})"));
    EXPECT_EQ(p->key(), q->key());
    EXPECT_NE(p->key(), RecolorParams{}.key());
}

TEST(Recolor, EyeColourTakesSaturatedMidTonesButNotLips) {
    // A pixel taken for the iris becomes the eye colour times a brightness scale held between 0.6
    // and 1.5. In bytes the colour is about (45.9, 107.1, 176): times 1.5 that is 69, 161 and 264,
    // cut to 255, and times 0.6 it is 28, 64 and 106.
    const Color eye{0.18f, 0.42f, 0.69f};
    struct Case {
        const char* what;
        Pixel in, out;
    } cases[] = {
        {"blue iris, bright: scale capped at 1.5", {40, 90, 160, 255}, {69, 161, 255, 255}},
        {"dark red below the lip brightness", {100, 20, 20, 200}, {47, 110, 182, 200}},
        {"deep shadow: scale floored at 0.6", {20, 10, 30, 255}, {28, 64, 106, 255}},
        {"lip", {200, 60, 60, 255}, {200, 60, 60, 255}},
        {"grey white of the eye", {120, 120, 120, 255}, {120, 120, 120, 255}},
        {"highlight too bright", {240, 250, 200, 255}, {240, 250, 200, 255}},
        {"outline too dark", {20, 20, 25, 255}, {20, 20, 25, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Dark red (100, 20, 20) is recoloured while the lip (200, 60, 60) is left as it is, so
        // among reds brightness decides. Alpha is carried over, as the 200 shows.
        expect_close(Recolor::eye_pixel(c.in, eye), c.out);
    }
}

TEST(Recolor, ColorizeAndMultiplyKeepAlphaAndSkipClearPixels) {
    Image img(2, 1);
    img.set(0, 0, {255, 255, 255, 128});
    img.set(1, 0, {0, 0, 0, 0});
    Image m = img;
    Recolor::multiply(m, {1, 0.5f, 0, 1});
    EXPECT_EQ(m.get(0, 0), (Pixel{255, 128, 0, 128}));
    EXPECT_EQ(m.get(1, 0), (Pixel{0, 0, 0, 0}));
    Image c = img;
    Recolor::colorize(c, {0.5f, 1, 0, 1});
    EXPECT_EQ(c.get(0, 0), (Pixel{128, 255, 0, 128}));  // white is bright enough for the full colour
}

}  // namespace

namespace {

// The offscreen canvas blends fills, stretched and faded pictures in its own memory; a
// render target is drawn by SDL itself. Both must give the same picture: each case is
// drawn on both over the same background and compared pixel by pixel.
TEST(Canvas, OwnBlendingMatchesTheRenderersOn) {
    Image pic(4, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) pic.set(x, y, {uint8_t(60 * x), uint8_t(90 * y), 200, uint8_t(x == 0 ? 0 : 70 * x)});
    const TextureRef near = Texture::from_image(pic), smooth = Texture::from_image(pic, Filter::linear);
    // Rows wide enough to be worked run by run: empty, solid, translucent, solid again,
    // then clear but coloured (smooth sampling mixes that colour in from the rows that
    // are solid there).
    Image strip(24, 4);
    // The borders of the runs move with the row: the first solid run starts at column 5 in row 0
    // and at 8 in row 3, and the last ends before 16 and before 22. The conditions are tried in
    // order, so a pixel gets the first one that holds.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 24; ++x)
            strip.set(x, y, x < 5 + y        ? Pixel{}
                            : x < 12         ? Pixel{uint8_t(20 * x), 40, uint8_t(60 * y), 255}
                            : x < 14         ? Pixel{250, 200, 10, uint8_t(90 + 60 * y)}
                            : x < 16 + 2 * y ? Pixel{10, 240, 90, 255}
                                             : Pixel{200, 30, 240, 0});
    const TextureRef runs = Texture::from_image(strip), smooth_runs = Texture::from_image(strip, Filter::linear);
    // tolerance is how far a colour channel may differ between the two drawings: 0 where they must
    // agree exactly, and up to 3 where smooth sampling is involved.
    struct Case {
        const char* what;
        std::function<void(Canvas&)> draw;
        int tolerance;
    };
    DrawOptions faded, unblended, tinted, mirrored, upturned;
    faded.modulate = {1, 1, 1, 0.45f};
    unblended.blend = false;
    tinted.modulate = {0.3f, 0.75f, 0.5f, 1};
    mirrored.flip_h = true;
    upturned.flip_v = true;
    upturned.modulate = {0.9f, 0.2f, 1, 0.6f};
    const std::vector<Case> cases{
        {"translucent fill", [](Canvas& c) { c.fill_rect({3.5f, 2, 20, 9.7f}, {0.9f, 0.3f, 0.1f, 0.37f}); }, 0},
        {"opaque fill", [](Canvas& c) { c.fill_rect({3, 2, 20, 10}, {0.9f, 0.3f, 0.5f, 1}); }, 0},
        {"thin fill", [](Canvas& c) { c.fill_rect({5.2f, 4.6f, 0.4f, 0.3f}, {0.1f, 0.9f, 0.1f, 0.6f}); }, 0},
        {"stretched", [&](Canvas& c) { c.draw_rect(near, {2, 1, 24, 12}); }, 1},
        {"faded", [&](Canvas& c) { c.draw(near, {7, 5}, faded); }, 1},
        {"faded and stretched", [&](Canvas& c) { c.draw_rect(near, {1, 1, 16, 9}, faded); }, 1},
        {"smooth", [&](Canvas& c) { c.draw_rect(smooth, {0, 0, 32, 16}); }, 3},
        {"plain copies", [&](Canvas& c) {
             for (int i = 0; i < 6; ++i) c.draw(i % 2 ? smooth : near, {float(5 * i) + 0.5f, float(i % 3) * 4});
         }, 2},
        {"wide rows", [&](Canvas& c) {
             c.draw(runs, {3, 1});
             c.draw(runs, {6.5f, 6}, faded);
             c.draw(runs, {1, 11}, tinted);
         }, 2},
        {"wide rows scaled", [&](Canvas& c) {
             c.draw_rect(runs, {0, 0, 32, 8});
             c.draw_rect(runs, {4, 8, 16, 8}, faded);
         }, 1},
        {"wide rows smooth", [&](Canvas& c) {
             c.draw_rect(smooth_runs, {0, 0, 32, 10});
             c.draw_rect(smooth_runs, {2, 9, 28, 7}, faded);
         }, 3},
        {"unblended", [&](Canvas& c) {
             c.draw(near, {3, 9}, unblended);
             c.draw_rect(near, {9, 2, 17, 7}, unblended);
         }, 0},
        {"tinted", [&](Canvas& c) {
             c.draw(near, {3, 2}, tinted);
             c.draw_rect(smooth, {10.5f, 3, 19, 11}, tinted);
         }, 3},
        {"tinted stretched", [&](Canvas& c) { c.draw_rect(near, {10.5f, 3, 16, 12}, tinted); }, 1},
        {"mirrored", [&](Canvas& c) {
             c.draw(near, {3, 2}, mirrored);
             c.draw_sub(near, {1, 0, 2, 3}, {9, 1, 2, 3}, mirrored);
             c.draw_rect(near, {13, 4, 13, 7}, mirrored);
         }, 2},
        {"upside down, tinted and faded", [&](Canvas& c) {
             c.draw(near, {3, 2}, upturned);
             c.draw(smooth, {19, 8}, upturned);
         }, 1},
        {"clipped", [&](Canvas& c) {
             // A case has to leave the canvas as it found it: a clip left on would also cut the
             // background painted for the next drawing.
             c.push_clip({4, 3, 10, 6});
             c.fill_rect({0, 0, 32, 16}, {0.2f, 0.2f, 0.9f, 0.5f});
             c.pop_clip();
         }, 0},
    };
    auto canvas = Canvas::offscreen(32, 16);
    const TextureRef target = canvas->make_target(32, 16);
    ASSERT_TRUE(target);
    auto background = [](Canvas& c) {
        c.clear({0.2f, 0.4f, 0.6f, 1});
        c.fill_rect({0, 8, 32, 8}, {0.9f, 0.8f, 0.1f, 1});
    };
    for (const Case& k : cases) {
        background(*canvas);
        k.draw(*canvas);
        const Image own = canvas->read_pixels();
        // The target keeps its pixels from the case before, so the background is painted again
        // there. The read below takes the target's pixels, and nullptr then hands drawing back to
        // the canvas for the next case.
        canvas->set_target(target);
        background(*canvas);
        k.draw(*canvas);
        const Image sdl = canvas->read_pixels();
        canvas->set_target(nullptr);
        int changed = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 32; ++x) {
                const Pixel a = own.get(x, y), b = sdl.get(x, y);
                ASSERT_NEAR(a.r, b.r, k.tolerance) << k.what << " at " << x << "," << y;
                ASSERT_NEAR(a.g, b.g, k.tolerance) << k.what << " at " << x << "," << y;
                ASSERT_NEAR(a.b, b.b, k.tolerance) << k.what << " at " << x << "," << y;
                // The background's blue is 0.6 * 255 = 153 above and 0.1 * 255 = 25.5, rounded to
                // 26, below. A pixel with neither shows that the case drew something; two
                // untouched backgrounds would match as well.
                changed += a.b != 153 && a.b != 26;
            }
        EXPECT_GT(changed, 0) << k.what;
    }
}

}  // namespace

namespace {

// A mirrored drawing, stretched and smooth as well, is the plain drawing of the mirror
// image: every pixel of the picture lands where its mirror twin would.
TEST(Canvas, MirroredDrawingIsTheMirrorImage) {
    constexpr int W = 7, H = 3;
    Image pic(W, H);
    // Alpha differs by column and green by row, so no two pixels are alike and a missed or wrong
    // flip shows.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) pic.set(x, y, {uint8_t(30 * x + 20 * y), uint8_t(90 * y), 200, uint8_t(80 + 25 * x)});
    // Builds the expected picture by moving pixels, without the canvas's own flipping: with h set,
    // column 0 goes to 6 and column 3, the middle one, stays.
    auto mirror = [&](bool h, bool v) {
        Image m(W, H);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) m.set(h ? W - 1 - x : x, v ? H - 1 - y : y, pic.get(x, y));
        return m;
    };
    auto canvas = Canvas::offscreen(32, 16);
    // Stretched, and at its own size on whole pixels.
    for (const Rect at : {Rect{2.5f, 1, 24, 13}, Rect{3, 2, W, H}})
    for (Filter f : {Filter::nearest, Filter::linear})
        for (auto [h, v] : {std::pair{true, false}, {false, true}, {true, true}}) {
            SCOPED_TRACE(testing::Message() << (f == Filter::linear ? "smooth" : "nearest") << " h " << h << " v " << v
                                            << " width " << at.w);
            DrawOptions o;
            o.modulate = {0.8f, 0.5f, 1, 0.7f};
            o.flip_h = h, o.flip_v = v;
            canvas->clear({0.2f, 0.4f, 0.6f, 1});
            canvas->draw_rect(Texture::from_image(pic, f), at, o);
            const Image flipped = canvas->read_pixels();
            // The second drawing has the same place, tint and filter; the flags are off because
            // the texture already holds the mirrored pixels.
            o.flip_h = o.flip_v = false;
            canvas->clear({0.2f, 0.4f, 0.6f, 1});
            canvas->draw_rect(Texture::from_image(mirror(h, v), f), at, o);
            const Image twin = canvas->read_pixels();
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 32; ++x) {
                    const Pixel a = flipped.get(x, y), b = twin.get(x, y);
                    ASSERT_TRUE(std::abs(a.r - b.r) <= 1 && std::abs(a.g - b.g) <= 1 && std::abs(a.b - b.b) <= 1)
                        << x << "," << y;
                }
            // The canvas still holds the second drawing. Pixel (31, 15) lies outside both places
            // drawn at, so it is plain background, while (4, 3) lies inside both. If they were
            // equal, two empty drawings could have matched each other.
            EXPECT_NE(flipped.get(4, 3), canvas->read_pixels().get(31, 15));  // something was drawn
        }
}

}  // namespace
