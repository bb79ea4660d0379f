#!/usr/bin/python3
"""Prints what a screen reader finds of a running program's editor and status bar.

Usage: text_object.py PID [SECONDS]
Waits until the program with that process id shows a text object with the
EditableText interface in the accessibility registry, then prints
"role<TAB>ROLE", "count<TAB>N", "caret<TAB>N", "text<TAB>T" (the whole text,
backslash escapes for line breaks and backslashes), and for every object in
the status bar "panel<TAB>name<TAB>showing" with showing 1 or 0. Exits with 1
when no such text object appears in time.
"""
import sys
import time

from atspi_tree import Atspi, application, children


def walk(node, depth=0):
    yield node
    if depth < 8:
        for child in children(node):
            yield from walk(child, depth + 1)


def editable_text(app):
    for node in walk(app):
        try:
            if node.get_role() == Atspi.Role.TEXT and "EditableText" in node.get_interfaces():
                return node
        except Exception:
            continue
    return None


def escaped(text):
    return text.replace("\\", "\\\\").replace("\n", "\\n").replace("\r", "\\r")


def main():
    pid = int(sys.argv[1])
    deadline = time.monotonic() + (float(sys.argv[2]) if len(sys.argv) > 2 else 30)
    app = editor = None
    while editor is None and time.monotonic() < deadline:
        app = application(pid)
        editor = editable_text(app) if app is not None else None
        if editor is None:
            time.sleep(0.2)
    if editor is None:
        print("no editable text object of process %d in the accessibility tree" % pid, file=sys.stderr)
        return 1
    count = Atspi.Text.get_character_count(editor)
    print("role\t%s" % editor.get_role_name())
    print("count\t%d" % count)
    print("caret\t%d" % Atspi.Text.get_caret_offset(editor))
    print("text\t%s" % escaped(Atspi.Text.get_text(editor, 0, count)))
    for node in walk(app):
        if node.get_role() != Atspi.Role.STATUS_BAR:
            continue
        for panel in walk(node):
            if panel is node:
                continue
            showing = panel.get_state_set().contains(Atspi.StateType.SHOWING)
            print("panel\t%s\t%d" % (panel.get_name(), 1 if showing else 0))
    return 0


if __name__ == "__main__":
    sys.exit(main())
