#!/usr/bin/python3
"""Prints the menu bar of a running program as the accessibility tree shows it.

Usage: menu_bar.py PID [SECONDS]
Waits until the program with that process id has a menu bar with entries in
the accessibility registry, then prints one line per top-level menu,
"menu<TAB>name", each followed by its items, "item<TAB>name<TAB>visible" with
visible 1 or 0. Exits with 1 when no menu bar appears in time.
"""
import sys
import time

from atspi_tree import Atspi, application, children


def find_role(node, role, depth=0):
    if depth > 4:
        return None
    for child in children(node):
        if child.get_role() == role:
            return child
        found = find_role(child, role, depth + 1)
        if found is not None:
            return found
    return None


def menu_bar_of(pid):
    app = application(pid)
    if app is None:
        return None
    bar = find_role(app, Atspi.Role.MENU_BAR)
    if bar is not None and children(bar):
        return bar
    return None


def main():
    pid = int(sys.argv[1])
    deadline = time.monotonic() + (float(sys.argv[2]) if len(sys.argv) > 2 else 30)
    bar = None
    while bar is None and time.monotonic() < deadline:
        bar = menu_bar_of(pid)
        if bar is None:
            time.sleep(0.2)
    if bar is None:
        print("no menu bar of process %d in the accessibility tree" % pid, file=sys.stderr)
        return 1
    for menu in children(bar):
        print("menu\t%s" % menu.get_name())
        for popup in children(menu):
            for item in children(popup):
                if item.get_role() == Atspi.Role.SEPARATOR:
                    continue
                visible = item.get_state_set().contains(Atspi.StateType.VISIBLE)
                print("item\t%s\t%d" % (item.get_name(), 1 if visible else 0))
    return 0


if __name__ == "__main__":
    sys.exit(main())
