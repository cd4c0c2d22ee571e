#pragma once

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/json.hpp"
#include "server/file_step.hpp"
#include "server/market_book.hpp"

namespace tavri {

class Guilds;
class Market;
class RuleContext;

// What a character holds outside its own file: its market orders and claims, its guild
// place and its land leases, all found by its name. Deleting the character takes them
// out of those files into its deleted copy (under KEY) in the same step, so that a new
// character of the same name starts with none of them; a copy brought back and played
// again gets them back. Memory changes as the step is built: done() finishes after a
// step that was written, undo() puts memory back after one that was not.
class CharAside {
public:
    using Json = engine::Json;
    static constexpr const char* KEY = "aside";

    CharAside(RuleContext& core, Market& market, Guilds& guilds, std::string name);

    // Takes everything the name holds; the files that change join `step`.
    void take(FileStep& step);
    // What take() took: {market, guild, leases}, only the parts there were.
    const Json& taken() const { return taken_; }
    // Puts back what `aside` holds, as far as it still fits; the files that change join `step`.
    void give(const Json& aside, FileStep& step);
    void done();
    void undo();

private:
    RuleContext& core_;
    Market& market_;
    Guilds& guilds_;
    std::string name_, key_;
    Json taken_ = Json::object();
    MarketBook book_before_;
    Json guilds_before_;
    bool book_touched_ = false, guilds_touched_ = false;
    // Leases the world is told about once the step is on file: land, tenant, end.
    std::vector<std::tuple<int64_t, std::string, int64_t>> leases_;
};

}  // namespace tavri
