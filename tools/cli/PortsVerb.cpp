// qx741-cli ports: the port numbers that section "ports" maps, then the serial
// devices present, each with whether this user can open it now.
#include "Cli.h"

#include "config/Lang.h"
#include "config/ProgramSettings.h"
#include "link/PortAccess.h"
#include "link/PortMap.h"
#include "link/Protocol.h"
#include "link/SerialDevices.h"
#include "link/SerialPort.h"

#include <cstdio>
#include <string>
#include <sys/stat.h>

namespace varo::cli {

namespace {

// A cause and its remedies (one a line) under each other, at the list's indent.
std::string Indented(const std::string& text, const char* indent)
{
    std::string out;
    // Only line breaks are changed, so the first line, the cause, stays unmarked where the
    // caller's cursor stands. With an indent of two blanks, "a\nb" becomes "a" and below it "  →
    // b".
    for (const char c : text)
        out += c == '\n' ? std::string("\n") + indent + "\u2192 " : std::string(1, c);
    return out;
}

// "can be opened", or the reason it cannot.
std::string Access(int n, const char* indent)
{
    // An empty text is the sign of success here; anything else is the cause and its remedies, to
    // be indented.
    std::string problem = PortOpenProblem(n, g_settingsPath);
    return problem.empty() ? "can be opened" : Indented(problem, indent);
}

// Joins the numbers in the order given: {1, 3} with current 3 gives "COM1, COM3 (chosen)". No mark
// appears when the chosen port is not among them.
std::string Numbers(const std::vector<int>& numbers, int current)
{
    std::string s;
    for (int n : numbers) {
        if (!s.empty()) s += ", ";
        s += "COM" + std::to_string(n);
        if (n == current) s += " (chosen)";
    }
    return s.empty() ? "no port number" : s;
}

}  // namespace

int RunPorts(Invocation& inv)
{
    if (!ExpectOperands(inv, inv.args, 0)) return ExitUsage;
    // Must precede the first use of the settings below; a failure returns its own status before
    // anything is listed.
    if (int rc = LoadProgramFolder(inv)) return rc;
    const int current = ProgramSettings().Com();
    const std::vector<SerialDevice> devices = ListSerialDevices();

    std::printf("Port numbers mapped in section [ports] of %s:\n", g_settingsPath.c_str());
    const ProgramSettings settings;
    const std::vector<PortMapping> mapped = settings.PortMappings();
    if (mapped.empty()) std::printf("  none (COM n is /dev/ttyUSB<n-1>)\n");
    for (const PortMapping& m : mapped) {
        struct stat st {};
        // Tests only that the path exists, not that it can be opened. stat follows symbolic links,
        // so a link whose device is unplugged counts as absent.
        const bool present = ::stat(m.device.c_str(), &st) == 0;
        std::string lines = "setting.ini line " + std::to_string(m.line);
        for (size_t i = 0; i < m.overridden.size(); ++i)
            lines += (i == 0 ? ", over line " : ", ") + std::to_string(m.overridden[i]);
        // The nine blanks before the second line are also the indent given to Access, so remedies
        // line up under the state. An absent device just loses "present, "; the reason still
        // follows.
        std::printf("  COM%-3d %s (%s)%s\n         %s%s\n", m.port, m.device.c_str(), lines.c_str(),
                    m.port == current ? "  (chosen)" : "", present ? "present, " : "",
                    Access(m.port, "         ").c_str());
    }
    // A mapping that landed in another section (a line appended at the end of the
    // file) maps nothing; say so rather than let the list above look complete.
    for (const ProfileLine& l : settings.StrayPortLines()) {
        const std::string where = l.section.empty() ? "before any section" : "in section [" + l.section + "]";
        std::printf("  setting.ini line %d: %s=%s lies %s, not in [ports]: it maps nothing\n", l.line,
                    l.key.c_str(), l.value.c_str(), where.c_str());
    }

    std::printf("\nSerial devices present:\n");
    if (devices.empty()) std::printf("  none found (plug the programming cable in)\n");
    for (const SerialDevice& d : devices) {
        std::printf("  %s\n", d.path.c_str());
        for (const std::string& alias : d.aliases)
            std::printf("    also %s\n", alias.c_str());
        if (d.usb) {
            std::string names = d.manufacturer;
            // The blank is added only between two names, so a device with a product but no
            // manufacturer gets no double blank.
            if (!d.product.empty()) names += (names.empty() ? "" : " ") + d.product;
            std::printf("    USB %s%s%s%s\n", d.UsbIds().c_str(), names.empty() ? "" : " ", names.c_str(),
                        d.serial.empty() ? "" : (", serial " + d.serial).c_str());
        } else if (!d.description.empty()) {
            std::printf("    %s\n", d.description.c_str());
        }
        // Whether the device has a number decides how it is tried below: Access takes a port
        // number, so a device without one has to be opened by its path.
        const std::vector<int> numbers = PortNumbersFor(d, g_settingsPath);
        std::printf("    %s; ", Numbers(numbers, current).c_str());
        if (numbers.empty()) {
            SerialPort probe;
            std::string problem;
            // problem stays empty when the open succeeds, which the line printed below reads as
            // "can be opened". The error is fetched before Close, while probe still stands as the
            // attempt left it.
            if (!probe.OpenDevice(d.path, TransferBaud))
                problem = Indented(OpenFailureText(probe.OpenError(), d.path), "      ");
            probe.Close();
            std::printf("%s\n", problem.empty() ? "can be opened" : problem.c_str());
        } else {
            // One check per device is enough for the list: the first number stands for the others,
            // which were printed just before.
            std::printf("%s\n", Access(numbers.front(), "      ").c_str());
        }
    }
    // The list itself is the result, so the status is 0 even when no device was found or none
    // could be opened.
    return 0;
}

}  // namespace varo::cli
