#pragma once
// The service code that opens the service dialog. It is a setting, kept only as a
// password hash in section "service", key "code" of setting.ini: libsodium's
// Argon2id encoded string ("$argon2id$v=19$m=...,t=...,p=1$<salt>$<hash>"). The
// earlier form "<salt, 32 hex digits>:<SHA-256 hex of salt bytes + code bytes>" is
// still accepted, and replaced by the Argon2id form the next time the code is set.
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace varo {

// How much work and memory one hash of the code costs. Checking a code costs what
// the stored hash was made with. Interactive is what the program stores; Minimum
// exists for tests that set codes many times.
struct ServiceCodeCost {
    unsigned long long opsLimit;
    std::size_t memLimit;
    static ServiceCodeCost Interactive();
    static ServiceCodeCost Minimum();
};

// The Argon2id encoded string of code; empty when hashing failed (out of memory).
std::string ServiceCodeHash(const std::string& code,
                            const ServiceCodeCost& cost = ServiceCodeCost::Interactive());
// The earlier form "<salt hex>:<hash hex>" for code with the given salt (hex text,
// even length); kept to check and make values of that form.
std::string LegacyServiceCodeHash(const std::string& code, const std::string& saltHex);

// True when the typed text is the service code, exactly (case-sensitive, byte for
// byte). A missing or unreadable stored value means the factory code, and so does
// an Argon2id value whose cost is above twice that of Interactive (or more than
// one lane): it is never hashed.
// settingsPath empty = g_settingsPath.
bool CheckServiceCode(const std::string& typed, const std::string& settingsPath = {});

// Stores the Argon2id hash of a new code (a fresh random salt each time). An empty
// code is refused. On failure returns false, sets error to a text with the path and
// reason, and leaves the file as it was.
// failure (may be null) tells which step failed.
enum class SetCodeFailure { None, Empty, NotHashed, NotWritten };
bool SetServiceCode(const std::string& code, const std::string& settingsPath, std::string* error = nullptr,
                    const ServiceCodeCost& cost = ServiceCodeCost::Interactive(),
                    SetCodeFailure* failure = nullptr);

// The command-line form "set-service-code [NEWCODE]": args are the words after the
// subcommand; with none, the code is the first line of in. Messages go to out and
// err (the caller's streams); returns the process exit code: 0, 64 for a wrong
// request or an empty code, 71 when the code could not be hashed, 73 when the
// settings file could not be written.
int RunSetServiceCodeCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                             std::ostream& err, const std::string& settingsPath = {});

}  // namespace varo
