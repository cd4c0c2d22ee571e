#pragma once
// Tools, tests and benchmarks that draw offscreen ask for the platform's display-less
// video and audio drivers before anything opens, so they run on machines with no screen.
namespace engine {

// force: replace a driver the caller's environment already chose.
void use_headless_drivers(bool force = false);

}  // namespace engine
