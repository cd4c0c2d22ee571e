/*
 * The handler and the polling functions share one flag, whose value is the pending signal number.
 */
#include "engine/core/quit_signals.hpp"

#include <csignal>

namespace engine {

namespace {

volatile std::sig_atomic_t g_signal = 0;

extern "C" void on_quit_signal(int sig) {
    if (g_signal != 0) {
        // The signal stays blocked while its handler runs, so the raised one takes the default
        // action on return.
        std::signal(sig, SIG_DFL);
        std::raise(sig);
        return;
    }
    g_signal = sig;
}

}  // namespace

void QuitSignals::install() {
    struct sigaction sa {};
    sa.sa_handler = on_quit_signal;
    sigemptyset(&sa.sa_mask);
    // Lets many interrupted system calls resume instead of failing with EINTR.
    sa.sa_flags = SA_RESTART;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

bool QuitSignals::received() { return g_signal != 0; }

int QuitSignals::which() { return g_signal; }

void QuitSignals::reset() { g_signal = 0; }

}  // namespace engine
