/*
 * Checks what happens to a connection when either side of it goes away or changes, including in
 * the middle of an emit. A slot connected with a ConnectionOwner is cut when that owner dies; one
 * without an owner lasts until it is disconnected, has fired as a one-shot, or its signal is
 * destroyed. Handlers capture by reference or raw pointer, so these cuts are what keep them from
 * reaching dead objects.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/connection_owner.hpp"
#include "engine/core/scoped_connection.hpp"
#include "engine/core/signal.hpp"

namespace {

struct Receiver : engine::ConnectionOwner {
    std::vector<int> got;
};

struct Emitter {
    engine::Signal<int> changed;
};

TEST(Signal, ConnectionDiesWithTheReceiver) {
    engine::Signal<int> sig;
    std::vector<int> outer;
    auto r = std::make_unique<Receiver>();
    Receiver* raw = r.get();
    // Passing *r ties the slot to the receiver's life, which is what makes the raw pointer in the
    // capture valid whenever the handler runs.
    sig.connect(*r, [raw](int v) { raw->got.push_back(v); });
    sig.connect([&outer](int v) { outer.push_back(v); });
    sig.emit(1);
    EXPECT_EQ(raw->got, std::vector<int>{1});
    r.reset();
    sig.emit(2);  // would write into freed memory if the slot survived
    EXPECT_EQ(outer, (std::vector<int>{1, 2}));
    EXPECT_EQ(sig.connection_count(), 1u);
}

TEST(Signal, ConnectionDiesWithTheEmitter) {
    Receiver r;
    // Declared outside the block so that the handle outlives the signal it refers to.
    engine::Connection c;
    {
        Emitter e;
        c = e.changed.connect(r, [&r](int v) { r.got.push_back(v); });
        EXPECT_TRUE(c.connected());
    }
    EXPECT_FALSE(c.connected());
    c.disconnect();  // harmless on a dead signal
    // The receiver's bookkeeping must not touch the dead signal when it goes.
}

TEST(Signal, HandlerFreeingItsEmitterStopsTheEmit) {
    auto e = std::make_unique<Emitter>();
    std::vector<std::string> calls;
    e->changed.connect([&](int) {
        calls.push_back("first");
        // This destroys the signal whose emit is still on the stack, so emit must not touch its
        // own members once the handler returns, and the second slot must not run.
        e.reset();
    });
    e->changed.connect([&](int) { calls.push_back("second"); });
    e->changed.emit(5);
    EXPECT_EQ(calls, std::vector<std::string>{"first"});
    EXPECT_EQ(e, nullptr);
}

TEST(Signal, ChangesDuringEmitApplyInOrder) {
    engine::Signal<> sig;
    std::vector<std::string> calls;
    engine::Connection self, later;
    self = sig.connect([&] {
        calls.push_back("self");
        self.disconnect();
        later.disconnect();
        sig.connect([&] { calls.push_back("added"); });
    });
    later = sig.connect([&] { calls.push_back("later"); });
    sig.connect_once([&] { calls.push_back("once"); });
    sig.emit();
    // "later" was cut before its turn and is skipped, while "added" joined during the emit and
    // waits for the next one. The one-shot has its only run here.
    EXPECT_EQ(calls, (std::vector<std::string>{"self", "once"}));
    calls.clear();
    sig.emit();
    EXPECT_EQ(calls, std::vector<std::string>{"added"});
}

TEST(Signal, OneShotRunsOnceEvenWhenReemittedFromItself) {
    engine::Signal<int> sig;
    int runs = 0;
    sig.connect_once([&](int depth) {
        ++runs;
        // The slot must be gone before its handler runs: the nested emit(1) then finds nothing to
        // call, and runs stays 1 instead of reaching 4.
        if (depth < 3) sig.emit(depth + 1);
    });
    sig.emit(0);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(sig.empty());
}

TEST(Signal, ScopedConnectionCutsOnScopeEnd) {
    engine::Signal<int> sig;
    int sum = 0;
    {
        engine::ScopedConnection sc = sig.connect([&](int v) { sum += v; });
        sig.emit(2);
        // The move hands over the duty to disconnect, so only the end of moved's scope cuts the
        // slot. The sum is 2 + 3 = 5, and the later 100 is not added.
        engine::ScopedConnection moved = std::move(sc);
        EXPECT_FALSE(sc.connected());
        EXPECT_TRUE(moved.connected());
        sig.emit(3);
    }
    sig.emit(100);
    EXPECT_EQ(sum, 5);
}

TEST(Signal, OwnerWithManyShortLivedConnectionsStillCutsTheLiveOnes) {
    engine::Signal<> sig;
    int calls = 0;
    auto r = std::make_unique<Receiver>();
    // Each pass ends with a spent one-shot of the same receiver. Whatever the owner does with
    // those records, it must still cut the live connection made after the loop, so the count stays
    // at 100.
    for (int i = 0; i < 100; ++i) {
        sig.connect_once(*r, [&] { ++calls; });
        sig.emit();
    }
    sig.connect(*r, [&] { ++calls; });
    r.reset();
    sig.emit();
    EXPECT_EQ(calls, 100);
}

}  // namespace
