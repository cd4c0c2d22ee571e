#pragma once
// The one place where every received procedure is judged and handed on.
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/json.hpp"

#include "net/rpc_call.hpp"
#include "net/rpc_catalogue.hpp"

namespace tavri {

class RpcRouter;

// A registration in the router; the handler stays until this handle goes.
// Empty when the registration was refused.
class RpcRoute {
public:
    RpcRoute() = default;
    RpcRoute(RpcRoute&& o) noexcept;
    RpcRoute& operator=(RpcRoute&& o) noexcept;
    RpcRoute(const RpcRoute&) = delete;
    RpcRoute& operator=(const RpcRoute&) = delete;
    ~RpcRoute();
    explicit operator bool() const { return index_ >= 0; }
    void reset();

private:
    friend class RpcRouter;
    struct Slots;
    RpcRoute(std::weak_ptr<Slots> slots, int index, uint64_t serial);
    std::weak_ptr<Slots> slots_;
    int index_ = -1;
    uint64_t serial_ = 0;
};

// The routing table: one slot per catalogue row. A call is run only when the
// receiving process's mode is one the row allows, a client's call comes from
// the authority, the caller is in the roster where the row asks for it, and a
// handler is registered. Everything else is ignored without an answer and
// counted by its reason. Net, the server core and the world's objects all
// register here; nothing else receives procedures.
class RpcRouter {
public:
    using Json = engine::Json;
    using Handler = std::function<void(const RpcCall&)>;

    enum class Outcome { executed, wrong_side, wrong_mode, not_in_roster, no_handler };

    // Who is receiving and what it knows of the caller.
    struct Context {
        uint8_t mode = 0;        // one RpcModes bit: the receiving process
        int caller = 0;          // transport peer id
        bool in_roster = false;  // the caller is in the receiving authority's roster
    };

    RpcRouter();
    ~RpcRouter();
    RpcRouter(const RpcRouter&) = delete;
    RpcRouter& operator=(const RpcRouter&) = delete;

    // Registers the receiver of one catalogue row. A row that already has one,
    // or a name the catalogue lacks, is refused with an error line and an empty handle.
    [[nodiscard]] RpcRoute add(std::string_view name, Handler fn);
    bool has(std::string_view name) const;

    // Judges one checked call (its arguments as the wire's array) and runs its
    // handler when every rule holds. A throwing handler's exception passes on.
    Outcome route(const Context& ctx, const RpcProcedure& proc, const Json& args) const;
    // The rules alone, without running anything.
    Outcome judge(const Context& ctx, const RpcProcedure& proc) const;

    // Calls ignored because their row had no handler.
    uint64_t unhandled() const { return unhandled_; }

private:
    std::shared_ptr<RpcRoute::Slots> slots_;
    mutable uint64_t unhandled_ = 0;
};

}  // namespace tavri
