// Where the system-management window stands, and which face the hardware button shows.

#include <gtest/gtest.h>

#include "controller/board_discovery.h"
#include "dialogs/box_style.h"
#include "provisioning/hardware_button.h"

using namespace korvelt;

TEST(SystemManagementPlace, CentredOverTheMainWindowWithFloorDivision) {
    struct Case {
        int width;
        const char* expected;
    } cases[] = {
        {1550, "+615+270"},
        {1551, "+615+270"},  // the odd half pixel is lost
        {500, "+90+270"},    // 20 narrower than the window: 10 left of the main window
        {499, "+89+270"},    // 21 narrower: 11 left
    };
    for (const Case& c : cases)
        EXPECT_EQ(dialogs::centred_position(100, 50, c.width, 1020, 520, 580), c.expected) << c.width;
}

TEST(HardwareButtonFace, AFoundBoardWinsThenTheSearchThenSetup) {
    using enum HardwareButtonFace;
    const DiscoveryRecord before_any_run;  // neither flag written yet
    EXPECT_EQ(hardware_button_face(before_any_run.board_found, before_any_run.discover_running), SETUP);
    EXPECT_EQ(hardware_button_face(false, false), SETUP);
    EXPECT_EQ(hardware_button_face(false, true), CHECKING);
    EXPECT_EQ(hardware_button_face(true, false), SYSTEM_MANAGEMENT);
    EXPECT_EQ(hardware_button_face(true, true), SYSTEM_MANAGEMENT);
}
