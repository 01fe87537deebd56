#include "service/ServiceCode.h"

#include "service/Sha256.h"
#include "config/Lang.h"
#include "config/Profile.h"

#include <istream>
#include <ostream>
#include <random>

namespace varo {

const char* const ServiceCodeSection = "service";
const char* const ServiceCodeKey = "code";

namespace {

// Used when the key is missing or cannot be parsed: the hash of the factory code
// "QM3915" (the value setting.ini ships with), so a damaged or old setting.ini
// still opens the service mode with the documented default rather than locking
// the dealer out. Only the hash is kept here, never the code itself.
const char* const DefaultCodeHash =
    "5a1c9e03b7d24f68a1e0c3b5977d2e41:"
    "9c86fc689550b95be1814bf6ed35a9b508697af525b6c8301b9ccd341bac8737";

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool HexToBytes(const std::string& hex, std::string& out)
{
    if (hex.size() % 2)
        return false;
    out.clear();
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        out += char(hi * 16 + lo);
    }
    return true;
}

std::string Lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'F')
            c = char(c - 'A' + 'a');
    return s;
}

// Splits "<salt>:<hash>"; false when the text is not of that form.
bool ParseStored(const std::string& stored, std::string& salt, std::string& hash)
{
    auto colon = stored.find(':');
    if (colon == std::string::npos || colon == 0)
        return false;
    std::string saltHex = stored.substr(0, colon), hashHex = Lower(stored.substr(colon + 1));
    std::string bytes;
    if (!HexToBytes(saltHex, salt) || hashHex.size() != 64 || !HexToBytes(hashHex, bytes))
        return false;
    hash = hashHex;
    return true;
}

std::string PathOr(const std::string& settingsPath)
{
    return settingsPath.empty() ? g_settingsPath : settingsPath;
}

} // namespace

std::string ServiceCodeHash(const std::string& code, const std::string& saltHex)
{
    std::string salt;
    HexToBytes(saltHex, salt);
    return saltHex + ":" + Sha256Hex(salt + code);
}

bool CheckServiceCode(const std::string& typed, const std::string& settingsPath)
{
    std::string stored = ProfileString(ServiceCodeSection, ServiceCodeKey, "", 256, PathOr(settingsPath));
    std::string salt, hash;
    if (!ParseStored(stored, salt, hash))
        ParseStored(DefaultCodeHash, salt, hash);
    std::string got = Sha256Hex(salt + typed);
    // Compare every digit so the time taken does not tell how much matched.
    unsigned diff = 0;
    for (std::size_t i = 0; i < 64; ++i)
        diff |= unsigned(got[i] ^ hash[i]);
    return diff == 0;
}

bool SetServiceCode(const std::string& code, const std::string& settingsPath, std::string* error)
{
    if (code.empty()) {
        if (error)
            *error = "the service code must not be empty";
        return false;
    }
    std::random_device rd;
    static const char* hex = "0123456789abcdef";
    std::string saltHex;
    for (int i = 0; i < 16; ++i) {
        unsigned b = rd() & 0xFF;
        saltHex += hex[b >> 4];
        saltHex += hex[b & 15];
    }
    return ProfileWriteString(ServiceCodeSection, ServiceCodeKey, ServiceCodeHash(code, saltHex),
                              PathOr(settingsPath), error);
}

int RunSetServiceCodeCommand(const std::vector<std::string>& args, std::istream& in,
                             std::ostream& out, std::ostream& err, const std::string& settingsPath)
{
    std::string code;
    if (args.size() > 1) {
        err << "usage: set-service-code [NEWCODE]   (no NEWCODE: read it from stdin)\n";
        return 2;
    }
    if (args.size() == 1) {
        code = args[0];
    } else {
        std::getline(in, code);
        if (!code.empty() && code.back() == '\r')
            code.pop_back();
    }
    std::string error;
    if (!SetServiceCode(code, settingsPath, &error)) {
        err << "set-service-code: " << error << "\n";
        return 1;
    }
    out << "service code changed in " << PathOr(settingsPath) << "\n";
    return 0;
}

}  // namespace varo
