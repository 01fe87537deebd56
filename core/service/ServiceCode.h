#pragma once
// The service code that opens the service dialog. It is a setting, kept only as
// a salted SHA-256 hash in section "service", key "code" of setting.ini:
//   code=<salt, 32 hex digits>:<SHA-256 hex of salt bytes + code bytes>
#include <iosfwd>
#include <string>
#include <vector>

namespace varo {

// Section and key of the stored hash.
extern const char* const ServiceCodeSection;  // "service"
extern const char* const ServiceCodeKey;      // "code"

// "<salt hex>:<hash hex>" for code with the given salt (hex text, even length).
std::string ServiceCodeHash(const std::string& code, const std::string& saltHex);

// True when the typed text is the service code, exactly (case-sensitive, byte for
// byte). settingsPath empty = g_settingsPath.
bool CheckServiceCode(const std::string& typed, const std::string& settingsPath = {});

// Stores the hash of a new code with a fresh random salt. An empty code is refused.
// On failure returns false and sets error to a text with the path and reason.
bool SetServiceCode(const std::string& code, const std::string& settingsPath,
                    std::string* error = nullptr);

// The command-line form "set-service-code [NEWCODE]": args are the words after the
// subcommand; with none, the code is the first line of in. Messages go to out and
// err (the caller's streams); returns the process exit code.
int RunSetServiceCodeCommand(const std::vector<std::string>& args, std::istream& in,
                             std::ostream& out, std::ostream& err,
                             const std::string& settingsPath = {});

}  // namespace varo
