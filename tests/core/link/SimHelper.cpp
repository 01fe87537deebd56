/*
 * Builds repeatable test inputs: a setting.ini with a device line for each port from 1 to 255, and
 * 4096 pseudo-random bytes that depend only on the seed.
 */
#include "SimHelper.h"

#include <sstream>

namespace varo {

std::string WriteSettings(const TempFolder& folder, int com, bool search,
                          const std::map<int, std::string>& ports)
{
    std::ostringstream s;
    s << "[setup]\nlanguage=english\ncom=" << com << "\nsearchcom=" << (search ? 1 : 0) << "\n[ports]\n";
    for (int n = 1; n <= 255; ++n) {
        auto it = ports.find(n);
        // An unlisted port gets its own path in the test folder, so it cannot fall back to a
        // default device.
        s << n << "=" << (it != ports.end() ? it->second : folder.Path() + "/none" + std::to_string(n))
          << "\n";
    }
    std::string path = folder.File("setting.ini");
    WriteText(path, s.str());
    return path;
}

std::vector<uint8_t> Pattern(int seed)
{
    std::vector<uint8_t> v(4096);
    uint32_t x = 2463534242u + uint32_t(seed) * 7919u;
    for (auto& b : v) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = uint8_t(x);
    }
    return v;
}

}  // namespace varo
