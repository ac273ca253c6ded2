// Which port the board's Wi-Fi goes to.

#include <gtest/gtest.h>

#include "provisioning/usb_provisioning.h"
#include "support/scoped_env.h"

using namespace korvelt;
using namespace korvelt::testing;
using serial::PortInfo;

namespace {

// A vid of nullopt stands for a port that reports no vendor id; such a port can then qualify only
// by its description.
PortInfo port(const std::string& device, std::optional<int> vid, const std::string& description = "") {
    PortInfo p;
    p.device = device;
    p.vid = vid;
    p.description = description;
    return p;
}

TEST(ProvisioningPort, TheInstallationsPortOrTheLastBoardOrTheDefault) {
    // The order matters, as the last qualifying port wins within its kind. ttyACM1 is chosen over
    // ttyACM0, and over ttyUSB1 although that is listed later; ttyACM2 comes after it but neither
    // its vendor id nor "modem" qualifies.
    const std::vector<PortInfo> listed = {
        port("/dev/ttyUSB0", 0x10C4),          port("/dev/ttyACM0", 0x303A),
        port("/dev/ttyACM1", 0x1A86),          port("/dev/ttyUSB1", 0x1234, "USB JTAG (ESPRESSIF)"),
        port("/dev/ttyACM2", 0x1234, "modem"), port("/dev/ttyS0", std::nullopt),
    };
    const std::vector<PortInfo> only_usb = {port("/dev/ttyUSB0", 0x10C4), port("/dev/ttyUSB3", std::nullopt, "Espressif")};
    const std::vector<PortInfo> none_qualify = {port("/dev/ttyACM2", 0x1234, "modem"), port("/dev/ttyS0", std::nullopt)};
    struct Case {
        const char* what;
        std::optional<std::string> selected;
        std::string system;
        const std::vector<PortInfo>* ports;  // null: listing must not be asked
        std::string port;
    };
    // The selected name is cut at the first " - " and trimmed, so " - CP2102" leaves nothing and
    // the search runs as if no port had been selected.
    const Case cases[] = {
        {"the installation's port, its description cut", "  /dev/ttyUSB0 - CP2102 - x ", "Linux", nullptr, "/dev/ttyUSB0"},
        {"a port named COM: the search, the last ttyACM board", "COM4", "Linux", &listed, "/dev/ttyACM1"},
        {"no installation yet", std::nullopt, "Linux", &listed, "/dev/ttyACM1"},
        {"an empty name", " - CP2102", "Linux", &listed, "/dev/ttyACM1"},
        {"ttyUSB only: the last, a description may qualify it", "", "Linux", &only_usb, "/dev/ttyUSB3"},
        {"nothing qualifies: the default", std::nullopt, "Linux", &none_qualify, "/dev/ttyACM0"},
        {"other systems record nothing", "COM7", "Windows", &listed, "COM4"},
        {"macOS too", std::nullopt, "Darwin", &listed, "COM4"},
    };
    for (const Case& c : cases) {
        bool asked = false;
        // With null ports an unwanted call gets an empty list, so it shows as a failed check on
        // asked and not as a crash.
        const auto list = [&] {
            asked = true;
            return c.ports ? *c.ports : std::vector<PortInfo>{};
        };
        EXPECT_EQ(provisioning_port(c.selected, c.system, list), c.port) << c.what;
        EXPECT_EQ(asked, c.ports != nullptr) << c.what;
    }
    // Set only after the loop, because the cases above expect the built-in default /dev/ttyACM0
    // for these same ports.
    ScopedEnv fallback("KORVELT_DEFAULT_SERIAL_PORT", "/tmp/board-link");
    EXPECT_EQ(provisioning_port(std::nullopt, "Linux", [&] { return none_qualify; }), "/tmp/board-link");
    // A failed listing reaches the caller even though a default is set; it is not treated as an
    // empty list.
    EXPECT_THROW(provisioning_port(std::nullopt, "Linux", []() -> std::vector<PortInfo> {
                     throw serial::PortListError("no list");
                 }),
                 serial::PortListError);
}

}  // namespace
