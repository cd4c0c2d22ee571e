#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/json.hpp"

namespace tavri {

class ServerCore;

// The server's leader boards over every stored character: by level, by PvP kills and
// by gathering level (overall or of one kind). The rows come from the character files,
// an online character's last accepted save standing in for its file, and are kept for a
// minute, so the files are read at most once a minute however many players ask.
class Rankings {
public:
    static constexpr double kCacheLife = 60.0;  // engine seconds
    static constexpr size_t kShown = 50;

    explicit Rankings(ServerCore& core) : core_(core) {}

    // The answer to a "rank" request with {board, kind} for the asking player's character.
    engine::Json request(int peer, const engine::Json& args);
    // {ok, msg, board, kind, rows, me, total, age}; an unknown board is "level", an unknown kind "all".
    engine::Json query(std::string_view board, std::string_view kind, std::string_view char_name);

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

    void build();
    static std::optional<Row> row_of(const engine::Json& rec, const engine::Json& save);
    // The row's place in the order, or none when it does not stand on the board.
    static std::optional<Score> score(const Row& r, const std::string& board, const std::string& kind);
    static engine::Json columns(const Row& r, const std::string& board, const std::string& kind);

    ServerCore& core_;
    std::vector<Row> rows_;
    std::optional<double> built_t_;
};

}  // namespace tavri
