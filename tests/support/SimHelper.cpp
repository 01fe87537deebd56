/*
 * Fixed inputs for the link tests: a settings file assembled through TestSettings, and bytes from
 * a xorshift generator that come out the same for the same seed.
 */
#include "support/SimHelper.h"

#include "support/TestSettings.h"

namespace varo {

std::string WriteSettings(const TempFolder& folder, int com, bool search,
                          const std::map<int, std::string>& ports)
{
    return TestSettings()
        .Set("setup", "language", "english")
        .Set("setup", "com", com)
        .Set("setup", "searchcom", search ? 1 : 0)
        .MapPorts(ports, 255, folder.Path())
        .WriteTo(folder.Path());
}

std::vector<uint8_t> Pattern(int seed)
{
    std::vector<uint8_t> v(4096);
    // A zero state would stay zero through all three shifts below.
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
