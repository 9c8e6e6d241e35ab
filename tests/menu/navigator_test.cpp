// The navigator over a table of items: focus that skips labels and wraps, choices stepped by
// left and right, a key row that waits for its key, disabled rows that cannot be chosen, the
// screens' stack, and the mouse's hover and click.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu/navigator.h"
#include "platform/win32.h"

namespace {

// The log of what the items did, one word each.
std::vector<std::string> done;
// The items' lambdas capture nothing and report through these globals, together with the log
// above. They outlive each test, so SetUp must clear all three before the screen is used.
int choiceValue = 0;
int takenKey = 0;

// The tests address the rows by index: 0 play, 1 label, 2 choice, 3 key, 4 damaged. Adding or
// moving a row here shifts the numbers they expect.
MenuScreen firstScreen() {
    MenuScreen screen;
    screen.title = "first";
    MenuItem play;
    play.text = "play";
    play.action = [] { done.push_back("play"); };
    MenuItem label;
    label.kind = ItemKind::Label;
    label.text = "label";
    MenuItem choice;
    choice.kind = ItemKind::Choice;
    choice.text = "choice";
    // Steps add up, so the value shows both how often and in which direction the row was changed.
    choice.change = [](int step) { choiceValue += step; };
    MenuItem key;
    key.kind = ItemKind::Key;
    key.text = "key";
    // Space is refused; any other key is taken.
    key.takeKey = [](int k) {
        if (k == VK_SPACE)
            return false;
        takenKey = k;
        return true;
    };
    MenuItem damaged;
    damaged.text = "damaged";
    // The row is disabled but still has an action, so running it by mistake would leave "damaged"
    // in the log.
    damaged.enabled = false;
    damaged.action = [] { done.push_back("damaged"); };
    screen.items = {play, label, choice, key, damaged};
    // Only typed is set. The screen has no handler for erase, which lets a test check that erasing
    // is then harmless.
    screen.typed = [](char c) { done.push_back(std::string("typed ") + c); };
    return screen;
}

// Its two actions log different words, so the log tells which row had the focus when Accept came.
MenuScreen secondScreen() {
    MenuScreen screen;
    screen.title = "second";
    MenuItem a, b;
    a.text = "a";
    a.action = [] { done.push_back("a"); };
    b.text = "b";
    b.action = [] { done.push_back("b"); };
    screen.items = {a, b};
    return screen;
}

class NavigatorTest : public testing::Test {
  protected:
    void SetUp() override {
        done.clear();
        choiceValue = 0;
        takenKey = 0;
        // The navigator is given the function that makes the screen, not a finished screen, and
        // starts with a stack one deep.
        navigator.reset(firstScreen);
    }
    // This callback is for Back pressed on the first screen. It only logs, and the stack stays one
    // deep afterwards.
    Navigator navigator{[] { done.push_back("back from first"); }};
};

struct FocusCase {
    const char* name;
    std::vector<MenuKey> keys;
    int focus;
};

// NavigatorTest already derives from testing::Test, so the parameter comes in through
// WithParamInterface. TestWithParam would bring in a second Test base.
class FocusMoves : public NavigatorTest, public testing::WithParamInterface<FocusCase> {};

TEST_P(FocusMoves, LandOnTheItemsThatCanHaveIt) {
    for (MenuKey key : GetParam().keys)
        navigator.press(key);
    EXPECT_EQ(navigator.focus(), GetParam().focus);
}

// Down from row 0 passes the label at 1 and lands on 2, then 3, then 4, and a fourth press wraps
// to 0. The disabled row 4 does take the focus; only the label is skipped.
INSTANTIATE_TEST_SUITE_P(
    Table, FocusMoves,
    testing::Values(FocusCase{"first_item_at_the_start", {}, 0},
                    FocusCase{"down_skips_the_label", {MenuKey::Down}, 2},
                    FocusCase{"down_to_the_last", {MenuKey::Down, MenuKey::Down, MenuKey::Down}, 4},
                    FocusCase{"down_wraps_to_the_first",
                              {MenuKey::Down, MenuKey::Down, MenuKey::Down, MenuKey::Down},
                              0},
                    FocusCase{"up_wraps_to_the_last", {MenuKey::Up}, 4},
                    FocusCase{"up_skips_the_label", {MenuKey::Down, MenuKey::Up}, 0},
                    FocusCase{"left_and_right_keep_it", {MenuKey::Left, MenuKey::Right}, 0}),
    [](const testing::TestParamInfo<FocusCase>& info) { return std::string(info.param.name); });

TEST_F(NavigatorTest, AcceptRunsTheFocusedActionOnly) {
    navigator.press(MenuKey::Accept);
    // Up from row 0 wraps to row 4, so the second Accept falls on the disabled row and must add
    // nothing to the log.
    navigator.press(MenuKey::Up); // the damaged row
    navigator.press(MenuKey::Accept);
    EXPECT_EQ(done, std::vector<std::string>{"play"});
    EXPECT_EQ(navigator.focus(), 4) << "a damaged row is still focused, to be seen";
}

TEST_F(NavigatorTest, ChoiceStepsWithLeftRightAndAccept) {
    navigator.press(MenuKey::Down);
    navigator.press(MenuKey::Right);
    navigator.press(MenuKey::Right);
    navigator.press(MenuKey::Left);
    navigator.press(MenuKey::Accept);
    // Right, Right, Left and Accept give 1 + 1 - 1 + 1 = 2, so Accept steps a choice forward just
    // as Right does.
    EXPECT_EQ(choiceValue, 2);
    navigator.press(MenuKey::Up);
    navigator.press(MenuKey::Right);
    EXPECT_EQ(choiceValue, 2) << "left and right on an action change nothing";
}

TEST_F(NavigatorTest, KeyRowWaitsForAKeyItTakes) {
    navigator.press(MenuKey::Down);
    navigator.press(MenuKey::Down);
    EXPECT_FALSE(navigator.keyForWait('K')) << "no wait before the row is chosen";
    navigator.press(MenuKey::Accept);
    ASSERT_TRUE(navigator.waitingForKey());
    // While it waits, navigation and typing are held.
    navigator.press(MenuKey::Down);
    navigator.typed('1');
    EXPECT_EQ(navigator.focus(), 3);
    EXPECT_TRUE(done.empty());
    // The result says that the wait used up the key, not that the row accepted it: Space is
    // refused by takeKey and still returns true.
    EXPECT_TRUE(navigator.keyForWait(VK_SPACE));
    EXPECT_TRUE(navigator.waitingForKey()) << "a refused key leaves it waiting";
    // An arrow key is an ordinary key during the wait. It is handed to the row and does not move
    // the focus.
    EXPECT_TRUE(navigator.keyForWait(VK_UP));
    EXPECT_FALSE(navigator.waitingForKey());
    EXPECT_EQ(takenKey, VK_UP);
}

TEST_F(NavigatorTest, EscapeEndsTheWaitWithoutAKey) {
    navigator.press(MenuKey::Down);
    navigator.press(MenuKey::Down);
    navigator.press(MenuKey::Accept);
    // The row's takeKey would accept Escape, since it refuses only Space. That takenKey stays 0
    // shows the navigator ends the wait without asking the row.
    EXPECT_TRUE(navigator.keyForWait(VK_ESCAPE));
    EXPECT_FALSE(navigator.waitingForKey());
    EXPECT_EQ(takenKey, 0);
    EXPECT_EQ(navigator.depth(), 1u) << "the Escape of the wait is not a step back";
}

TEST_F(NavigatorTest, BackStepsThroughTheScreensThenLeavesTheFirst) {
    navigator.press(MenuKey::Down);
    navigator.open(secondScreen);
    EXPECT_EQ(navigator.current().title, "second");
    EXPECT_EQ(navigator.focus(), 0);
    // Down moves to row 1 of the second screen, so Accept logs "b". The first Back then only
    // closes that screen, and the second one reaches the callback.
    navigator.press(MenuKey::Down);
    navigator.press(MenuKey::Accept);
    navigator.press(MenuKey::Back);
    EXPECT_EQ(navigator.current().title, "first");
    EXPECT_EQ(navigator.focus(), 2) << "each screen keeps its focus";
    navigator.press(MenuKey::Back);
    EXPECT_EQ(done, (std::vector<std::string>{"b", "back from first"}));
    EXPECT_EQ(navigator.depth(), 1u);
}

TEST_F(NavigatorTest, MouseHoverFocusesAndClickChooses) {
    navigator.hover(1); // the label
    EXPECT_EQ(navigator.focus(), 0);
    navigator.hover(2);
    EXPECT_EQ(navigator.focus(), 2);
    // Both -1 and 17 lie outside the five rows, one on each side, and must be ignored rather than
    // used as an index.
    navigator.hover(-1);
    navigator.hover(17);
    EXPECT_EQ(navigator.focus(), 2) << "off the rows the focus stays";
    // Clicking the choice steps it by 1, clicking the disabled row does nothing, and clicking row
    // 0 runs play. A click needs no hover before it.
    navigator.click(2);
    navigator.click(4);
    navigator.click(0);
    EXPECT_EQ(choiceValue, 1);
    EXPECT_EQ(done, std::vector<std::string>{"play"});
}

TEST_F(NavigatorTest, TypedCharactersGoToTheScreen) {
    navigator.typed('7');
    navigator.erase(); // the first screen takes no erase: nothing happens
    EXPECT_EQ(done, std::vector<std::string>{"typed 7"});
}

TEST_F(NavigatorTest, ClosedTakesNothing) {
    navigator.close();
    EXPECT_TRUE(navigator.empty());
    navigator.press(MenuKey::Accept);
    // The log staying empty also shows that Back on a closed navigator does not run the callback
    // for leaving the first screen.
    navigator.press(MenuKey::Back);
    navigator.click(0);
    EXPECT_TRUE(done.empty());
    EXPECT_EQ(navigator.focus(), -1);
}

} // namespace
