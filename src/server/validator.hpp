#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/json.hpp"
#include "server/save_allowance.hpp"

namespace tavri {

class ServerConfig;

// The save check: decides whether a client's save may replace the server's copy. It
// compares the proposal with the last accepted save, allowing for what the server itself
// credited in between (picked-up items, earned gold) and for the gains it cannot see,
// which the session's SaveAllowance measures out by real time.
class Validator {
public:
    using Json = engine::Json;
    // Item id -> count, sorted by id.
    using Counts = std::vector<std::pair<int64_t, int64_t>>;
    // The most gold a save may hold; server credits stop here too.
    static constexpr int64_t GOLD_MAX = 2000000000;

    // What the server credited since the last accepted save.
    struct Ledger {
        const std::map<int64_t, int64_t>& pick;  // item id -> count picked up
        int64_t earn_gold = 0;
        int64_t wh_open = 20;  // warehouse tabs the account has open
    };

    explicit Validator(const ServerConfig& cfg) : cfg_(cfg) {}

    // The keys a character save may hold, in the order a cleaned save keeps them.
    static const std::vector<std::string>& save_keys();

    // Empty when `proposal` may follow `old` after `seconds` with at most `allowed` of the
    // unseen gains, else the reason; `used` gets what an accepted proposal takes of them.
    std::string check(const Json& old, const Json& proposal, double seconds, const Ledger& ledger,
                      const SaveAllowance::Amounts& allowed, SaveAllowance::Amounts* used = nullptr) const;
    // The configured rates of the unseen gains, with the extras one save may always have.
    SaveAllowance::Rates rates() const;
    // The summed rise of the gathering (and crafting) levels; a kind new to `proposal`
    // rises from level 1.
    static int64_t gather_rise(const Json& old, const Json& proposal);
    // Item id -> count over bag, worn equipment and warehouse; nothing when any of them is
    // malformed or holds an item the game does not have.
    static std::optional<Counts> count_items(const Json& save);
    static double price(int64_t id);
    // Whether `more` gold, credited on top of the save's gold and what was earned since,
    // still leaves a save the check accepts; a reward that does not fit must wait.
    static bool gold_fits(const Json& save, int64_t earned, int64_t more);

private:
    double limit(const char* key, double def) const;

    const ServerConfig& cfg_;
};

}  // namespace tavri
