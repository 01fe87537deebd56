#pragma once
// The serial devices present on this system (USB-serial cables above all), with
// the names the system knows them by, and how the program's port numbers map onto
// them.
#include <string>
#include <vector>

namespace varo {

// Where the system is read: the roots of sysfs, the device folder (its
// serial/by-id links included), procfs, the udev rules folders and the group
// database. The defaults are the live system; tests point them at small trees.
struct SystemRoots {
    std::string sys = "/sys";
    std::string dev = "/dev";
    std::string proc = "/proc";
    std::vector<std::string> udevRules = {"/etc/udev/rules.d", "/run/udev/rules.d", "/usr/lib/udev/rules.d",
                                          "/lib/udev/rules.d"};
    std::string groupFile = "/etc/group";
};

struct SerialDevice {
    std::string path;                  // "/dev/ttyUSB0"
    std::vector<std::string> aliases;  // its /dev/serial/by-id names, stable across plugs
    bool usb = false;
    std::string manufacturer;  // USB maker, e.g. "Prolific Technology Inc."
    std::string product;       // USB product, e.g. "USB-Serial Controller"
    std::string serial;        // USB serial number, may be empty
    int vendorId = -1;         // USB IDs, -1 when not USB
    int productId = -1;
    std::string description;  // the system's one-line description
    std::string driver;       // kernel driver, e.g. "ch341", "cdc_acm"; may be empty

    // "067b:2303" or "" when not USB.
    std::string UsbIds() const;
    // The name to write into section "ports": the first by-id alias when there is
    // one (it survives re-plugging and a second cable), else the path.
    std::string StableName() const;
};

// The USB-serial and ACM devices (/dev/ttyUSB*, /dev/ttyACM*) and any other port the
// system reports as USB, sorted by path. Names and IDs come from libserialport's
// enumeration; sysfs is read only for what it leaves empty.
std::vector<SerialDevice> ListSerialDevices();
// The same read from sysfs below roots.sys (class/tty), device paths below roots.dev
// and by-id names from roots.dev/serial/by-id.
std::vector<SerialDevice> ListSerialDevicesIn(const SystemRoots& roots);

// The device that path names (directly or through a link such as a by-id name);
// nullptr when none of the list.
const SerialDevice* FindSerialDevice(const std::vector<SerialDevice>& devices, const std::string& path);

// One line about a device: "/dev/ttyUSB0 · USB-Serial Controller" (the product name
// only when the device is among devices and has one), e.g. under a port's button.
std::string DeviceLine(const std::string& device, const std::vector<SerialDevice>& devices);
// The list entry for a device: its stable name, then maker, product and USB IDs.
std::string DeviceListEntry(const SerialDevice& device);

// Port numbers 1..255 that have a key in section "ports" of settingsPath, ascending.
std::vector<int> MappedPortNumbers(const std::string& settingsPath);

// The port numbers 1..255 that lead to device (through section "ports", or by the
// /dev/ttyUSB<n-1> default when n has no key), ascending.
std::vector<int> PortNumbersFor(const SerialDevice& device, const std::string& settingsPath);

// Writes n=device into section "ports". On failure false with error "<path>: reason".
bool MapPortNumber(int n, const std::string& device, const std::string& settingsPath,
                   std::string* error = nullptr);

}  // namespace varo
