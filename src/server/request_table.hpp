#pragma once
// The one table of a client's numbered requests: a row per kind and operation.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/json.hpp"
#include "server/request_args.hpp"

namespace tavri {

// A spending request's answer: `account` (the dispatcher's fresh copy) is charged in
// place, and `apply` holds what may happen only once the charged account is on disk.
struct RequestSpend {
    engine::Json reply;
    std::function<void()> apply;
    // Other files that change with the account: path and new text.
    std::vector<std::pair<std::string, std::string>> files = {};
};

// Every operation a client may ask by number is one row here: its kind and operation,
// its typed arguments with their limits, and its handler. A request is matched to its
// row and its arguments are read and checked here, once, before any handler runs; an
// unknown kind or operation and a bad argument are refused here and counted by reason.
// A kind either has operations (named by the request's "op") or is one operation itself.
class RequestTable {
public:
    using Json = engine::Json;
    using Handler = std::function<Json(int peer, const RequestArgs& args)>;
    using SpendHandler = std::function<RequestSpend(int peer, Json& account, const RequestArgs& args)>;

    enum class Refusal : uint8_t { unknown_kind, unknown_op, wrong_type, too_long, out_of_range, count };

    struct Row {
        std::string kind, op;
        std::vector<RequestParam> params;
        Handler fn;
        SpendHandler spend;         // set instead of fn for a kind that may change the account
        bool account_view = false;  // the reply carries the account's view as the handler left it
    };

    // What a request found: its row and checked arguments, or the refusal to answer.
    struct Match {
        const Row* row = nullptr;
        RequestArgs args;
        std::string refusal;
    };

    static constexpr const char* kUnknown = "Permintaan tidak dikenal.";
    static constexpr const char* kBadArgument = "Isi permintaan tidak sah.";

    // A kind with operations: what an unknown one is answered, and the operation a request
    // without "op" asks (none when empty).
    void add_kind(std::string kind, std::string unknown_op, std::string default_op = {});
    // A row; one with the same kind and operation is replaced.
    void add(std::string kind, std::string op, std::vector<RequestParam> params, Handler fn,
             bool account_view = false);
    void add_spend(std::string kind, std::string op, std::vector<RequestParam> params, SpendHandler fn);

    // The row `kind` and the request's arguments ask for, with its arguments checked.
    Match match(std::string_view kind, const Json& args) const;
    // Matches and runs a plain row; a refusal is answered {"ok": false, "msg": ...}.
    Json run(int peer, std::string_view kind, const Json& args) const;

    uint64_t refused(Refusal why) const { return refused_[static_cast<size_t>(why)]; }
    // Every row, in kind and operation order.
    std::vector<const Row*> rows() const;

private:
    struct Kind {
        std::string unknown_op, default_op;
        std::map<std::string, Row, std::less<>> ops;  // "" alone: the kind is one operation
    };
    Match refuse(Refusal why, std::string text) const;

    std::map<std::string, Kind, std::less<>> kinds_;
    mutable std::array<uint64_t, static_cast<size_t>(Refusal::count)> refused_{};
};

}  // namespace tavri
