#!/usr/bin/python3
"""Prints the text events a screen reader receives, as they come.

Usage: text_events.py SECONDS
Listens to every application's caret moves, text insertions and deletions
and selection changes on the accessibility bus, prints "ready" once it
listens, then one line per event, "TYPE<TAB>DETAIL1<TAB>DETAIL2<TAB>TEXT",
until the first deletion has been seen or SECONDS have passed.
"""
import sys

from atspi_tree import Atspi
from gi.repository import GLib  # noqa: E402

loop = GLib.MainLoop()


def received(event):
    text = event.any_data if isinstance(event.any_data, str) else ""
    print("%s\t%d\t%d\t%s" % (event.type, event.detail1, event.detail2, text), flush=True)
    if event.type.startswith("object:text-changed:delete"):
        loop.quit()


def main():
    listener = Atspi.EventListener.new(received)
    for kind in ("object:text-caret-moved", "object:text-changed:insert", "object:text-changed:delete",
                 "object:text-selection-changed"):
        listener.register(kind)
    print("ready", flush=True)
    GLib.timeout_add(int(float(sys.argv[1]) * 1000), loop.quit)
    loop.run()
    return 0


if __name__ == "__main__":
    sys.exit(main())
