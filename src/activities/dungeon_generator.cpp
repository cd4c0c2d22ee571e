/*
 * Carves a floor on a local byte grid, then shifts it by the floor's origin into world cells.
 * Leaves become rooms, rooms and corridors open cells through mark, and the open cells are copied
 * into both the floor and the world's ground. After that measure trims what the exit cannot reach,
 * and portal_spot relies on its distances when portals and stairs are placed. The steps share one
 * random generator, so adding, dropping or reordering a draw changes everything that follows for
 * the same seed.
 */
#include "activities/dungeon_generator.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>

namespace tavri {

using engine::Cell;
using G = WorldGeometry;

namespace {

int manhattan(Cell a, Cell b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y); }
int whole(double v) { return static_cast<int>(v); }

constexpr Cell SPAWN_ORDER[] = {{1, 0}, {0, 1}, {0, -1}, {-1, 0}};
constexpr Cell WALK_ORDER[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};

}  // namespace

void DungeonGenerator::generate(DungeonFloor& f, int index, std::vector<DungeonPortal>& portals) {
    w_ = std::max(0, f.size.x);
    h_ = std::max(0, f.size.y);
    // Column by column: cell (x, y) sits at x * h_ + y, so with h_ = 34 cell (3, 5) is entry 107.
    // Every access must use the same form.
    open_.assign(size_t(w_) * size_t(h_), 0);
    rooms_.clear();

    std::vector<Leaf> leaves;
    split({2, 2, w_ - 4, h_ - 4}, 0, leaves);
    for (const Leaf& l : leaves) make_room(l);
    // Room 0, the leftmost, becomes the exit room, and place_down starts from the other end. The
    // sort is stable so that rooms with equal x keep their leaf order on every peer.
    std::stable_sort(rooms_.begin(), rooms_.end(),
                     [](const DungeonRoom& a, const DungeonRoom& b) { return a.c.x < b.c.x; });

    const int n = int(rooms_.size());
    // Joining each room to the nearest one before it leaves no room apart; on equal distances the
    // lower index wins.
    for (int i = 1; i < n; ++i) {
        int best = 0;
        for (int j = 1; j < i; ++j)
            if (manhattan(rooms_[j].c, rooms_[i].c) < manhattan(rooms_[best].c, rooms_[i].c)) best = j;
        corridor(rooms_[i].c, rooms_[best].c);
    }
    if (n > 0) {
        const int loops = std::max(2, n / 3);
        for (int k = 0; k < loops; ++k) {
            // Both draws happen even when the pair is then refused, so a rejected loop still uses
            // up its two numbers.
            const int a = int(rng_.next_u32() % uint32_t(n));
            const int b = int(rng_.next_u32() % uint32_t(n));
            if (a != b && manhattan(rooms_[a].c, rooms_[b].c) < 70) corridor(rooms_[a].c, rooms_[b].c);
        }
    }
    for (const DungeonRoom& room : rooms_) {
        const auto& r = room.r;
        if (r.w < 16 || r.h < 12) continue;
        const int count = int(rng_.randi_range(1, 3));
        for (int k = 0; k < count; ++k) {
            const int px = r.x + int(rng_.randi_range(3, r.w - 5));
            const int py = r.y + int(rng_.randi_range(3, r.h - 5));
            // A pillar fills two cells each way from its corner. Corners closer than 3 cells on
            // both axes are dropped, which keeps pillars off the room's centre, where corridors
            // end.
            if (std::abs(px - room.c.x) < 3 && std::abs(py - room.c.y) < 3) continue;
            for (int dx = 0; dx < 2; ++dx)
                for (int dy = 0; dy < 2; ++dy)
                    if (px + dx < w_ && py + dy < h_) open_[size_t(px + dx) * h_ + size_t(py + dy)] = 0;
        }
    }

    f.cells.clear();
    f.rooms = rooms_;
    Cell exit_local{0, 0};
    if (n > 0) {
        exit_local = rooms_[0].c;
        f.cells.insert({f.origin.x + exit_local.x, f.origin.y + exit_local.y});
    }
    for (int x = 0; x < w_; ++x)
        for (int y = 0; y < h_; ++y)
            if (open_[size_t(x) * h_ + size_t(y)]) f.cells.insert({f.origin.x + x, f.origin.y + y});
    for (Cell c : f.cells) ground_.insert(c);
    f.exit_cell = {f.origin.x + exit_local.x, f.origin.y + exit_local.y};
    // Distances come first because portal_spot reads them, and portals before stairs because
    // place_down checks its spot against portal_cells.
    measure(f, ground_);
    place_portals(f, index, portals);
    place_down(f);
}

void DungeonGenerator::split(Leaf r, int depth, std::vector<Leaf>& leaves) {
    // The default 48 x 34 floor enters as 44 x 30: wide enough for a cut across, too low for one
    // down, so it ends as two leaves.
    const bool across = r.w >= 44, down = r.h >= 36;
    bool leaf = depth >= 6 || (!across && !down);
    if (!leaf && depth >= 3 && rng_.randf() < 0.18) leaf = true;
    if (leaf) {
        leaves.push_back(r);
        return;
    }
    if (across && (!down || r.w * 0.85 > r.h)) {
        // A width of 44 is cut between 17 and 26. The first part is split to its end before the
        // second draws, which fixes the leaf order.
        const int cut = int(rng_.randi_range(whole(r.w * 0.4), whole(r.w * 0.6)));
        split({r.x, r.y, cut, r.h}, depth + 1, leaves);
        split({r.x + cut, r.y, r.w - cut, r.h}, depth + 1, leaves);
    } else {
        const int cut = int(rng_.randi_range(whole(r.h * 0.4), whole(r.h * 0.6)));
        split({r.x, r.y, r.w, cut}, depth + 1, leaves);
        split({r.x, r.y + cut, r.w, r.h - cut}, depth + 1, leaves);
    }
}

namespace {

constexpr int64_t SHAPE_ONE = 4096;  // fixed-point scale of the room shape

// |v|^2.6 in fixed point (SHAPE_ONE^3 = 1) for |v| < 1, from whole-number steps only:
// a maths-library power may differ in its last bit between platforms, and every peer
// must carve the same rooms from a seed.
int64_t shape_term(double v) {
    const int64_t x = std::min<int64_t>(int64_t(std::abs(v) * SHAPE_ONE), SHAPE_ONE);
    // The fifth root of x^3 * ONE^2 is ONE * (x / ONE)^0.6.
    const uint64_t target = uint64_t(x) * uint64_t(x) * uint64_t(x) * uint64_t(SHAPE_ONE) * uint64_t(SHAPE_ONE);
    // Bisection keeps lo^5 <= target < hi^5. The largest target is 4096^5 = 2^60 and mid never
    // exceeds 4096, so the products fit in 64 bits. For v = 0.5, x is 2048 and lo ends at 2702,
    // which gives about 0.165 once divided by SHAPE_ONE^3.
    uint64_t lo = 0, hi = SHAPE_ONE + 1;
    while (hi - lo > 1) {
        const uint64_t mid = (lo + hi) / 2;
        if (mid * mid * mid * mid * mid <= target) lo = mid;
        else hi = mid;
    }
    return x * x * int64_t(lo);
}

}  // namespace

void DungeonGenerator::make_room(const Leaf& l) {
    auto side = [this](int len) {
        // A leaf side of 30 gives 16 to 24 cells. The minimum of 8 is not capped again by len - 4,
        // so a side of 10 still yields 8.
        int v = whole(len * rng_.randf_range(0.55, 0.8));
        if (v < 8)
            v = 8;
        else if (v > len - 4)
            v = len - 4;
        return v;
    };
    const int rw = side(l.w);
    const int rh = side(l.h);
    const int rx = l.x + int(rng_.randi_range(2, std::max(2, l.w - rw - 2)));
    const int ry = l.y + int(rng_.randi_range(2, std::max(2, l.h - rh - 2)));
    const double cx = rx + rw / 2.0, cy = ry + rh / 2.0;
    const double ax = rw / 2.0, ay = rh / 2.0;
    for (int x = rx; x < rx + rw; ++x)
        for (int y = ry; y < ry + rh; ++y) {
            const double dx = (x + 0.5 - cx) / ax, dy = (y + 0.5 - cy) / ay;
            const int64_t e = shape_term(dx) + shape_term(dy);
            // Drawn for every cell of the rectangle, even one that stays closed. The limit lands
            // between 0.78 and 1.12, which roughens the edge while the middle stays open.
            const double t = rng_.randf_range(-0.22, 0.12);
            // Dividing by a power of two is exact.
            if (double(e) / double(SHAPE_ONE * SHAPE_ONE * SHAPE_ONE) < 1 + t) mark(x, y);
        }
    rooms_.push_back({{whole(cx), whole(cy)}, {rx, ry, rw, rh}});
}

void DungeonGenerator::mark(int x, int y) {
    // Cells outside the bounds are dropped here, so callers need no checks, and two closed cells
    // remain along each side of the grid.
    if (inside(x, y)) open_[size_t(x) * h_ + size_t(y)] = 1;
}

void DungeonGenerator::corridor(Cell a, Cell b) {
    // Both legs move the same p, so the second starts where the first stopped. From (5, 5) to (9,
    // 8) across first, x runs 6 to 9 opening rows 4 to 6, then y runs 6 to 8 opening columns 8 to
    // 10.
    const bool across_first = rng_.randf() < 0.5;
    Cell p = a;
    auto leg_x = [&] {
        while (p.x != b.x) {
            p.x += p.x < b.x ? 1 : -1;
            for (int k = -1; k <= 1; ++k) mark(p.x, p.y + k);
        }
    };
    auto leg_y = [&] {
        while (p.y != b.y) {
            p.y += p.y < b.y ? 1 : -1;
            for (int k = -1; k <= 1; ++k) mark(p.x + k, p.y);
        }
    };
    if (across_first) {
        leg_x();
        leg_y();
    } else {
        leg_y();
        leg_x();
    }
}

void DungeonGenerator::measure(DungeonFloor& f, std::unordered_set<Cell>& ground) {
    f.spawn_cell = f.exit_cell;
    for (Cell d : SPAWN_ORDER) {
        const Cell c{f.exit_cell.x + d.x, f.exit_cell.y + d.y};
        if (f.holds(c)) {
            f.spawn_cell = c;
            break;
        }
    }
    f.dist.clear();
    f.max_dist = 1;
    // Breadth-first, so the first emplace of a cell holds its shortest distance and later ones
    // fail. The exit must be on the floor: without it dist stays empty and the sweep below removes
    // every cell.
    if (f.holds(f.exit_cell)) {
        std::deque<Cell> todo{f.exit_cell};
        f.dist[f.exit_cell] = 0;
        while (!todo.empty()) {
            const Cell c = todo.front();
            todo.pop_front();
            const int d = f.dist[c];
            f.max_dist = std::max(f.max_dist, d);
            for (Cell o : WALK_ORDER) {
                const Cell n{c.x + o.x, c.y + o.y};
                if (f.holds(n) && f.dist.emplace(n, d + 1).second) todo.push_back(n);
            }
        }
    }
    for (auto it = f.cells.begin(); it != f.cells.end();) {
        if (f.dist.count(*it)) {
            ++it;
            continue;
        }
        ground.erase(*it);
        it = f.cells.erase(it);
    }
}

Cell DungeonGenerator::portal_spot(const DungeonFloor& f, Cell centre) {
    auto fits = [&f](Cell c) {
        for (int dx = -2; dx <= 2; ++dx)
            for (int dy = -2; dy <= 3; ++dy) {
                const Cell o{c.x + dx, c.y + dy};
                if (!f.holds(o) || f.is_portal(o)) return false;
            }
        return f.dist_of(c, 0) > SPOT_MIN_DIST;
    };
    for (int radius = 0; radius < SPOT_RINGS; ++radius)
        for (int dx = -radius; dx <= radius; ++dx)
            for (int dy = -radius; dy <= radius; ++dy) {
                // Smaller rings have already tested the inner cells, so the nearest fitting cell
                // wins, then the lowest dx, then the lowest dy.
                if (std::max(std::abs(dx), std::abs(dy)) != radius) continue;
                const Cell c{centre.x + dx, centre.y + dy};
                if (fits(c)) return c;
            }
    return G::NO_TILE;
}

void DungeonGenerator::place_portals(DungeonFloor& f, int index, std::vector<DungeonPortal>& portals) {
    f.portal_cells.clear();
    const int n = int(f.rooms.size());
    // A single room has no room to spare: the first room holds the exit.
    if (n < 2) return;
    std::vector<int> used;
    for (const auto& def : engine::json_array(f.cfg, "portals")) {
        // Fractions outside 0..1 land on the first or last room anyway.
        int idx = whole(std::clamp(engine::json_num(def, "room", 0.5), 0.0, 1.0) * (n - 1));
        // Room 0 is kept for the exit. With 8 rooms a fraction of 0.5 gives room 3, and 0 is
        // raised to 1. A taken room passes the portal on to the next one, but the last room may be
        // shared.
        idx = std::clamp(idx, 1, n - 1);
        while (std::find(used.begin(), used.end(), idx) != used.end() && idx < n - 1) ++idx;
        used.push_back(idx);
        const Cell centre{f.origin.x + f.rooms[idx].c.x, f.origin.y + f.rooms[idx].c.y};
        const Cell spot = portal_spot(f, centre);
        if (G::is_none(spot)) continue;
        f.portal_cells.push_back(spot);
        // The two sides and the three cells above are blocked; the portal cell and the landing
        // below it are not added.
        for (Cell d : {Cell{-1, 0}, Cell{1, 0}, Cell{-1, -1}, Cell{0, -1}, Cell{1, -1}})
            blocked_.insert({spot.x + d.x, spot.y + d.y});
        DungeonPortal p;
        p.name = engine::json_str(def, "name", "Portal");
        p.floor = index;
        p.cell = spot;
        p.landing = {spot.x, spot.y + 1};
        p.min_level = int(engine::json_int(def, "min_level", 1));
        portals.push_back(std::move(p));
    }
}

void DungeonGenerator::place_down(DungeonFloor& f) {
    f.down_cell = G::NO_TILE;
    if (!engine::json_bool(f.cfg, "down", false)) return;
    // Goes from the last room back and tries one spot per room. A spot 3 cells from a portal is
    // refused, one 4 cells away passes; if no room offers one, down_cell stays NO_TILE.
    for (int k = int(f.rooms.size()) - 1; k >= 1; --k) {
        const Cell centre{f.origin.x + f.rooms[k].c.x, f.origin.y + f.rooms[k].c.y};
        const Cell spot = portal_spot(f, centre);
        if (G::is_none(spot)) continue;
        const bool clear = std::all_of(f.portal_cells.begin(), f.portal_cells.end(),
                                       [spot](Cell p) { return G::cheb(spot, p) > 3; });
        if (clear) {
            f.down_cell = spot;
            return;
        }
    }
}

}  // namespace tavri
