#pragma once
// Drives several ends of a loopback test together with the real time that passes.
#include <functional>
#include <vector>

namespace tavri::test {

// Calls every step with the time since the last round until done() holds or `seconds`
// have passed; true when done() held.
bool pump(const std::vector<std::function<void(double)>>& steps, const std::function<bool()>& done,
          double seconds = 5.0);

}  // namespace tavri::test
