#include "service/ServiceCode.h"

#include "config/Lang.h"
#include "config/ProgramSettings.h"
#include "service/Sha256.h"

#include <sodium.h>

#include <cstring>
#include <istream>
#include <ostream>

namespace varo {

namespace {

// Used when the key is missing or cannot be parsed: the hash of the factory code
// (the value setting.ini ships with), so a damaged or old setting.ini still opens
// the service mode with the documented default rather than locking the dealer out.
// Only the hash is kept here, never the code itself.
const char* const DefaultCodeHash = "$argon2id$v=19$m=65536,t=2,p=1$7Mhck2R2TTVdkoF4a+SjLg$"
                                    "TAj+vTkPFvQFxvKGK1YSCsGvAosFih66d/T+nJAtvHE";

bool SodiumReady()
{
    // Safe to call from any thread and any number of times.
    return sodium_init() >= 0;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool HexToBytes(const std::string& hex, std::string& out)
{
    if (hex.size() % 2) return false;
    out.clear();
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out += char(hi * 16 + lo);
    }
    return true;
}

std::string Lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'F') c = char(c - 'A' + 'a');
    return s;
}

// The earlier form: splits "<salt>:<hash>"; false when the text is not of that form.
bool ParseLegacy(const std::string& stored, std::string& salt, std::string& hash)
{
    auto colon = stored.find(':');
    if (colon == std::string::npos || colon == 0) return false;
    std::string saltHex = stored.substr(0, colon), hashHex = Lower(stored.substr(colon + 1));
    std::string bytes;
    if (!HexToBytes(saltHex, salt) || hashHex.size() != 64 || !HexToBytes(hashHex, bytes)) return false;
    hash = hashHex;
    return true;
}

// The most a stored hash may cost to check: twice what the program writes
// (ServiceCodeCost::Interactive), one lane as libsodium writes. A value asking for
// more was not written by the program: checking it could take minutes or
// gigabytes, so it counts as damaged and is never hashed.
constexpr unsigned long long MaxPasses = 2 * crypto_pwhash_OPSLIMIT_INTERACTIVE;
constexpr unsigned long long MaxMemoryKiB = 2 * crypto_pwhash_MEMLIMIT_INTERACTIVE / 1024;
constexpr unsigned long long MaxLanes = 1;

// Reads "<name>=<decimal>" at text[at]; false for anything else or a number of
// more than nine digits (far above any ceiling, and no overflow).
bool ReadParameter(const std::string& text, std::size_t& at, const char* name, unsigned long long& value)
{
    const std::size_t nameSize = std::strlen(name);
    if (text.compare(at, nameSize, name) != 0 || at + nameSize >= text.size() || text[at + nameSize] != '=')
        return false;
    at += nameSize + 1;
    value = 0;
    std::size_t digits = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at, ++digits) {
        if (digits == 9) return false;
        value = value * 10 + unsigned(text[at] - '0');
    }
    return digits > 0;
}

// "$argon2id$[v=19$]m=<KiB>,t=<passes>,p=<lanes>$...": true when the cost lies
// within the ceiling.
bool CostWithinCeiling(const std::string& stored)
{
    std::size_t at = std::strlen(crypto_pwhash_argon2id_STRPREFIX);
    unsigned long long version = 0, memory = 0, passes = 0, lanes = 0;
    if (stored.compare(at, 2, "v=") == 0) {
        if (!ReadParameter(stored, at, "v", version) || at >= stored.size() || stored[at] != '$')
            return false;
        ++at;
    }
    auto separator = [&](char c) { return at < stored.size() && stored[at++] == c; };
    return ReadParameter(stored, at, "m", memory) && separator(',') &&
           ReadParameter(stored, at, "t", passes) && separator(',') &&
           ReadParameter(stored, at, "p", lanes) && separator('$') && memory <= MaxMemoryKiB &&
           passes <= MaxPasses && lanes <= MaxLanes;
}

// An encoded Argon2id string that libsodium can read (its parameters parse) and
// that costs no more than the ceiling to check.
bool IsArgon2id(const std::string& stored)
{
    if (stored.size() >= crypto_pwhash_STRBYTES ||
        stored.compare(0, std::strlen(crypto_pwhash_argon2id_STRPREFIX), crypto_pwhash_argon2id_STRPREFIX) !=
            0 ||
        !CostWithinCeiling(stored))
        return false;
    // Returns -1 for a string it cannot parse, 0 or 1 otherwise.
    return crypto_pwhash_str_needs_rehash(stored.c_str(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                          crypto_pwhash_MEMLIMIT_INTERACTIVE) >= 0;
}

bool CheckArgon2id(const std::string& typed, const std::string& stored)
{
    return SodiumReady() && crypto_pwhash_str_verify(stored.c_str(), typed.data(), typed.size()) == 0;
}

bool CheckLegacy(const std::string& typed, const std::string& salt, const std::string& hash)
{
    std::string got = Sha256Hex(salt + typed);
    // Compares every digit, so the time taken does not tell how much matched.
    return sodium_memcmp(got.data(), hash.data(), 64) == 0;
}

std::string PathOr(const std::string& settingsPath)
{
    return settingsPath.empty() ? g_settingsPath : settingsPath;
}

}  // namespace

ServiceCodeCost ServiceCodeCost::Interactive()
{
    return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

ServiceCodeCost ServiceCodeCost::Minimum()
{
    return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
}

std::string ServiceCodeHash(const std::string& code, const ServiceCodeCost& cost)
{
    char out[crypto_pwhash_STRBYTES];
    if (!SodiumReady() || crypto_pwhash_str_alg(out, code.data(), code.size(), cost.opsLimit, cost.memLimit,
                                                crypto_pwhash_ALG_ARGON2ID13) != 0)
        return {};
    return out;
}

std::string LegacyServiceCodeHash(const std::string& code, const std::string& saltHex)
{
    std::string salt;
    HexToBytes(saltHex, salt);
    return saltHex + ":" + Sha256Hex(salt + code);
}

bool CheckServiceCode(const std::string& typed, const std::string& settingsPath)
{
    std::string stored = ProgramSettings(PathOr(settingsPath)).ServiceCodeHash();
    if (IsArgon2id(stored)) return CheckArgon2id(typed, stored);
    std::string salt, hash;
    if (ParseLegacy(stored, salt, hash)) return CheckLegacy(typed, salt, hash);
    return CheckArgon2id(typed, DefaultCodeHash);
}

bool SetServiceCode(const std::string& code, const std::string& settingsPath, std::string* error,
                    const ServiceCodeCost& cost, SetCodeFailure* failure)
{
    SetCodeFailure ignored;
    SetCodeFailure& why = failure ? *failure : ignored;
    why = SetCodeFailure::None;
    if (code.empty()) {
        if (error) *error = "the service code must not be empty";
        why = SetCodeFailure::Empty;
        return false;
    }
    std::string hash = ServiceCodeHash(code, cost);
    if (hash.empty()) {
        if (error) *error = "the service code could not be hashed (not enough memory)";
        why = SetCodeFailure::NotHashed;
        return false;
    }
    SettingStored stored = ProgramSettings(PathOr(settingsPath)).SetServiceCodeHash(hash);
    if (!stored) {
        if (error) *error = stored.error;
        why = SetCodeFailure::NotWritten;
    }
    return stored.ok;
}

int RunSetServiceCodeCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                             std::ostream& err, const std::string& settingsPath)
{
    // The exit statuses of the tool (BSD sysexits): usage 64, cannot write 73.
    constexpr int ExitUsage = 64, ExitOsErr = 71, ExitCantCreate = 73;
    std::string code;
    if (args.size() > 1) {
        err << "usage: set-service-code [NEWCODE]   (no NEWCODE: read it from stdin)\n";
        return ExitUsage;
    }
    if (args.size() == 1) {
        code = args[0];
    } else {
        std::getline(in, code);
        if (!code.empty() && code.back() == '\r') code.pop_back();
    }
    std::string error;
    SetCodeFailure failure = SetCodeFailure::None;
    if (!SetServiceCode(code, settingsPath, &error, ServiceCodeCost::Interactive(), &failure)) {
        err << "set-service-code: " << error << "\n";
        switch (failure) {
        case SetCodeFailure::Empty: return ExitUsage;
        case SetCodeFailure::NotHashed: return ExitOsErr;
        case SetCodeFailure::None:
        case SetCodeFailure::NotWritten: break;
        }
        return ExitCantCreate;
    }
    out << "service code changed in " << PathOr(settingsPath) << "\n";
    return 0;
}

}  // namespace varo
