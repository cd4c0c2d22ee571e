#pragma once
// Turns SIGINT and SIGTERM into an orderly quit: the handler only raises a flag that the
// main loop reads between frames, so the program can flush its files before it ends.
// A second signal while the first is still pending ends the program at once.
namespace engine {

class QuitSignals {
public:
    static void install();
    static bool received();
    // The signal number that arrived, 0 when none.
    static int which();
    // Forgets a received signal (tests, or a loop that handled it).
    static void reset();
};

}  // namespace engine
