/*
 * Keeps a stack of menu screens and turns keys, typed characters and mouse positions into focus
 * moves and calls of the items' functions. Each input builds the top screen through current(),
 * finds the item and passes it to accept() or calls the item's own function. The built screen is
 * held in a local copy, so those functions stay alive even when an action pops or clears the
 * stack. While waiting is set, keyForWait() takes the keys, and press(), typed(), erase(), hover()
 * and click() return at once.
 */
#include "menu/navigator.h"

#include "platform/win32.h"

namespace {

bool focusable(const MenuItem& item) {
    return item.kind != ItemKind::Label;
}

} // namespace

Navigator::Navigator(std::function<void()> backFromFirst)
    : backFromFirst(std::move(backFromFirst)) {}

void Navigator::reset(ScreenBuilder first) {
    stack.clear();
    waiting = false;
    open(std::move(first));
}

void Navigator::open(ScreenBuilder screen) {
    waiting = false;
    stack.push_back({std::move(screen), -1});
}

void Navigator::close() {
    stack.clear();
    waiting = false;
}

void Navigator::back() {
    waiting = false;
    // The first screen is not popped: backFromFirst decides what becomes of it.
    if (stack.size() > 1) {
        stack.pop_back();
        return;
    }
    if (backFromFirst)
        backFromFirst();
}

MenuScreen Navigator::current() const {
    return stack.empty() ? MenuScreen{} : stack.back().build();
}

int Navigator::nextFocus(const MenuScreen& screen, int from, int direction) const {
    const int count = static_cast<int>(screen.items.size());
    for (int step = 1; step <= count; ++step) {
        // Steps wrap round both ends: with 4 items, from 0 and direction -1, the first step gives
        // (-1 + 4) % 4 = 3. A from of -1 going forward starts at item 0. From a real item the last
        // step comes back to it, so a lone focusable item keeps the focus.
        int index = ((from + direction * step) % count + count) % count;
        if (focusable(screen.items[index]))
            return index;
    }
    return -1;
}

int Navigator::focus() const {
    if (stack.empty())
        return -1;
    MenuScreen screen = current();
    // The items may have changed since the focus was stored, so the index is checked against the
    // screen as it is now. A new level's -1 falls through to the first focusable item.
    int kept = stack.back().focus;
    if (kept >= 0 && kept < static_cast<int>(screen.items.size()) && focusable(screen.items[kept]))
        return kept;
    return nextFocus(screen, -1, 1);
}

void Navigator::accept(const MenuScreen& screen, int item) {
    if (item < 0 || item >= static_cast<int>(screen.items.size()))
        return;
    const MenuItem& chosen = screen.items[item];
    if (!chosen.enabled)
        return;
    switch (chosen.kind) {
    case ItemKind::Action:
        if (chosen.action)
            chosen.action();
        break;
    case ItemKind::Choice:
        if (chosen.action)
            chosen.action();
        else if (chosen.change)
            chosen.change(1);
        break;
    case ItemKind::Key:
        // The waiting item is not stored: keyForWait() finds it by the focus, so press() and
        // click() set the focus before calling accept().
        waiting = true;
        break;
    case ItemKind::Label:
        break;
    }
}

void Navigator::press(MenuKey key) {
    if (stack.empty() || waiting)
        return;
    MenuScreen screen = current();
    int focused = focus();
    switch (key) {
    case MenuKey::Up:
    case MenuKey::Down:
        if (focused >= 0)
            stack.back().focus = nextFocus(screen, focused, key == MenuKey::Up ? -1 : 1);
        break;
    case MenuKey::Left:
    case MenuKey::Right:
        if (focused >= 0 && screen.items[focused].kind == ItemKind::Choice &&
            screen.items[focused].change && screen.items[focused].enabled)
            screen.items[focused].change(key == MenuKey::Left ? -1 : 1);
        break;
    case MenuKey::Accept:
        // Stored before accept(), because the action may open or close screens, and stack.back()
        // would then be another level or none.
        stack.back().focus = focused;
        accept(screen, focused);
        break;
    case MenuKey::Back:
        back();
        break;
    }
}

bool Navigator::keyForWait(int virtualKey) {
    if (!waiting)
        return false;
    if (virtualKey == VK_ESCAPE) {
        waiting = false;
        return true;
    }
    MenuScreen screen = current();
    int focused = focus();
    if (focused >= 0 && screen.items[focused].takeKey && screen.items[focused].takeKey(virtualKey))
        waiting = false;
    // A refused key counts as taken too, so the caller does not also use it as a menu key.
    return true;
}

void Navigator::typed(char c) {
    if (stack.empty() || waiting)
        return;
    MenuScreen screen = current();
    if (screen.typed)
        screen.typed(c);
}

void Navigator::erase() {
    if (stack.empty() || waiting)
        return;
    MenuScreen screen = current();
    if (screen.erase)
        screen.erase();
}

void Navigator::hover(int item) {
    if (stack.empty() || waiting)
        return;
    MenuScreen screen = current();
    if (item >= 0 && item < static_cast<int>(screen.items.size()) && focusable(screen.items[item]))
        stack.back().focus = item;
}

void Navigator::click(int item) {
    if (stack.empty() || waiting)
        return;
    MenuScreen screen = current();
    if (item < 0 || item >= static_cast<int>(screen.items.size()) || !focusable(screen.items[item]))
        return;
    stack.back().focus = item;
    accept(screen, item);
}
