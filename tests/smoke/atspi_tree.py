"""Walking the accessibility tree of a running program, for the smoke tests."""
import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402,F401


def children(node):
    try:
        count = node.get_child_count()
    except Exception:
        return []
    found = []
    for i in range(count):
        child = node.get_child_at_index(i)
        if child is not None:
            found.append(child)
    return found


def application(pid):
    """The accessible application of the process with that id, or None."""
    for app in children(Atspi.get_desktop(0)):
        try:
            if app.get_process_id() == pid:
                return app
        except Exception:
            continue
    return None
