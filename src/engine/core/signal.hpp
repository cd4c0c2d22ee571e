#pragma once
// A typed signal: handlers connect, emit() calls them in connection order. Either end can
// go away at any time: destroying the signal cuts every connection, and a connection made
// with an owner is cut when the owner dies. Emitting is safe when a handler disconnects
// itself or others, connects new handlers (they first run on the next emit) or destroys
// the object that holds the signal (the emit then stops).
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/connection.hpp"
#include "engine/core/connection_owner.hpp"

namespace engine {

template <class... Args>
class Signal {
public:
    using Handler = std::function<void(Args...)>;

    Signal() = default;
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;
    ~Signal() {
        for (auto& s : slots_) s->connected = false;
        *alive_ = false;
    }

    Connection connect(Handler fn) { return add(std::move(fn), false); }
    // Runs once, then disconnects itself.
    Connection connect_once(Handler fn) { return add(std::move(fn), true); }
    // Cut automatically when `owner` is destroyed.
    Connection connect(ConnectionOwner& owner, Handler fn) {
        Connection c = add(std::move(fn), false);
        owner.own_connection(c);
        return c;
    }
    Connection connect_once(ConnectionOwner& owner, Handler fn) {
        Connection c = add(std::move(fn), true);
        owner.own_connection(c);
        return c;
    }

    void emit(Args... args) {
        if (slots_.empty()) return;
        std::shared_ptr<bool> alive = alive_;
        ++emitting_;
        // Handlers connected during this emit wait for the next one.
        const size_t n = slots_.size();
        for (size_t i = 0; i < n; ++i) {
            std::shared_ptr<Slot> s = slots_[i];
            if (!s->connected) continue;
            if (s->once) s->connected = false;
            s->fn(args...);
            if (!*alive) return;  // a handler destroyed this signal
        }
        if (--emitting_ == 0) compact();
    }
    void operator()(Args... args) { emit(args...); }

    void disconnect_all() {
        for (auto& s : slots_) s->connected = false;
        if (emitting_ == 0) slots_.clear();
    }
    size_t connection_count() const {
        size_t n = 0;
        for (auto& s : slots_) n += s->connected ? 1 : 0;
        return n;
    }
    bool empty() const { return connection_count() == 0; }

private:
    struct Slot : detail::SlotState {
        Handler fn;
        bool once = false;
    };

    Connection add(Handler fn, bool once) {
        if (emitting_ == 0) compact();
        auto s = std::make_shared<Slot>();
        s->fn = std::move(fn);
        s->once = once;
        slots_.push_back(s);
        return Connection(std::weak_ptr<detail::SlotState>(s));
    }
    void compact() {
        std::erase_if(slots_, [](const std::shared_ptr<Slot>& s) { return !s->connected; });
    }

    std::vector<std::shared_ptr<Slot>> slots_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    int emitting_ = 0;
};

}  // namespace engine
