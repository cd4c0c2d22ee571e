/*
 * Keeps request rows in a map of kinds, each holding a map of operations, and finds the row for a
 * request. match() picks the kind, then the operation, then has RequestArgs::read check the
 * arguments; run() calls the row's handler with the result. Each failure in match() goes through
 * refuse(), which counts it and returns a Match with a null row.
 */
#include "server/request_table.hpp"

namespace tavri {

using engine::Json;

// May come before or after the kind's rows: it sets only the two texts and leaves existing
// operations in place.
void RequestTable::add_kind(std::string kind, std::string unknown_op, std::string default_op) {
    Kind& k = kinds_[std::move(kind)];
    k.unknown_op = std::move(unknown_op);
    k.default_op = std::move(default_op);
}

void RequestTable::add(std::string kind, std::string op, std::vector<RequestParam> params, Handler fn,
                       bool account_view) {
    // `kind` and `op` are copied as map keys here because both are moved into the row below.
    Kind& k = kinds_[kind];
    if (k.unknown_op.empty()) k.unknown_op = kUnknown;
    Row& row = k.ops[op];
    row = Row{std::move(kind), std::move(op), std::move(params), std::move(fn), nullptr, account_view};
}

void RequestTable::add_spend(std::string kind, std::string op, std::vector<RequestParam> params, SpendHandler fn) {
    add(kind, op, std::move(params), nullptr);
    // fn stays null, so run() answers such a row with kUnknown instead of charging anything; the
    // caller has to take the row from match() and call spend itself.
    kinds_[kind].ops[op].spend = std::move(fn);
}

RequestTable::Match RequestTable::refuse(Refusal why, std::string text) const {
    ++refused_[static_cast<size_t>(why)];
    Match m;
    m.refusal = std::move(text);
    return m;
}

RequestTable::Match RequestTable::match(std::string_view kind, const Json& args) const {
    const auto k = kinds_.find(kind);
    if (k == kinds_.end()) return refuse(Refusal::unknown_kind, kUnknown);
    const Kind& rows = k->second;
    // A row under the empty operation takes every request of its kind, and "op" is then not looked
    // at.
    auto row = rows.ops.find(std::string_view());
    if (row == rows.ops.end()) {
        const auto op = args.is_object() ? args.find("op") : args.end();
        const bool named = args.is_object() && op != args.end() && !op->is_null();
        // The default serves only a missing or null "op". An "op" of 5 or "" leaves `row` at the
        // end and is refused.
        if (!named && !rows.default_op.empty()) row = rows.ops.find(rows.default_op);
        else if (named && op->is_string() && !op->get_ref<const std::string&>().empty())
            row = rows.ops.find(op->get_ref<const std::string&>());
        if (row == rows.ops.end()) return refuse(Refusal::unknown_op, rows.unknown_op);
    }
    Match m;
    switch (RequestArgs::read(row->second.params, args, m.args)) {
    case RequestArgFault::none: m.row = &row->second; return m;
    case RequestArgFault::wrong_type: return refuse(Refusal::wrong_type, kBadArgument);
    case RequestArgFault::too_long: return refuse(Refusal::too_long, kBadArgument);
    case RequestArgFault::out_of_range: return refuse(Refusal::out_of_range, kBadArgument);
    }
    return refuse(Refusal::wrong_type, kBadArgument);
}

Json RequestTable::run(int peer, std::string_view kind, const Json& args) const {
    const Match m = match(kind, args);
    if (!m.row || !m.row->fn) return Json{{"ok", false}, {"msg", m.row ? std::string(kUnknown) : m.refusal}};
    return m.row->fn(peer, m.args);
}

std::vector<const RequestTable::Row*> RequestTable::rows() const {
    std::vector<const Row*> out;
    for (const auto& [name, k] : kinds_)
        for (const auto& [op, row] : k.ops) out.push_back(&row);
    return out;
}

}  // namespace tavri
