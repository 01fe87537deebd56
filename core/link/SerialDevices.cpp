/*
 * Lists the serial ports that can be a programming cable and ties them to the port numbers in the
 * settings. A listing starts either from libserialport or from a sysfs tree under given roots.
 * Both ways complete each device through FillFromSysfs, drop ports that are neither USB nor named
 * like a cable, and end in SortAndName. Devices are matched by canonical path, so a by-id link and
 * the tty it leads to count as the same one. No state is kept between calls.
 */
#include "link/SerialDevices.h"

#include "config/ProgramSettings.h"
#include "link/PortMap.h"
#include "link/SystemFiles.h"

#include <libserialport.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace varo {

namespace {

constexpr int MaxPortNumber = 255;

// libserialport returns null for a text it does not have, and building a std::string from null is
// undefined.
std::string Text(const char* s)
{
    return s ? s : "";
}

bool StartsWith(const std::string& s, const char* prefix)
{
    return s.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

// What libserialport left empty, from the USB device above the tty in sysfs (the
// first folder up from SYS/class/tty/NAME/device that has an idVendor file). The
// driver is that of the USB interface just below it (ch341, cdc_acm, ...), which
// names the kernel module rather than the tty layer's port driver.
void FillFromSysfs(SerialDevice& d, const std::string& sysRoot)
{
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path is the name.
    const std::string name = d.path.substr(d.path.rfind('/') + 1);
    std::string dir = CanonicalPath(sysRoot + "/class/tty/" + name + "/device");
    std::string below;
    // Looks at the device folder and at most three parents. For a ttyUSB0 under
    // 1-2/1-2:1.0/ttyUSB0, the third look finds idVendor in 1-2, and below is then the interface
    // 1-2:1.0.
    for (int up = 0; up < 4 && dir.size() > 1; ++up) {
        if (PathExists(dir + "/idVendor")) {
            d.usb = true;
            if (d.manufacturer.empty()) d.manufacturer = FirstLineOf(dir + "/manufacturer");
            if (d.product.empty()) d.product = FirstLineOf(dir + "/product");
            if (d.serial.empty()) d.serial = FirstLineOf(dir + "/serial");
            // A negative ID means not known yet. The file holds bare hex digits, hence base 16:
            // "1a86" gives 6790.
            if (d.vendorId < 0)
                d.vendorId = int(std::strtol(FirstLineOf(dir + "/idVendor").c_str(), nullptr, 16));
            if (d.productId < 0)
                d.productId = int(std::strtol(FirstLineOf(dir + "/idProduct").c_str(), nullptr, 16));
            if (d.driver.empty() && !below.empty()) d.driver = LinkTargetName(below + "/driver");
            break;
        }
        below = dir;
        dir = dir.substr(0, dir.rfind('/'));
    }
    // Fallback when no USB device was found above the tty, or its interface gave no driver name.
    if (d.driver.empty()) d.driver = LinkTargetName(sysRoot + "/class/tty/" + name + "/device/driver");
}

// DEV/serial/by-id holds one link per USB-serial interface, named after maker,
// product and serial number.
void AddByIdAliases(std::vector<SerialDevice>& devices, const std::string& devRoot)
{
    const std::string folder = devRoot + "/serial/by-id";
    for (const std::string& n : FolderEntries(folder)) {
        const std::string link = folder + "/" + n;
        const std::string target = CanonicalPath(link);
        // Both sides are resolved, as the link and d.path are different names for one node. A link
        // that leads to no listed device is ignored.
        for (SerialDevice& d : devices)
            if (CanonicalPath(d.path) == target) d.aliases.push_back(link);
    }
}

bool IsCableName(const std::string& path)
{
    const std::string name = path.substr(path.rfind('/') + 1);
    return StartsWith(name, "ttyUSB") || StartsWith(name, "ttyACM");
}

void SortAndName(std::vector<SerialDevice>& devices, const std::string& devRoot)
{
    // Paths compare as text, so ttyUSB10 comes before ttyUSB2.
    std::sort(devices.begin(), devices.end(),
              [](const SerialDevice& a, const SerialDevice& b) { return a.path < b.path; });
    AddByIdAliases(devices, devRoot);
}

}  // namespace

std::string SerialDevice::UsbIds() const
{
    if (vendorId < 0 || productId < 0) return {};
    char buf[16];
    // The masks keep each ID to four digits, so the text is nine characters, such as "1a86:7523",
    // and fits the buffer.
    std::snprintf(buf, sizeof buf, "%04x:%04x", unsigned(vendorId) & 0xFFFF, unsigned(productId) & 0xFFFF);
    return buf;
}

std::string SerialDevice::StableName() const
{
    // A by-id name follows the adapter, while its ttyUSB number can change when it is plugged in
    // again.
    return aliases.empty() ? path : aliases.front();
}

std::vector<SerialDevice> ListSerialDevices()
{
    std::vector<SerialDevice> devices;
    sp_port** list = nullptr;
    if (sp_list_ports(&list) == SP_OK && list) {
        for (sp_port** p = list; *p; ++p) {
            SerialDevice d;
            d.path = Text(sp_get_port_name(*p));
            d.usb = sp_get_port_transport(*p) == SP_TRANSPORT_USB;
            // The transport is already known here, so unwanted ports are dropped before any sysfs
            // lookup.
            if (!d.usb && !IsCableName(d.path))
                continue;  // built-in and virtual ports: not a programming cable
            d.description = Text(sp_get_port_description(*p));
            if (d.usb) {
                d.manufacturer = Text(sp_get_port_usb_manufacturer(*p));
                d.product = Text(sp_get_port_usb_product(*p));
                d.serial = Text(sp_get_port_usb_serial(*p));
                // If the call fails, the IDs in d stay unset and FillFromSysfs can still supply
                // them.
                int vid = -1, pid = -1;
                if (sp_get_port_usb_vid_pid(*p, &vid, &pid) == SP_OK) {
                    d.vendorId = vid;
                    d.productId = pid;
                }
            }
            FillFromSysfs(d, "/sys");
            devices.push_back(std::move(d));
        }
        // Text copied every string, so the devices do not depend on the list once it is freed.
        sp_free_port_list(list);
    }
    SortAndName(devices, "/dev");
    return devices;
}

std::vector<SerialDevice> ListSerialDevicesIn(const SystemRoots& roots)
{
    std::vector<SerialDevice> devices;
    const std::string classTty = roots.sys + "/class/tty";
    for (const std::string& name : FolderEntries(classTty)) {
        // Virtual terminals have no device behind them.
        if (!PathExists(classTty + "/" + name + "/device")) continue;
        SerialDevice d;
        d.path = roots.dev + "/" + name;
        FillFromSysfs(d, roots.sys);
        // This test has to follow FillFromSysfs, which alone sets usb on this path.
        if (!d.usb && !IsCableName(d.path)) continue;  // built-in ports: not a programming cable
        devices.push_back(std::move(d));
    }
    SortAndName(devices, roots.dev);
    return devices;
}

// The result points into the caller's vector, so it is valid only while that vector lives
// unchanged; null means no match.
const SerialDevice* FindSerialDevice(const std::vector<SerialDevice>& devices, const std::string& path)
{
    const std::string target = CanonicalPath(path);
    for (const SerialDevice& d : devices)
        if (d.path == path || CanonicalPath(d.path) == target) return &d;
    return nullptr;
}

std::string DeviceLine(const std::string& device, const std::vector<SerialDevice>& devices)
{
    const SerialDevice* d = FindSerialDevice(devices, device);
    if (!d || d->product.empty()) return device;
    return device + " \u00b7 " + d->product;
}

// Gives, for example, "LINK (/dev/ttyUSB0)" and an indented second line "Maker Product
// [1a86:7523]". The description stands in only when maker and product are both empty.
std::string DeviceListEntry(const SerialDevice& device)
{
    std::string entry = device.StableName();
    if (entry != device.path) entry += " (" + device.path + ")";
    std::string names = device.manufacturer;
    if (!device.product.empty()) names += (names.empty() ? "" : " ") + device.product;
    if (names.empty()) names = device.description;
    if (!names.empty()) entry += "\n    " + names;
    // Without any names the IDs start the second line themselves.
    if (!device.UsbIds().empty())
        entry += (names.empty() ? "\n    " : " ") + std::string("[") + device.UsbIds() + "]";
    return entry;
}

std::vector<int> MappedPortNumbers(const std::string& settingsPath)
{
    std::vector<int> numbers;
    for (int n = 1; n <= MaxPortNumber; ++n)
        if (!ProgramSettings(settingsPath).PortDevice(n).empty()) numbers.push_back(n);
    return numbers;
}

std::vector<int> PortNumbersFor(const SerialDevice& device, const std::string& settingsPath)
{
    // Several numbers may map to one device; all are returned, in ascending order.
    std::vector<int> numbers;
    const std::string target = CanonicalPath(device.path);
    for (int n = 1; n <= MaxPortNumber; ++n) {
        const std::string mapped = PortDevicePath(n, settingsPath);
        if (mapped == device.path || CanonicalPath(mapped) == target) numbers.push_back(n);
    }
    return numbers;
}

bool MapPortNumber(int n, const std::string& device, const std::string& settingsPath, std::string* error)
{
    const SettingStored stored = ProgramSettings(settingsPath).SetPortDevice(n, device);
    // The error text is written only on failure, and the caller may pass null; on success it keeps
    // its old content.
    if (!stored && error) *error = stored.error;
    return stored.ok;
}

}  // namespace varo
