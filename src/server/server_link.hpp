#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/json.hpp"

namespace tavri {

// What the server rules need of the transport: sending a procedure to one
// peer, kicking, replacing a session and reading a peer's address. Net
// provides it on the dedicated server; tests put a recorder in its place so
// the rules run without a socket.
class ServerLink {
public:
    virtual ~ServerLink() = default;
    // False when the peer is gone or the call does not fit the catalogue.
    virtual bool send(int peer, std::string_view proc, const engine::Json& args) = 0;
    // Tells the peer `msg`, then drops it shortly after; its session ends through on_left.
    virtual void kick(int peer, std::string_view msg) = 0;
    // Tells the older peer of a re-logged account `msg` and drops it.
    virtual void replace_session(int old_peer, std::string_view msg) = 0;
    // The peer's public record changed: the others see the new one (its place kept).
    // A link without a roster (a measuring tool) has nobody to tell.
    virtual void republish(int, const engine::Json&) {}
    // The peer's network address, "?" when unknown.
    virtual std::string peer_ip(int peer) const = 0;
    // Runs `work` off the main loop; the function it returns runs on the main
    // loop afterwards. Here both run at once, as a recorder in a test wants.
    using Work = std::function<std::function<void()>()>;
    virtual void run_job(Work work) {
        if (std::function<void()> then = work()) then();
    }
};

}  // namespace tavri
