#include "server/market.hpp"

#include "server/server_core.hpp"

namespace tavri {

bool Market::tick() {
    const double t = core_.nowf();
    if (t - last_pass_ < kExpiryEvery) return false;
    last_pass_ = t;
    return true;
}

}  // namespace tavri
