#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/file_stamps.hpp"
#include "engine/core/json.hpp"
#include "server/char_file_reader.hpp"

namespace tavri {

class RuleContext;

// The server's leader boards over every stored character: by level, by PvP kills and
// by gathering level (overall or of one kind). The rows come from the character files,
// an online character's last accepted save standing in for its file, and are kept for a
// minute, so the files are read at most once a minute however many players ask. What a
// rebuild needs of each file is kept under its modification time and size, so a rebuild
// lists the folder and reads only the files that changed since the last one.
class Rankings {
public:
    static constexpr double kCacheLife = 60.0;  // engine seconds
    static constexpr size_t kShown = 50;

    explicit Rankings(RuleContext& core);
    ~Rankings();

    // The answer to a "rank" request for the asking player's character.
    engine::Json request(int peer, const std::string& board, const std::string& kind);
    // {ok, msg, board, kind, rows, me, total, age}; an unknown board is "level", an unknown kind "all".
    engine::Json query(std::string_view board, std::string_view kind, std::string_view char_name);
    // Where the character files are read from from now on (the disk unless a test says otherwise).
    void use_reader(std::unique_ptr<CharFileReader> reader);

private:
    struct Level {
        int64_t lv = 1, xp = 0;
    };
    struct Row {
        std::string name, vocation;
        int64_t level = 1, xp = 0, pk = 0, pd = 0;
        std::map<std::string, Level> gather;
        int64_t gather_sum = 0, gather_xp = 0;
    };
    using Score = std::array<int64_t, 3>;
    // What one character file gave at its last read.
    struct Kept {
        int64_t mtime_ns = 0;
        uint64_t size = 0;
        // False while the file is too new for its time to tell a later write apart.
        bool settled = false;
        uint64_t seen = 0;  // the build that last listed the file
        bool record = false;  // a record with a name
        std::string name, vocation, key;  // key: the lower-case name
        std::optional<Row> own;  // from the file's own save, when that is a record
    };

    void build();
    // The file's kept values, read again when its time or size moved.
    Kept& refresh(const engine::FileStamp& file, int64_t settled_before_ns);
    static Kept read_kept(const engine::Json& rec);
    static std::optional<Row> row_of(const std::string& name, const std::string& vocation, const engine::Json& save);
    // The row's place in the order, or none when it does not stand on the board.
    static std::optional<Score> score(const Row& r, const std::string& board, const std::string& kind);
    static engine::Json columns(const Row& r, const std::string& board, const std::string& kind);

    RuleContext& core_;
    std::unique_ptr<CharFileReader> reader_;
    std::unordered_map<std::string, Kept> kept_;  // by file name
    uint64_t builds_ = 0;
    std::vector<Row> online_rows_;  // online characters' rows from their last accepted saves
    std::vector<const Row*> rows_;  // into kept_ and online_rows_
    std::optional<double> built_t_;
};

}  // namespace tavri
