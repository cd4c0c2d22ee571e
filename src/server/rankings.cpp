/*
 * Answers leader board requests from rows kept in memory. A query rebuilds the rows when they are
 * too old, scores them for the asked board, sorts them and returns the top places plus the asker's
 * own line. A rebuild lists the character folder, rereads files whose stamp moved or was too fresh
 * to rely on, and puts live saves in place of the files of characters who are online. `rows_` only
 * points into `kept_` and `online_rows_`, so all three must be changed together, as
 * Rankings::build does.
 */
#include "server/rankings.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "core/saturating.hpp"
#include "engine/core/ascii_text.hpp"
#include "engine/core/files.hpp"
#include "server/player_session.hpp"
#include "server/rule_context.hpp"

namespace tavri {

using engine::Json;

namespace {

// How old a file's time must be, at the moment of a build, before an unchanged stamp is taken as
// an unchanged file.
constexpr auto kSettle = std::chrono::seconds(2);

// The kinds a query accepts. A gathering skill outside this list cannot be asked for by name but
// still adds to the sums behind "all".
constexpr std::array<std::string_view, 5> kKinds = {"all", "wood", "ore", "fish", "hide"};

bool ends_with(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// The server's own reader: the file as it stands on disk.
class DiskCharFileReader final : public CharFileReader {
public:
    std::optional<Json> read(const std::string& path) override { return engine::load_json_file(path); }
};

}  // namespace

Rankings::Rankings(RuleContext& core) : core_(core), reader_(std::make_unique<DiskCharFileReader>()) {}

Rankings::~Rankings() = default;

// A null reader leaves the current one in place. Kept values are not cleared, so a settled file
// with an unchanged stamp is not read through the new reader.
void Rankings::use_reader(std::unique_ptr<CharFileReader> reader) {
    if (reader) reader_ = std::move(reader);
}

// The name comes from the peer's session, not from the request. Before a character is chosen it is
// empty, and the answer then has an empty "me".
Json Rankings::request(int peer, const std::string& board, const std::string& kind) {
    PlayerSession* s = core_.find_session(peer);
    if (!s) return Json{{"ok", false}, {"msg", "Belum masuk."}};
    return query(board, kind, s->character.name);
}

// Used for stored and live saves alike, so both are ranked by the same fields. The gathering sums
// are worked out here once, not at each query.
std::optional<Rankings::Row> Rankings::row_of(const std::string& name, const std::string& vocation, const Json& save) {
    if (!save.is_object() || name.empty()) return std::nullopt;
    Row r;
    r.name = name;
    r.vocation = vocation;
    r.level = engine::json_int(save, "level", 1);
    r.xp = engine::json_int(save, "xp", 0);
    const Json& stats = engine::json_object(save, "stats");
    r.pk = engine::json_int(stats, "pk", 0);
    r.pd = engine::json_int(stats, "pd", 0);
    const Json& gather = engine::json_object(save, "gather");
    for (auto it = gather.begin(); it != gather.end(); ++it) {
        if (!it.value().is_object()) continue;
        const Level l{engine::json_int(it.value(), "lv", 1), engine::json_int(it.value(), "xp", 0)};
        r.gather[it.key()] = l;
        r.gather_sum = sat_add(r.gather_sum, l.lv);
        r.gather_xp = sat_add(r.gather_xp, l.xp);
    }
    return r;
}

// A record without a name comes back with `record` false and stays off the boards. One with a name
// but no save has no row of its own, yet can still get one from a live save.
Rankings::Kept Rankings::read_kept(const Json& rec) {
    Kept k;
    k.name = engine::json_str(rec, "name", "");
    if (k.name.empty()) return k;
    k.record = true;
    k.vocation = engine::json_str(rec, "vocation", "warrior");
    k.key = engine::ascii_lower(k.name);
    const auto save = rec.find("save");
    if (save != rec.end() && save->is_object()) k.own = row_of(k.name, k.vocation, *save);
    return k;
}

// A file seen for the first time gets a new entry with `settled` false, which forces a read. An
// unreadable file is kept as an empty entry with its stamp, so once settled it is not tried again
// until it changes.
Rankings::Kept& Rankings::refresh(const engine::FileStamp& file, int64_t settled_before_ns) {
    Kept& k = kept_[file.name];
    if (!k.settled || k.mtime_ns != file.mtime_ns || k.size != file.size) {
        const auto rec = reader_->read(core_.char_dir() + "/" + file.name);
        k = rec && rec->is_object() ? read_kept(*rec) : Kept{};
        // The stamp is the one from the listing, made before the read. A write that falls between
        // the two shows a different stamp at the next build and causes another read.
        k.mtime_ns = file.mtime_ns;
        k.size = file.size;
        // A file stamped at second 100 and listed at 101 is compared with 99 and stays unsettled;
        // a build at 161 reads it again, compares it with 159 and settles it.
        k.settled = file.mtime_ns < settled_before_ns;
    }
    k.seen = builds_;
    return k;
}

void Rankings::build() {
    // Set before the folder is listed, so a failed listing leaves the boards empty until the cache
    // life has passed instead of being retried on every query.
    built_t_ = core_.nowf();
    ++builds_;
    rows_.clear();
    online_rows_.clear();
    // Pointers into the sessions' saves, used only during this build. An empty live save is left
    // out, so the file's own save is used for that character.
    std::map<std::string, const Json*> online;
    for (const auto& [peer, s] : core_.all_sessions())
        if (!s.character.name.empty() && s.character.save.is_object() && !s.character.save.empty())
            online[engine::ascii_lower(s.character.name)] = &s.character.save;

    const auto files = engine::list_file_stamps(core_.char_dir());
    if (!files) return;
    // The file system stamps times in coarse steps: a file written again within one step of
    // its last read can show the same time and size, so a file that new is read again next time.
    const int64_t settled_before_ns =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch() - kSettle)
            .count();
    for (const engine::FileStamp& file : *files) {
        // Deleted characters' files carry a longer ending and stay out.
        if (!ends_with(file.name, ".json")) continue;
        const Kept& k = refresh(file, settled_before_ns);
        if (!k.record) continue;
        auto on = online.find(k.key);
        if (on == online.end()) {
            // The pointer stays good while more files are added, because an unordered_map does not
            // move its elements when it grows.
            if (k.own) rows_.push_back(&*k.own);
        } else if (auto row = row_of(k.name, k.vocation, *on->second)) {
            online_rows_.push_back(std::move(*row));
        }
    }
    // Pointers are taken only now that `online_rows_` has stopped growing; a push_back could move
    // its rows and leave earlier pointers dangling.
    for (const Row& r : online_rows_) rows_.push_back(&r);
    // Files that are gone leave with their rows.
    std::erase_if(kept_, [this](const auto& e) { return e.second.seen != builds_; });
}

// Scores compare from left to right, higher first, and none keeps the row off the board.
std::optional<Rankings::Score> Rankings::score(const Row& r, const std::string& board, const std::string& kind) {
    if (board == "pvp") {
        if (r.pk <= 0) return std::nullopt;
        // Deaths are negated so that fewer rank higher: with 10 kills each, 3 deaths give -3 and
        // beat 7 deaths with -7. Level settles what is still equal.
        return Score{r.pk, sat_sub(0, r.pd), r.level};
    }
    if (board == "gather") {
        Score s{};
        if (kind == "all") {
            s = {r.gather_sum, r.gather_xp, 0};
        } else {
            auto it = r.gather.find(kind);
            s = it == r.gather.end() ? Score{0, 0, 0} : Score{it->second.lv, it->second.xp, 0};
        }
        if (s[0] <= 0) return std::nullopt;
        return s;
    }
    return Score{r.level, r.xp, 0};
}

Json Rankings::columns(const Row& r, const std::string& board, const std::string& kind) {
    if (board == "pvp") return Json::array({r.pk, r.pd});
    if (board == "gather") {
        if (kind == "all") return Json::array({r.gather_sum, r.level});
        auto it = r.gather.find(kind);
        return Json::array({it == r.gather.end() ? int64_t{0} : it->second.lv, r.level});
    }
    return Json::array({r.level, r.pk});
}

Json Rankings::query(std::string_view board_in, std::string_view kind_in, std::string_view char_name) {
    const std::string board = (board_in == "pvp" || board_in == "gather") ? std::string(board_in) : "level";
    const std::string kind =
        std::find(kKinds.begin(), kKinds.end(), kind_in) != kKinds.end() ? std::string(kind_in) : "all";
    // The first query finds no build time and always builds, so `built_t_` has a value from here
    // on.
    if (!built_t_ || core_.nowf() - *built_t_ >= kCacheLife) build();

    std::vector<std::pair<Score, const Row*>> ranked;
    ranked.reserve(rows_.size());
    for (const Row* r : rows_)
        if (auto s = score(*r, board, kind)) ranked.emplace_back(*s, r);
    // Equal scores have no order of their own; the name keeps the answer the same from query to query.
    std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first) return a.first > b.first;
        return a.second->name < b.second->name;
    });

    const std::string me = engine::ascii_lower(char_name);
    Json rows = Json::array();
    Json mine = Json::array();
    for (size_t i = 0; i < ranked.size(); ++i) {
        const Row& r = *ranked[i].second;
        const bool is_me = !me.empty() && engine::ascii_lower(r.name) == me;
        // Past the shown places the loop goes on only to find the asker. At place 73, places 51 to
        // 72 are skipped, 73 fills `mine` and the next turn ends the loop.
        if (i >= kShown && (!mine.empty() || me.empty())) break;
        if (i >= kShown && !is_me) continue;
        Json line = Json::array({static_cast<int64_t>(i + 1), r.name, r.vocation});
        for (const auto& c : columns(r, board, kind)) line.push_back(c);
        // The copy must come before the move below, which leaves `line` without its contents.
        if (is_me) mine = line;
        if (i < kShown) rows.push_back(std::move(line));
    }
    // Whole seconds since the build, never below 0. "total" counts everyone who stands on the
    // board, not just the lines sent.
    const auto age = static_cast<int64_t>(std::floor(std::max(core_.nowf() - *built_t_, 0.0)));
    return Json{{"ok", true},      {"msg", ""},    {"board", board},
                {"kind", kind},    {"rows", rows}, {"me", mine},
                {"total", static_cast<int64_t>(ranked.size())}, {"age", age}};
}

}  // namespace tavri
