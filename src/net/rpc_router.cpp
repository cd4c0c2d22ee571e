/*
 * Keeps one handler slot per catalogue row and runs the handler when a received call passes the
 * rules. add() fills a slot and returns an RpcRoute that empties it again when reset or destroyed.
 * The handle holds the slots only weakly, so it may outlive the router. route() asks judge() first
 * and calls the handler on the caller's own thread of control.
 */
#include "net/rpc_router.hpp"

#include <string>

#include "engine/core/log.hpp"

namespace tavri {

struct RpcRoute::Slots {
    struct Slot {
        RpcRouter::Handler fn;
        // An empty slot has serial 0 and real registrations start at 1, so a stale handle cannot
        // match an emptied slot.
        uint64_t serial = 0;
    };
    std::vector<Slot> rows;
    uint64_t next_serial = 1;
};

RpcRoute::RpcRoute(std::weak_ptr<Slots> slots, int index, uint64_t serial)
    : slots_(std::move(slots)), index_(index), serial_(serial) {}

RpcRoute::RpcRoute(RpcRoute&& o) noexcept : slots_(std::move(o.slots_)), index_(o.index_), serial_(o.serial_) {
    // The moved-from handle must become empty, or its destructor would remove the registration
    // that now belongs to this one.
    o.index_ = -1;
}

RpcRoute& RpcRoute::operator=(RpcRoute&& o) noexcept {
    if (this != &o) {
        // The registration held so far is dropped before the new one is taken over.
        reset();
        slots_ = std::move(o.slots_);
        index_ = o.index_;
        serial_ = o.serial_;
        o.index_ = -1;
    }
    return *this;
}

RpcRoute::~RpcRoute() { reset(); }

void RpcRoute::reset() {
    if (index_ < 0) return;
    // When the router is already gone, lock() gives null and there is nothing left to clear.
    if (auto s = slots_.lock()) {
        auto& slot = s->rows[static_cast<size_t>(index_)];
        // Only our own registration: the slot may have been taken anew since.
        if (slot.serial == serial_) slot = {};
    }
    index_ = -1;
    slots_.reset();
}

RpcRouter::RpcRouter() : slots_(std::make_shared<RpcRoute::Slots>()) { slots_->rows.resize(RpcCatalogue::size()); }

RpcRouter::~RpcRouter() = default;

RpcRoute RpcRouter::add(std::string_view name, Handler fn) {
    const RpcProcedure* p = RpcCatalogue::find(name);
    if (!p || !fn) {
        engine::log_error("[net] no catalogue row for a receiver of " + std::string(name));
        return {};
    }
    auto& slot = slots_->rows[p->index];
    if (slot.fn) {
        engine::log_error("[net] " + std::string(name) + " already has a receiver; the second one is refused");
        return {};
    }
    slot.fn = std::move(fn);
    slot.serial = slots_->next_serial++;
    return RpcRoute(slots_, p->index, slot.serial);
}

bool RpcRouter::has(std::string_view name) const {
    const RpcProcedure* p = RpcCatalogue::find(name);
    return p && static_cast<bool>(slots_->rows[p->index].fn);
}

// The order decides which reason is reported: side, mode, roster, then handler. A client sending
// _srv_chat to a server before it is in the roster gets not_in_roster, even if no handler is
// registered.
RpcRouter::Outcome RpcRouter::judge(const Context& ctx, const RpcProcedure& proc) const {
    const bool on_client = ctx.mode == RPC_CLIENT;
    // A client hears only the authority; an authority only its clients.
    if (on_client != (proc.dir == RpcDir::to_client)) return Outcome::wrong_side;
    if (on_client && ctx.caller != 1) return Outcome::wrong_side;
    if ((proc.modes & ctx.mode) == 0) return Outcome::wrong_mode;
    const bool roster = proc.roster == RpcRoster::always ||
                        (proc.roster == RpcRoster::on_lan_host && ctx.mode == RPC_LAN_HOST);
    if (roster && !ctx.in_roster) return Outcome::not_in_roster;
    if (!slots_->rows[proc.index].fn) return Outcome::no_handler;
    return Outcome::executed;
}

RpcRouter::Outcome RpcRouter::route(const Context& ctx, const RpcProcedure& proc, const Json& args) const {
    const Outcome o = judge(ctx, proc);
    // Counted here and not in judge(), so asking for the rules alone leaves the counter unchanged.
    if (o == Outcome::no_handler) ++unhandled_;
    if (o != Outcome::executed) return o;
    // A copy: the handler may drop its own registration while it runs.
    const Handler fn = slots_->rows[proc.index].fn;
    fn(RpcCall{proc, ctx.caller, RpcCall::named(proc, args)});
    return o;
}

}  // namespace tavri
