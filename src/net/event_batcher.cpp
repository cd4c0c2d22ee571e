/*
 * Collects what happens in the world between two ticks and turns it into msgpack batches for the
 * players it concerns. The news methods queue events; flush() files them by grid cell, packs them
 * once, works out from the bit rows in sight_ who came into or went out of view, and joins the
 * packed pieces into batches. Players of one cell share a batch unless they have entries of their
 * own or sent a chat line. The returned tick is overwritten by the next flush().
 */
#include "net/event_batcher.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <tuple>

#include "net/msgpack_check.hpp"
#include "net/msgpack_pack.hpp"
#include "net/net_text.hpp"
#include "net/rpc_codec.hpp"

namespace tavri {

namespace {

using Json = EventBatcher::Json;
using Pack = MsgpackPack;

// The order is the wire code: dir_code() gives the index and dir_name() turns it back, so
// reordering changes what the numbers mean.
constexpr const char* DIRS[] = {"down", "up", "left", "right"};

int32_t clamp32(int64_t v) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// The first element of a list sorted by cell at or after cell (cx, cy).
template <class T>
auto first_at(const std::vector<T>& v, int64_t cx, int64_t cy) {
    // Compares (cx, cy) pairs, so v must be sorted by cx and then cy. flush() sorts members_ and
    // placed_ that way, and news_ takes its order from placed_.
    return std::lower_bound(v.begin(), v.end(), std::pair{cx, cy}, [](const T& e, const std::pair<int64_t, int64_t>& c) {
        return std::pair<int64_t, int64_t>{e.cx, e.cy} < c;
    });
}

// A tagged entry naming one player, as ["a", id] packs.
void put_tagged_id(std::string& out, std::string_view tag, int id) {
    Pack::put_array_head(out, 2);
    Pack::put_str(out, tag);
    Pack::put_int(out, id);
}

// Inside a batch a list entry sits two arrays deep.
constexpr size_t ENTRY_DEPTH = RpcCodec::MAX_DEPTH - 2;

// Packs a list entry, or what lies `depth` arrays inside one; what the client would refuse
// is taken back out and false returned.
bool put_checked(std::string& out, const Json& op, size_t depth = ENTRY_DEPTH) {
    const size_t at = out.size();
    Json::to_msgpack(op, out);
    if (MsgpackCheck::check(std::string_view(out).substr(at), depth) == MsgpackCheck::Result::ok) return true;
    out.resize(at);
    return false;
}

// ["mn", monsters]: the list, often long, is packed where it goes, straight from the
// monsters; what the client would refuse is taken back out.
bool put_monsters_near(std::string& out, const EventBatcher::Sources& src, Tile tile) {
    const size_t at = out.size();
    Pack::put_array_head(out, 2);
    Pack::put_str(out, "mn");
    const size_t list = out.size();
    src.pack_monsters_near(tile, EventBatcher::VIEW, out);
    // The list lies inside the two-element array begun above, so it has one level less to spend
    // than a whole entry.
    if (MsgpackCheck::check(std::string_view(out).substr(list), ENTRY_DEPTH - 1) == MsgpackCheck::Result::ok) return true;
    out.resize(at);
    return false;
}

// Events have five number places; count picks how many go out, 4 for steps and 5 for vitals, which
// keeps the filler 0 off the wire.
template <size_t N>
void put_nums(std::string& out, const std::array<int32_t, N>& nums, size_t count) {
    for (size_t i = 0; i < count; ++i) Pack::put_int(out, nums[i]);
}

}  // namespace

int EventBatcher::dir_code(std::string_view dir) {
    for (int i = 0; i < 4; ++i)
        if (dir == DIRS[i]) return i;
    // An unknown direction counts as "down".
    return 0;
}

// The mask drops the 4 that pos() adds for a moving player: code 6 gives 6 & 3 = 2, "left". It
// also keeps the index inside the table.
const char* EventBatcher::dir_name(int code) { return DIRS[code & 3]; }

// NaN and infinities become 0. The clamp to 9.0e18 keeps the cast to int64_t defined, and clamp32
// then brings the value into 32 bits: 1e12 ends as 2147483647.
int32_t EventBatcher::round32(double v) {
    if (!std::isfinite(v)) return 0;
    return clamp32(static_cast<int64_t>(std::clamp(std::round(v), -9.0e18, 9.0e18)));
}

// Rounds down, not towards zero, so cells keep one width across the origin: with side 10, v = -1
// has quotient 0 and remainder -1 and lands in cell -1, while v = 9 lands in cell 0. side must be
// positive.
int32_t EventBatcher::cell_of(int32_t v, int side) {
    const int64_t q = int64_t{v} / side;
    return static_cast<int32_t>(int64_t{v} % side < 0 ? q - 1 : q);
}

// Has the same eight fields in the same order as put_mon_entry(), as a Json value instead of
// packed bytes; keep the two in step.
Json EventBatcher::mon_entry(const NetMonster& m) {
    return Json::array({m.id, m.mid, m.tile.x, m.tile.y, m.hp, m.hp_max, m.dir, m.level});
}

void EventBatcher::put_mon_entry(std::string& out, const NetMonster& m) {
    Pack::put_array_head(out, 8);
    Pack::put_int(out, m.id);
    Pack::put_str(out, m.mid);
    Pack::put_int(out, m.tile.x);
    Pack::put_int(out, m.tile.y);
    Pack::put_float(out, m.hp);
    Pack::put_float(out, m.hp_max);
    Pack::put_str(out, m.dir);
    Pack::put_int(out, m.level);
}

// --- news -------------------------------------------------------------------------------

void EventBatcher::pos(int id, Tile tile, std::string_view dir, bool moving) {
    // Direction and movement share one number: walking left is 2 + 4 = 6, standing left is 2. Two
    // steps in one tick stay two events.
    events_.push_back({Kind::pos, id, tile, {id, tile.x, tile.y, dir_code(dir) + (moving ? 4 : 0), 0}, {}});
}

void EventBatcher::attack(int id, Tile at) { events_.push_back({Kind::attack, id, at, {}, {}}); }

void EventBatcher::vitals(int id, double hp, double mp, double hp_max, double mp_max) {
    // Queued without a tile, because the roster given to flush() tells where the player stands. Of
    // several entries for one player the last one wins there.
    statq_.push_back({id, {hp, mp, hp_max, mp_max}});
}

void EventBatcher::mon_moved(const NetMonster& m) {
    events_.push_back({Kind::mon_move, 0, m.tile,
                       {clamp32(m.id), m.tile.x, m.tile.y, dir_code(m.dir), 0}, {}});
}

void EventBatcher::mon_spawned(const NetMonster& m) {
    // The entry is built now, so it shows the monster as it is at the call, whatever happens to it
    // before the tick.
    events_.push_back({Kind::mon_op, 0, m.tile, {}, Json::array({"ms", mon_entry(m)})});
}

void EventBatcher::mon_attack(const NetMonster& m, Tile face) {
    events_.push_back({Kind::mon_op, 0, m.tile, {}, Json::array({"ma", m.id, net_text::tile_json(face)})});
}

void EventBatcher::mon_hp(const NetMonster& m, int by, double dmg) {
    events_.push_back({Kind::mon_op, 0, m.tile, {}, Json::array({"mh", m.id, m.hp, by, dmg})});
}

void EventBatcher::mon_died(const NetMonster& m, int by) {
    events_.push_back({Kind::mon_op, 0, m.tile, {}, Json::array({"md", m.id, by})});
}

void EventBatcher::loot(Tile tile, const Json& items) {
    // NO_TILE does not lose the event: flush() handles global and chat events before it drops
    // those without a tile.
    events_.push_back({Kind::global, 0, NO_TILE, {}, Json::array({"l", net_text::tile_json(tile), items})});
}

void EventBatcher::node(std::string_view op, const Json& record) {
    events_.push_back({Kind::global, 0, NO_TILE, {}, Json::array({"n", std::string(op), record})});
}

void EventBatcher::chat(int from_id, std::string_view from_name, std::string_view text) {
    // from_id is also the event's who, by which flush() leaves the line out of the sender's own
    // batch.
    events_.push_back(
        {Kind::chat, from_id, NO_TILE, {}, Json::array({"c", from_id, std::string(from_name), std::string(text)})});
}

void EventBatcher::forget(int id) {
    // Struck from everyone's sight at the next tick, together with whoever else left.
    forget_chunk(id);
    // forget_chunk() finds the slot through sight_, so it runs before the id is removed here.
    sight_.remove(id);
    // Its vitals queued so far go at the tick too: many leaving must not each search the queue.
    if (!statq_.empty()) forgot_at_[id] = statq_.size();
}

void EventBatcher::forget_chunk(int id) {
    // With NO_CHUNK stored, the player's next step gets the monster list again even if it stays in
    // the same chunk.
    if (const auto s = sight_.slot_of(id); s && *s < mon_chunk_.size()) mon_chunk_[*s] = NO_CHUNK;
}

std::vector<int> EventBatcher::seen_by(int id) const {
    std::vector<int> out;
    if (const auto s = sight_.slot_of(id)) sight_.each(*s, [&](uint32_t other) { out.push_back(sight_.id_at(other)); });
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<int> EventBatcher::players_near(Tile t, int radius) const {
    std::vector<int> out;
    if (t.is_none()) return out;
    // The sums are made in 64 bits and then clamped, so a tile near the int32 limits does not
    // overflow. The cells only narrow the search; the chebyshev test decides. Positions are those
    // of the last flush() that was not idle, since members_ is filled there.
    const int32_t cy0 = cell_of(clamp32(int64_t{t.y} - radius), GRID), cy1 = cell_of(clamp32(int64_t{t.y} + radius), GRID);
    const int32_t cx0 = cell_of(clamp32(int64_t{t.x} - radius), GRID), cx1 = cell_of(clamp32(int64_t{t.x} + radius), GRID);
    for (int64_t cx = cx0; cx <= cx1; ++cx)
        for (auto m = first_at(members_, cx, cy0); m != members_.end() && m->cx == cx && m->cy <= cy1; ++m)
            if (chebyshev(m->tile, t) <= radius) out.push_back(m->id);
    return out;
}

const std::optional<std::array<double, 4>>& EventBatcher::vitals_of(uint32_t slot, int id, const Sources& src) {
    if (slot >= vitals_seen_.size()) {
        vitals_seen_.resize(slot + 1, 0);
        vitals_.resize(slot + 1);
    }
    // The flag, not the value, tells whether the source was asked: a player without vitals stores
    // nullopt and is not asked about again this tick. src.vitals must be set, which sighting()
    // checks first.
    if (!vitals_seen_[slot]) {
        vitals_seen_[slot] = 1;
        vitals_[slot] = src.vitals(id);
    }
    return vitals_[slot];
}

void EventBatcher::SmallPacked::set(const std::string& from) {
    // Bytes past the array are cut off. A 32-bit number takes at most 5 msgpack bytes, so five of
    // them need room for 25.
    size = static_cast<uint8_t>(std::min(from.size(), sizeof bytes));
    std::copy_n(from.data(), size, bytes);
}

const EventBatcher::Sighting& EventBatcher::sighting(uint32_t slot, int id, const Sources& src) {
    if (sightings_.size() < sight_.slots()) sightings_.resize(sight_.slots());
    Sighting& seen = sightings_[slot];
    // Packed once a tick however many movers catch sight of this player; flush() raises ticks_,
    // which makes older copies stale.
    if (seen.tick == ticks_) return seen;
    seen.tick = ticks_;
    std::string& scratch = sighting_scratch_;
    scratch.clear();
    // Relies on member_at_ as filled this tick, so the slot must belong to a player who stands on
    // a tile.
    const Member& m = members_[member_at_[slot]];
    for (const int32_t v : {id, m.tile.x, m.tile.y, m.dir}) Pack::put_int(scratch, v);
    seen.pos.set(scratch);
    scratch.clear();
    if (src.vitals) {
        if (const auto& v = vitals_of(slot, id, src)) {
            for (const int32_t n : {id, round32(std::max((*v)[0], 0.0)), round32((*v)[1]), round32((*v)[2]), round32((*v)[3])})
                Pack::put_int(scratch, n);
        }
    }
    seen.st.set(scratch);
    return seen;
}

void EventBatcher::ask_all_vitals(const Sources& src) {
    // One bulk question replaces the single ones when at least a quarter of the roster moved: with
    // 100 players, 25 movers give 25 * 4 = 100 and it runs, while 24 leave the lookups to
    // vitals_of().
    if (!src.vitals || !src.all_vitals || movers_.size() * 4 < ids_.size()) return;
    all_vitals_.assign(ids_.size(), std::nullopt);
    src.all_vitals(ids_, all_vitals_);
    for (size_t i = 0; i < ids_.size(); ++i) {
        if (id_slots_[i] == NO_SLOT) continue;
        // Marks the answer as known, so vitals_of() does not ask again. flush() must clear these
        // flags before this call, not after.
        vitals_seen_[id_slots_[i]] = 1;
        vitals_[id_slots_[i]] = all_vitals_[i];
    }
}

uint32_t EventBatcher::slot_for(int id) {
    const uint32_t s = sight_.add(id);
    // The tables indexed by slot grow together with sight_, so the returned slot can index them at
    // once.
    if (member_at_.size() < sight_.slots()) member_at_.resize(sight_.slots());
    if (mon_chunk_.size() < sight_.slots()) mon_chunk_.resize(sight_.slots(), NO_CHUNK);
    return s;
}

// --- the tick -----------------------------------------------------------------------------

EventBatcher::Extra& EventBatcher::extra(uint32_t slot) {
    if (slot >= extra_at_.size()) extra_at_.resize(sight_.slots(), NO_EXTRA);
    uint32_t& at = extra_at_[slot];
    if (at == NO_EXTRA) {
        at = static_cast<uint32_t>(extras_used_);
        // Extras are reused from tick to tick and emptied on reuse. extras_ may grow here, so
        // callers finish with one Extra before asking for another player's.
        if (extras_used_ == extras_.size()) extras_.emplace_back();
        Extra& x = extras_[extras_used_++];
        x.slot = slot;
        x.pos.clear();
        x.st.clear();
        x.list.clear();
    }
    return extras_[at];
}

const EventBatcher::Extra* EventBatcher::extra_of(std::optional<uint32_t> slot) const {
    if (!slot || *slot >= extra_at_.size() || extra_at_[*slot] == NO_EXTRA) return nullptr;
    return &extras_[extra_at_[*slot]];
}

bool EventBatcher::own(std::optional<uint32_t> slot, int id) const {
    // binary_search needs senders_ sorted; flush() sees to that before it builds the first batch.
    return extra_of(slot) || std::binary_search(senders_.begin(), senders_.end(), id);
}

void EventBatcher::gather(int32_t cx, int32_t cy) {
    base_.pos.clear();
    base_.st.clear();
    base_.mon.clear();
    base_.list.clear();
    auto add = [](Packed& to, const std::string& list, const Slice& s) {
        to.bytes.append(list, s.at, s.size);
        to.n += s.n;
    };
    // 64-bit arithmetic keeps cx - 2 and cx + 2 from overflowing at the edge of the int32 range.
    // Around cell (5, 5) the walk covers 3 to 7 both ways, 25 cells for far news, of which the
    // nine from 4 to 6 also give near news.
    for (int64_t x = int64_t{cx} - 2; x <= int64_t{cx} + 2; ++x) {
        for (auto c = first_at(news_, x, int64_t{cy} - 2); c != news_.end() && c->cx == x && c->cy <= int64_t{cy} + 2; ++c) {
            if (std::llabs(x - cx) <= 1 && std::llabs(int64_t{c->cy} - cy) <= 1) {
                add(base_.pos, lists_.near_pos, c->near_pos);
                add(base_.st, lists_.near_st, c->near_st);
                add(base_.list, lists_.near_list, c->near_list);
            }
            add(base_.mon, lists_.far_mon, c->far_mon);
            add(base_.list, lists_.far_list, c->far_list);
        }
    }
}

bool EventBatcher::put_batch(const Extra* x, int id) {
    size_t globals = globals_.size();
    // id 0 stands for a shared batch, from which no global is held back.
    if (id != 0)
        globals = static_cast<size_t>(std::count_if(globals_.begin(), globals_.end(), [id](const Global& g) { return g.except != id; }));
    // Array heads precede their content, so the counts are needed first. pos, st and mon are flat
    // lists counted in numbers, not entries: two steps make a head of 8.
    const size_t npos = base_.pos.n + (x ? x->pos.n : 0), nst = base_.st.n + (x ? x->st.n : 0);
    const size_t nlist = base_.list.n + globals + (x ? x->list.n : 0);
    // Nothing has been written yet, so the caller can simply leave the batch unclosed.
    if (npos == 0 && nst == 0 && base_.mon.n == 0 && nlist == 0) return false;
    std::string& out = tick_.bytes;
    out += head_;
    Pack::put_array_head(out, 4);
    Pack::put_array_head(out, npos);
    out += base_.pos.bytes;
    if (x) out += x->pos.bytes;
    Pack::put_array_head(out, nst);
    out += base_.st.bytes;
    if (x) out += x->st.bytes;
    Pack::put_array_head(out, base_.mon.n);
    out += base_.mon.bytes;
    Pack::put_array_head(out, nlist);
    out += base_.list.bytes;
    if (globals == globals_.size()) {
        out += global_bytes_;
    } else {
        for (const Global& g : globals_)
            if (g.except != id) out.append(global_bytes_, g.at, g.size);
    }
    if (x) out += x->list.bytes;
    return true;
}

void EventBatcher::put_own(std::optional<uint32_t> slot, int id) {
    const size_t at = tick_.bytes.size();
    if (put_batch(extra_of(slot), id)) tick_.close(at, std::span<const int>(&id, 1));
}

const EventBatcher::Tick& EventBatcher::flush(const std::map<int, Spot>& roster, const Sources& src) {
    tick_.clear();
    tick_.sighted.clear();
    tick_.head = head_.size();
    if (idle()) return tick_;
    ++ticks_;
    sight_.settle();

    // Players by cell.
    members_.clear();
    ids_.clear();
    id_slots_.clear();
    for (const auto& [id, spot] : roster) {
        ids_.push_back(id);
        // Stays NO_SLOT for a player on no tile, which keeps id_slots_ in step with ids_ for
        // ask_all_vitals().
        id_slots_.push_back(NO_SLOT);
        if (spot.tile.is_none()) continue;
        id_slots_.back() = slot_for(id);
        members_.push_back(
            {cell_of(spot.tile.x, GRID), cell_of(spot.tile.y, GRID), id, id_slots_.back(), spot.tile, dir_code(spot.dir)});
    }
    std::sort(members_.begin(), members_.end(),
              [](const Member& a, const Member& b) { return std::tie(a.cx, a.cy, a.id) < std::tie(b.cx, b.cy, b.id); });
    // Must follow the sort, which changes the indexes stored here.
    for (size_t i = 0; i < members_.size(); ++i) member_at_[members_[i].slot] = static_cast<uint32_t>(i);

    // forgot_at_ holds the queue length at the moment a player left. With length 3, its entries at
    // places 0 to 2 go, and one queued later at place 3 under the same id stays. This has to come
    // before the sort below, which would mix up the places.
    if (!forgot_at_.empty()) {
        size_t kept = 0;
        for (size_t i = 0; i < statq_.size(); ++i) {
            const auto f = forgot_at_.find(statq_[i].first);
            if (f == forgot_at_.end() || i >= f->second) statq_[kept++] = statq_[i];
        }
        statq_.resize(kept);
        forgot_at_.clear();
    }
    // Waiting vitals become events at their players' tiles: each player's latest, by id.
    std::stable_sort(statq_.begin(), statq_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < statq_.size(); ++i) {
        const auto& [id, v] = statq_[i];
        // The stable sort leaves equal ids side by side in the order queued, so an entry followed
        // by its own id is out of date.
        if (i + 1 < statq_.size() && statq_[i + 1].first == id) continue;
        auto it = roster.find(id);
        // A player no longer in the roster gets NO_TILE, and the placing loop below drops the
        // event.
        const Tile at = it == roster.end() ? NO_TILE : it->second.tile;
        events_.push_back({Kind::vitals, id, at, {id, round32(v[0]), round32(v[1]), round32(v[2]), round32(v[3])}, {}});
    }
    statq_.clear();

    movers_.clear();
    mover_at_.clear();
    for (const Event& e : events_) {
        if (e.kind != Kind::pos || e.tile.is_none()) continue;
        // A later step overwrites the tile, so movers_ has one entry per player with the tile it
        // ended on. The else branch reads the size before emplace_back, which makes it the new
        // entry's index.
        if (auto m = mover_at_.find(e.who); m != mover_at_.end()) movers_[m->second].second = e.tile;
        else mover_at_[e.who] = movers_.size(), movers_.emplace_back(e.who, e.tile);
    }

    // Sort the news into cells once. A player's steps all go under the cell it ended the
    // tick in: filed where each was taken, a step across a cell border could reach a
    // batch ahead of the one before it and leave the player drawn a tile behind.
    placed_.clear();
    globals_.clear();
    global_bytes_.clear();
    for (size_t i = 0; i < events_.size(); ++i) {
        const Event& e = events_[i];
        if (e.kind == Kind::global || e.kind == Kind::chat) {
            const size_t at = global_bytes_.size();
            if (put_checked(global_bytes_, e.op))
                globals_.push_back({at, global_bytes_.size() - at, e.kind == Kind::chat ? e.who : 0});
            continue;
        }
        if (e.tile.is_none()) continue;
        const Tile at = e.kind == Kind::pos ? movers_[mover_at_.at(e.who)].second : e.tile;
        placed_.push_back({cell_of(at.x, GRID), cell_of(at.y, GRID), static_cast<uint32_t>(i)});
    }
    // The event index is the last key, so news filed under one cell keeps the order in which it
    // was queued.
    std::sort(placed_.begin(), placed_.end(),
              [](const Placed& a, const Placed& b) { return std::tie(a.cx, a.cy, a.event) < std::tie(b.cx, b.cy, b.event); });
    news_.clear();
    lists_.near_pos.clear();
    lists_.near_st.clear();
    lists_.near_list.clear();
    lists_.far_mon.clear();
    lists_.far_list.clear();
    auto open = [](Slice& s, const std::string& list) { s.at = list.size(); };
    auto close = [](Slice& s, const std::string& list) { s.size = list.size() - s.at; };
    for (size_t i = 0; i < placed_.size();) {
        // placed_ is sorted, so a cell's events lie together. The cell owns no bytes: it holds
        // slices of the five shared lists, from where open() marked the start to where close()
        // measured the end.
        NewsCell c{placed_[i].cx, placed_[i].cy, {}, {}, {}, {}, {}};
        open(c.near_pos, lists_.near_pos), open(c.near_st, lists_.near_st), open(c.near_list, lists_.near_list);
        open(c.far_mon, lists_.far_mon), open(c.far_list, lists_.far_list);
        for (; i < placed_.size() && placed_[i].cx == c.cx && placed_[i].cy == c.cy; ++i) {
            const Event& e = events_[placed_[i].event];
            switch (e.kind) {
            case Kind::pos: put_nums(lists_.near_pos, e.nums, 4), c.near_pos.n += 4; break;
            case Kind::vitals: put_nums(lists_.near_st, e.nums, 5), c.near_st.n += 5; break;
            case Kind::attack: put_tagged_id(lists_.near_list, "a", e.who), ++c.near_list.n; break;
            case Kind::mon_move: put_nums(lists_.far_mon, e.nums, 4), c.far_mon.n += 4; break;
            case Kind::mon_op:
                // Counted only when kept, or the array head would promise more entries than
                // follow.
                if (put_checked(lists_.far_list, e.op)) ++c.far_list.n;
                break;
            case Kind::global:
            case Kind::chat: break;
            }
        }
        close(c.near_pos, lists_.near_pos), close(c.near_st, lists_.near_st), close(c.near_list, lists_.near_list);
        close(c.far_mon, lists_.far_mon), close(c.far_list, lists_.far_list);
        news_.push_back(c);
    }
    events_.clear();

    // Sight: who came into and went out of view of each player who moved.
    vitals_seen_.assign(sight_.slots(), 0);
    vitals_.resize(sight_.slots());
    ask_all_vitals(src);
    // Last tick's extras are struck off by slot: a map of them cost a clear every tick.
    for (size_t i = 0; i < extras_used_; ++i) extra_at_[extras_[i].slot] = NO_EXTRA;
    extras_used_ = 0;
    // Tells both players of the parting and clears the mover's bit in the other's row. The mover's
    // own row is left alone, because the pass below is still reading it and replaces it whole at
    // the end.
    auto part = [this](int a, int b, uint32_t b_slot, uint32_t a_slot) {
        Extra& xa = extra(a_slot);
        put_tagged_id(xa.list.bytes, "o", b);
        ++xa.list.n;
        Extra& xb = extra(b_slot);
        put_tagged_id(xb.list.bytes, "o", a);
        ++xb.list.n;
        sight_.set(b_slot, a_slot, false);
    };
    // Built from where the players ended the tick, so the order in which movers are handled does
    // not change who sees whom.
    if (!movers_.empty()) {
        placed_slots_.clear();
        for (const Member& m : members_) placed_slots_.push_back({m.tile, m.slot});
        windows_.build(placed_slots_, sight_.words());
    }
    for (const auto& [mover, tile] : movers_) {
        // Skipped before slot_for(), which would otherwise add a player who has left to sight_
        // again.
        if (!in_roster(mover)) continue;
        const uint32_t me = slot_for(mover);
        // A mover in no cell may have just been given a slot past the windows' rows.
        now_.assign(sight_.words(), 0);
        windows_.within(tile, AOI, now_.data());
        // A player stands in its own window, so its own bit is cleared: slot 70 is bit 6 of word
        // 1.
        now_[me >> 6] &= ~(uint64_t{1} << (me & 63));
        // Who came and who went, in one pass over the bits that differ.
        uint64_t* before = sight_.row(me);
        for (size_t w = 0; w < sight_.words(); ++w) {
            // Takes the differing bits lowest first; diff & (diff - 1) removes the one handled.
            // With before 0110 and now 0011, diff is 0101: slot 0 came into view and slot 2 went
            // out.
            for (uint64_t diff = before[w] ^ now_[w]; diff; diff &= diff - 1) {
                const auto bit = static_cast<unsigned>(std::countr_zero(diff));
                const auto s = static_cast<uint32_t>(w * 64 + bit);
                const int other = sight_.id_at(s);
                if ((before[w] >> bit) & 1) {
                    if (in_roster(other)) part(mover, other, s, me);
                    continue;
                }
                // The mover gets the other's tile and vitals here, as the other may have no news
                // this tick. The mover's own step is already in the news of its cell.
                Extra& x = extra(me);
                const Sighting& seen = sighting(s, other, src);
                x.pos.bytes.append(seen.pos.bytes, seen.pos.size);
                x.pos.n += 4;
                if (seen.st.size) {
                    x.st.bytes.append(seen.st.bytes, seen.st.size);
                    x.st.n += 5;
                }
                // Keeps sight mutual. If the other moved too, its turn finds no difference for
                // this pair, so the sighting is not recorded twice.
                sight_.set(s, me, true);
                tick_.sighted.emplace_back(mover, other);
                tick_.sighted.emplace_back(other, mover);
            }
        }
        std::copy(now_.begin(), now_.end(), before);
        if (src.pack_monsters_near) {
            const Chunk chunk{cell_of(tile.x, CHUNK), cell_of(tile.y, CHUNK)};
            // Steps inside one chunk cost no new monster list.
            if (mon_chunk_[me] != chunk) {
                mon_chunk_[me] = chunk;
                Extra& x = extra(me);
                if (put_monsters_near(x.list.bytes, src, tile)) ++x.list.n;
            }
        }
    }

    senders_.clear();
    for (const Global& g : globals_)
        if (g.except) senders_.push_back(g.except);
    std::sort(senders_.begin(), senders_.end());
    senders_.erase(std::unique(senders_.begin(), senders_.end()), senders_.end());

    // Each occupied cell's batch: shared, or with a player's own entries spliced in.
    for (size_t i = 0; i < members_.size();) {
        const int32_t cx = members_[i].cx, cy = members_[i].cy;
        // Fills base_ once for the cell. Players with entries of their own get their batch at
        // once; the rest wait in shared_ for a single batch addressed to them all.
        gather(cx, cy);
        shared_.clear();
        for (; i < members_.size() && members_[i].cx == cx && members_[i].cy == cy; ++i) {
            if (own(members_[i].slot, members_[i].id)) put_own(members_[i].slot, members_[i].id);
            else shared_.push_back(members_[i].id);
        }
        // Taken after the loop, since each batch written there moved the end of the bytes.
        const size_t at = tick_.bytes.size();
        if (!shared_.empty() && put_batch(nullptr, 0)) tick_.close(at, shared_);
    }
    // Players in no cell: their own sight changes, and the news for everyone.
    base_.pos.clear();
    base_.st.clear();
    base_.mon.clear();
    base_.list.clear();
    shared_.clear();
    for (const auto& [id, spot] : roster) {
        if (!spot.tile.is_none()) continue;
        // May be empty for a player without a slot; own() and put_own() accept that, and having
        // sent a chat line still earns a separate batch.
        const auto slot = sight_.slot_of(id);
        if (own(slot, id)) put_own(slot, id);
        else shared_.push_back(id);
    }
    const size_t at = tick_.bytes.size();
    if (!shared_.empty() && put_batch(nullptr, 0)) tick_.close(at, shared_);
    return tick_;
}

}  // namespace tavri
