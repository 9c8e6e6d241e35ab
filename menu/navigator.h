// The menus as tables: a screen is a list of items (kind, text, action), and one navigator walks
// the screens that keys, mouse and pads all feed. Screens are built anew from their builder each
// time they are looked at, so the values they show are always the current ones.
#pragma once

#include <functional>
#include <string>
#include <vector>

enum class ItemKind {
    Action, // accept runs it
    Choice, // left and right step through values; accept runs the action, else steps on
    Key,    // accept waits for a key, which the item then takes
    Label,  // shown, never focused
};

struct MenuItem {
    ItemKind kind = ItemKind::Action;
    std::string text; // code page 1250
    std::function<void()> action;
    // Choice: the value shown after the text; Key: the key's name.
    std::function<std::string()> value;
    // Choice: -1 one value back, +1 one on.
    std::function<void(int step)> change;
    // Key: the virtual key pressed; false when it cannot be taken (then the wait goes on).
    std::function<bool(int key)> takeKey;
    // Listed but not chosen (a damaged recording).
    bool enabled = true;
};

struct MenuScreen {
    std::string title;
    std::vector<MenuItem> items;
    // A line under the items: what the screen wants to say (a key refused, a network match
    // that goes on behind the menu).
    std::string note;
    // Characters typed or pasted while the screen is open, and Backspace.
    std::function<void(char)> typed;
    std::function<void()> erase;
};

using ScreenBuilder = std::function<MenuScreen()>;

enum class MenuKey { Up, Down, Left, Right, Accept, Back };

class Navigator {
  public:
    // What Back does on the first screen (quit at the title, close the match menu).
    explicit Navigator(std::function<void()> backFromFirst = {});

    // Forgets every screen and opens this one.
    void reset(ScreenBuilder first);
    void open(ScreenBuilder screen);
    // Forgets every screen: the menu is closed.
    void close();
    // One screen back; on the first, backFromFirst.
    void back();
    bool empty() const { return stack.empty(); }
    size_t depth() const { return stack.size(); }

    void press(MenuKey key);
    // A virtual key while an item waits for one; true when it was taken by the wait (Escape
    // ends the wait).
    bool keyForWait(int virtualKey);
    void typed(char c);
    void erase();
    // Mouse: the item under the pointer is focused; a click chooses it.
    void hover(int item);
    void click(int item);

    MenuScreen current() const;
    int focus() const;
    bool waitingForKey() const { return waiting; }

  private:
    struct Level {
        ScreenBuilder build;
        int focus = -1;
    };
    // The focus moved onto an item that can have it, from `from` in the direction.
    int nextFocus(const MenuScreen& screen, int from, int direction) const;
    void accept(const MenuScreen& screen, int item);

    std::vector<Level> stack;
    std::function<void()> backFromFirst;
    bool waiting = false;
};
