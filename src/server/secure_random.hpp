#pragma once

#include <cstddef>
#include <functional>

namespace tavri {

// Cryptographically secure bytes for salts and resume tokens. A failure is
// reported, never papered over, so callers can refuse instead of issuing a
// weak secret. Tests swap the source to exercise that failure.
class SecureRandom {
public:
    using Source = std::function<bool(unsigned char* out, size_t n)>;
    static bool fill(unsigned char* out, size_t n);
    // nullptr restores the operating system's generator.
    static void set_source(Source source);
};

}  // namespace tavri
