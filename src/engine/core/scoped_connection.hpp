#pragma once
// Owns a connection for a scope: it disconnects when this handle is destroyed, so a
// handler capturing `this` can never outlive the object holding the handle.
#include "engine/core/connection.hpp"

namespace engine {

class ScopedConnection {
public:
    ScopedConnection() = default;
    ScopedConnection(Connection c) : conn_(std::move(c)) {}
    ~ScopedConnection() { conn_.disconnect(); }
    ScopedConnection(ScopedConnection&& o) noexcept : conn_(std::move(o.conn_)) { o.conn_ = Connection(); }
    ScopedConnection& operator=(ScopedConnection&& o) noexcept {
        if (this != &o) {
            conn_.disconnect();
            conn_ = std::move(o.conn_);
            o.conn_ = Connection();
        }
        return *this;
    }
    ScopedConnection(const ScopedConnection&) = delete;
    ScopedConnection& operator=(const ScopedConnection&) = delete;

    void disconnect() { conn_.disconnect(); }
    bool connected() const { return conn_.connected(); }
    // Gives up ownership; the connection then lives as long as the signal.
    Connection release() {
        Connection c = conn_;
        conn_ = Connection();
        return c;
    }

private:
    Connection conn_;
};

}  // namespace engine
