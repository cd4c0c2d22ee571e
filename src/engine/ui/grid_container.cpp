/*
 * Places visible children in a grid, row by row, in child order. Both the minimum size and the
 * arrangement start from measure, so they agree on which cell a child occupies; arrange then hands
 * spare room to expanding tracks.
 */
#include "engine/ui/grid_container.hpp"

#include <algorithm>

namespace engine {

// The column count is a divisor, hence the floor of 1; code that later writes the public field
// must keep it above zero.
GridContainer::GridContainer(int cols, float hs, float vs) : columns(std::max(1, cols)), h_separation(hs), v_separation(vs) {
    mouse_filter = MouseFilter::pass;
}

// Merges into the vectors with max, so callers pass them empty. Hidden children take no cell: with
// 2 columns, the fifth visible child (i = 4) lands in column 0, row 2.
void GridContainer::measure(std::vector<float>& cols, std::vector<float>& rows) const {
    int i = 0;
    for (auto& c : children()) {
        if (!c->visible) continue;
        size_t col = size_t(i % columns), row = size_t(i / columns);
        if (cols.size() <= col) cols.resize(col + 1, 0);
        if (rows.size() <= row) rows.resize(row + 1, 0);
        Vec2 m = c->minimum_size();
        cols[col] = std::max(cols[col], m.x);
        rows[row] = std::max(rows[row], m.y);
        ++i;
    }
}

Vec2 GridContainer::content_minimum_size() const {
    std::vector<float> cols, rows;
    measure(cols, rows);
    float w = 0, h = 0;
    for (float c : cols) w += c;
    for (float r : rows) h += r;
    // Gaps lie only between columns: widths 30 and 50 with a gap of 4 need 84. The guard keeps the
    // unsigned size() - 1 from wrapping when empty.
    if (!cols.empty()) w += h_separation * float(cols.size() - 1);
    if (!rows.empty()) h += v_separation * float(rows.size() - 1);
    return {w, h};
}

void GridContainer::arrange() {
    std::vector<float> cols, rows;
    measure(cols, rows);
    if (cols.empty()) return;
    // Columns (rows) with an expanding cell share what is left.
    std::vector<bool> ecol(cols.size(), false), erow(rows.size(), false);
    int i = 0;
    for (auto& c : children()) {
        if (!c->visible) continue;
        if (c->expand_h) ecol[size_t(i % columns)] = true;
        if (c->expand_v) erow[size_t(i / columns)] = true;
        ++i;
    }
    Vec2 mn = content_minimum_size();
    // Splits the surplus equally: at width 200, 116 is spare, so two expanding columns become 88
    // and 108. A shortage shrinks nothing, and the cells overflow.
    auto share = [](std::vector<float>& v, const std::vector<bool>& e, float extra) {
        long n = std::count(e.begin(), e.end(), true);
        if (n == 0 || extra <= 0) return;
        for (size_t k = 0; k < v.size(); ++k)
            if (e[k]) v[k] += extra / float(n);
    };
    share(cols, ecol, size().x - mn.x);
    share(rows, erow, size().y - mn.y);
    i = 0;
    for (auto& c : children()) {
        if (!c->visible) continue;
        size_t col = size_t(i % columns), row = size_t(i / columns);
        float x = 0, y = 0;
        for (size_t k = 0; k < col; ++k) x += cols[k] + h_separation;
        for (size_t k = 0; k < row; ++k) y += rows[k] + v_separation;
        Vec2 m = c->minimum_size();
        float w = c->fill_h ? cols[col] : m.x, h = c->fill_v ? rows[row] : m.y;
        // Centres a control that does not fill its cell: 30 wide in an 88 column starts 29 in.
        // Only the position is rounded, not the size.
        c->set_rect({std::round(x + (cols[col] - w) / 2), std::round(y + (rows[row] - h) / 2), w, h});
        ++i;
    }
}

}  // namespace engine
