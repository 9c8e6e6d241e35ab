// What the pads say to the menus: a press is one event, a held direction repeats only after a
// while, the left stick reads as the d-pad beyond its dead zone, and buttons already held when
// the menu opened do nothing until let go. Keys: the navigation and the typed characters.
#include <gtest/gtest.h>

#include <vector>

#include "menu/menu_input.h"
#include "platform/win32.h"

namespace {

// Two pads sit in slots 0 and 2, and the null slots between and after them stand for pads that are
// not connected. The array points at the members, so a change to first or second shows at the next
// read. One MenuPads lives through a test because presses and repeats depend on earlier reads, and
// the time is passed in, so no test has to wait.
class PadsTest : public testing::Test {
  protected:
    PadEvents read(uint32_t now) {
        const XINPUT_GAMEPAD* pads[XUSER_MAX_COUNT] = {&first, nullptr, &second, nullptr};
        return menuPads.read(pads, now);
    }
    MenuPads menuPads;
    XINPUT_GAMEPAD first = {};
    XINPUT_GAMEPAD second = {};
};

struct ButtonCase {
    WORD button;
    MenuKey key;
};

class PadButtons : public PadsTest, public testing::WithParamInterface<ButtonCase> {};

// The first read sees the button up, so the next one sees it go down. Using the pad in slot 2
// shows that slots after an empty one are read. Holding and letting go add no events.
TEST_P(PadButtons, APressIsOneEvent) {
    read(0);
    second.wButtons = GetParam().button;
    EXPECT_EQ(read(10).keys, std::vector<MenuKey>{GetParam().key});
    EXPECT_TRUE(read(20).keys.empty());
    second.wButtons = 0;
    EXPECT_TRUE(read(30).keys.empty());
}

INSTANTIATE_TEST_SUITE_P(Table, PadButtons,
                         testing::Values(ButtonCase{XINPUT_GAMEPAD_DPAD_UP, MenuKey::Up},
                                         ButtonCase{XINPUT_GAMEPAD_DPAD_DOWN, MenuKey::Down},
                                         ButtonCase{XINPUT_GAMEPAD_DPAD_LEFT, MenuKey::Left},
                                         ButtonCase{XINPUT_GAMEPAD_DPAD_RIGHT, MenuKey::Right},
                                         ButtonCase{XINPUT_GAMEPAD_A, MenuKey::Accept},
                                         ButtonCase{XINPUT_GAMEPAD_START, MenuKey::Accept},
                                         ButtonCase{XINPUT_GAMEPAD_B, MenuKey::Back}));

// The press at 1000 counts at once. Nothing comes 300 later, but a repeat does at 400. After that
// the pace is quicker: nothing 100 after the repeat, another one at 150.
TEST_F(PadsTest, AHeldDirectionRepeatsAfterAWhile) {
    first.wButtons = XINPUT_GAMEPAD_DPAD_DOWN;
    EXPECT_EQ(read(1000).keys.size(), 1u);
    EXPECT_TRUE(read(1300).keys.empty()) << "too soon to repeat";
    EXPECT_EQ(read(1400).keys, std::vector<MenuKey>{MenuKey::Down});
    EXPECT_TRUE(read(1500).keys.empty());
    EXPECT_EQ(read(1550).keys, std::vector<MenuKey>{MenuKey::Down});
}

TEST_F(PadsTest, AHeldButtonNeverRepeats) {
    first.wButtons = XINPUT_GAMEPAD_A;
    EXPECT_EQ(read(0).keys.size(), 1u);
    EXPECT_TRUE(read(5000).keys.empty());
}

// A reading equal to the dead zone is still rest; only beyond it does the stick count. Negative Y
// is down. Moving from down to right gives its event just 10 later, since a new direction does not
// wait for the repeat delay.
TEST_F(PadsTest, TheLeftStickBeyondItsDeadZoneIsTheDpad) {
    first.sThumbLY = XINPUT_GAMEPAD_LEFT_THUMB_DEADZONE; // resting noise
    EXPECT_TRUE(read(0).keys.empty());
    first.sThumbLY = -30000; // down
    EXPECT_EQ(read(10).keys, std::vector<MenuKey>{MenuKey::Down});
    first.sThumbLY = 0;
    first.sThumbLX = 30000;
    EXPECT_EQ(read(20).keys, std::vector<MenuKey>{MenuKey::Right});
}

// holdCurrent must come before the first read, or the held A would count as a press. The read at
// 10 matters as well: the release has to be seen before BACK can count again. BACK is reported in
// backButton, not among the keys.
TEST_F(PadsTest, ButtonsHeldAtTheOpeningWaitForTheirRelease) {
    first.wButtons = XINPUT_GAMEPAD_A | XINPUT_GAMEPAD_BACK;
    const XINPUT_GAMEPAD* pads[XUSER_MAX_COUNT] = {&first, nullptr, nullptr, nullptr};
    menuPads.holdCurrent(pads);
    PadEvents held = read(0);
    EXPECT_TRUE(held.keys.empty());
    EXPECT_FALSE(held.backButton);
    first.wButtons = 0;
    read(10);
    first.wButtons = XINPUT_GAMEPAD_BACK;
    EXPECT_TRUE(read(20).backButton);
}

// A letter such as W is no navigation key, and A types nothing here: 0 means no character. The
// number pad gives the same digits and point as the main keys.
TEST(MenuKeys, NavigationAndTyping) {
    EXPECT_EQ(menuKeyOfVirtualKey(VK_UP), MenuKey::Up);
    EXPECT_EQ(menuKeyOfVirtualKey(VK_RETURN), MenuKey::Accept);
    EXPECT_EQ(menuKeyOfVirtualKey(VK_ESCAPE), MenuKey::Back);
    EXPECT_FALSE(menuKeyOfVirtualKey('W').has_value());
    EXPECT_EQ(typedOfVirtualKey('7'), '7');
    EXPECT_EQ(typedOfVirtualKey(VK_NUMPAD3), '3');
    EXPECT_EQ(typedOfVirtualKey(VK_OEM_PERIOD), '.');
    EXPECT_EQ(typedOfVirtualKey(VK_DECIMAL), '.');
    EXPECT_EQ(typedOfVirtualKey('A'), 0);
}

} // namespace
