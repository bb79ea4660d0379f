# Sourced by the smoke tests that read the accessibility tree. Qt joins the
# accessibility bus only when the bus is up as the program starts, so the
# tests bring it up first; the environment variable makes Qt expose its
# widgets without a screen reader. Fails when the bus does not start.
start_accessibility_bus() {
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
  /usr/bin/python3 -c '
import gi
gi.require_version("Atspi", "2.0")
from gi.repository import Atspi
Atspi.get_desktop(0).get_child_count()
'
}
