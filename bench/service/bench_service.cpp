// Cost of the service code's hash: one check against the shipped Argon2id value
// (what the password dialog and a guesser pay per try), against the earlier salted
// SHA-256 form, and one set with the stored and with the tests' minimum cost.
#include "config/Profile.h"
#include "service/ServiceCode.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

using namespace varo;

namespace {

using Clock = std::chrono::steady_clock;

double Millis(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// The clock is read once before and once after all the runs, so reading it adds next to nothing to
// the figure of a short run.
template <class F>
double Average(int runs, F f)
{
    auto t0 = Clock::now();
    for (int i = 0; i < runs; ++i)
        f();
    return Millis(Clock::now() - t0) / runs;
}

}  // namespace

int main()
{
    char folder[] = "/tmp/bench-service-XXXXXX";
    if (!mkdtemp(folder)) return 1;
    const std::string ini = std::string(folder) + "/setting.ini";
    const std::string shipped = VARO_RES_DIR "/setting.ini";
    bool ok = true;

    // The wrong code must be refused, so a refusal counts as success. &= does not short-circuit,
    // so each run does its check even after an earlier one failed.
    const double argon = Average(10, [&] { ok &= !CheckServiceCode("WRONG1", shipped); });
    // Written before the loop below, while SetServiceCode gets this file only after that loop, so
    // the 1000 checks read this value.
    ProfileWriteString("service", "code", LegacyServiceCodeHash("QM3915", "00112233445566778899aabbccddeeff"),
                       ini);
    const double legacy = Average(1000, [&] { ok &= !CheckServiceCode("WRONG1", ini); });
    const double setInteractive = Average(5, [&] { ok &= SetServiceCode("Abc123", ini); });
    const double setMinimum =
        Average(100, [&] { ok &= SetServiceCode("Abc123", ini, nullptr, ServiceCodeCost::Minimum()); });
    const ServiceCodeCost cost = ServiceCodeCost::Interactive();

    std::printf("service code hash (Argon2id, ops %llu, memory %zu MiB per hash)\n", cost.opsLimit,
                cost.memLimit >> 20);
    std::printf("  check, shipped Argon2id value   %9.3f ms  (%.0f guesses/s per core)\n", argon,
                1000 / argon);
    std::printf("  check, earlier SHA-256 value    %9.3f ms  (%.0f guesses/s per core, reading\n"
                "                                               setting.ini included)\n",
                legacy, 1000 / legacy);
    std::printf("  set, stored cost                %9.3f ms\n", setInteractive);
    std::printf("  set, minimum cost (tests)       %9.3f ms\n", setMinimum);
    // For example, at 100 ms per check 2176782336 codes take 217678233.6 s, which divided by 86400
    // s a day is about 2519 core-days.
    std::printf("  36^6 six-character codes at the Argon2id rate: %.0f core-days\n",
                2176782336.0 * argon / 1000 / 86400);
    // rmdir removes only an empty directory, so the file has to go first.
    unlink(ini.c_str());
    rmdir(folder);
    // One accepted wrong code or one failed set is enough for exit status 1.
    return ok ? 0 : 1;
}
