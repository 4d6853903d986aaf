#!/usr/bin/python3
"""Reads Tormelin's main window over the desktop's accessibility bus as a screen reader does.

screenreader.py PID REPORT: waits (bounded) for the program with that process id to appear on
the bus, ticks "Auto-Connect Device (USB and RS-232)" through the bus, brings each tab to the
front through the bus, and on each looks at every control in sight. A control's name is what a
screen reader speaks: the labels it is labelled by, else its own name (a list's own name is the
item it shows, so a list is named by its labels alone). Writes what it found to REPORT and ends
with status 1 when a control in sight has no name, when a holder field is offered, or when the
tab list does not name the tab in front.
"""
import sys
import time

import pyatspi
from gi.repository import GLib

CONTROL_ROLES = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_RADIO_BUTTON,
    pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY,
    pyatspi.ROLE_PASSWORD_TEXT, pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_PAGE_TAB,
    pyatspi.ROLE_PAGE_TAB_LIST, pyatspi.ROLE_MENU, pyatspi.ROLE_MENU_ITEM,
}
# Check boxes among the holder fields: their captions are their names in the code.
HOLDER_CAPTIONS = {"bSndSFON", "bSndSFID"}
WAIT_SECONDS = 90


def wait_for(what, probe):
    """probe() until it gives something, at most WAIT_SECONDS; fails the run after that."""
    deadline = time.monotonic() + WAIT_SECONDS
    while time.monotonic() < deadline:
        try:
            found = probe()
        except Exception:  # the program is still putting itself on the bus
            found = None
        if found:
            return found
        # What the program told the bus meanwhile (states, names) is read before asking again.
        if not GLib.MainContext.default().iteration(False):
            time.sleep(0.1)
    sys.exit("gave up waiting for " + what)


def descendants(node):
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is None:
            continue
        yield child
        # A list's pop-up is offered once it opens.
        if child.getRole() != pyatspi.ROLE_COMBO_BOX:
            yield from descendants(child)


def spoken_name(node):
    labels = []
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            labels += [relation.getTarget(i).name.strip() for i in range(relation.getNTargets())]
    labels = [label for label in labels if label]
    if labels:
        return " ".join(labels)
    return "" if node.getRole() == pyatspi.ROLE_COMBO_BOX else node.name.strip()


def main():
    pid, report_path = int(sys.argv[1]), sys.argv[2]
    desktop = pyatspi.Registry.getDesktop(0)

    def program():
        for app in desktop:
            if app is not None and app.get_process_id() == pid:
                return app
        return None

    def main_window():
        for window in program():
            if window.getRole() == pyatspi.ROLE_FRAME and window.name.startswith("Velcon and Orvane"):
                return window
        return None

    window = wait_for("the main window on the accessibility bus", main_window)
    report = open(report_path, "w")

    def find(role, name):
        for node in descendants(window):
            if node.getRole() == role and node.name == name:
                return node
        return None

    connect = wait_for("Auto-Connect", lambda: find(pyatspi.ROLE_CHECK_BOX,
                                                     "Auto-Connect Device (USB and RS-232)"))
    connect.queryAction().doAction(0)
    wait_for("the connection", lambda: connect.getState().contains(pyatspi.STATE_CHECKED))

    tab_list = wait_for("the tab list", lambda: next(
        (n for n in descendants(window) if n.getRole() == pyatspi.ROLE_PAGE_TAB_LIST), None))
    children = [tab_list.getChildAtIndex(i) for i in range(tab_list.childCount)]
    tab_names = [tab.name for tab in children if tab.getRole() == pyatspi.ROLE_PAGE_TAB]
    failures = []
    reached = {}
    unnamed = []
    pyatspi.Registry.registerEventListener(note_renamed, "object:property-change:accessible-name")
    # "Connect" is in front at start; each other tab is brought to the front through the bus.
    for index in range(len(tab_names)):
        if index > 0:
            renamed.clear()
            tab_list.getChildAtIndex(index).queryAction().doAction(0)
            wait_for("tab " + tab_names[index], lambda: tab_list.getChildAtIndex(index)
                     .getState().contains(pyatspi.STATE_FOCUSED))
            named = wait_for_name(tab_list)
            report.write("tab list with %r in front: named %r\n" % (tab_names[index], named))
            if named != tab_names[index]:
                failures.append("the tab list names %r with %r in front" % (named, tab_names[index]))
        for node in descendants(window):
            if node.getRole() not in CONTROL_ROLES:
                continue
            states = node.getState()
            if not states.contains(pyatspi.STATE_SHOWING):
                continue
            key = node.path if hasattr(node, "path") else repr(node)
            if key in reached:
                continue
            name = spoken_name(node)
            reached[key] = name
            if not name:
                unnamed.append("%s on %r" % (node.getRoleName(), tab_names[index]))

    frame = window.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    holders = []
    for node in descendants(window):
        if node.name in HOLDER_CAPTIONS:
            holders.append(node.name)
        elif node.getRole() == pyatspi.ROLE_TEXT:
            box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            if box.y >= frame.y + frame.height:
                holders.append("a text field at %d, %d below the window" % (box.x, box.y))

    report.write("controls in sight: %d\n" % len(reached))
    report.write("without a name: %d\n" % len(unnamed))
    for what in unnamed:
        report.write("  unnamed: %s\n" % what)
    report.write("holder fields offered: %d\n" % len(holders))
    for what in holders:
        report.write("  offered: %s\n" % what)
    for key, name in sorted(reached.items(), key=lambda item: item[1]):
        report.write("  named: %s\n" % name)
    report.close()
    failures += ["unnamed: " + what for what in unnamed]
    failures += ["offered: " + what for what in holders]
    if len(reached) < 70:
        failures.append("only %d controls reached" % len(reached))
    if failures:
        sys.exit("\n".join(failures))


# The roles of the objects whose name changed, as the program told the bus.
renamed = []


def note_renamed(event):
    renamed.append(event.source.getRole())


def wait_for_name(node):
    """The node's name once the program said that it changed; None when it never said so.

    A screen reader keeps what it was told about an object until the program tells it that
    something changed, so a change nobody announced is a change the person never hears."""
    deadline = time.monotonic() + 10
    context = GLib.MainContext.default()
    while node.getRole() not in renamed and time.monotonic() < deadline:
        if not context.iteration(False):
            time.sleep(0.05)
    return node.name if node.getRole() in renamed else None


if __name__ == "__main__":
    main()
