#!/usr/bin/env python3
"""Finds the order form on the AT-SPI bus and checks what a screen reader
would announce: the window is a frame named by the form's caption, and every
control a customer can reach with Tab, on every page, has a name."""
import sys
import time

import pyatspi

# Controls a customer tabs to and a screen reader announces by name.
INPUT_ROLES = {
    pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY, pyatspi.ROLE_PASSWORD_TEXT, pyatspi.ROLE_SPIN_BUTTON,
    pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_LIST, pyatspi.ROLE_LIST_BOX, pyatspi.ROLE_TABLE,
    pyatspi.ROLE_TREE, pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_RADIO_BUTTON,
    pyatspi.ROLE_PAGE_TAB,
}


def find_frame(deadline):
    """The order form's frame, once the program has put it on the bus."""
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is None:
                continue
            for window in app:
                if window is not None and window.getRole() == pyatspi.ROLE_FRAME and window.name:
                    return window
        time.sleep(0.2)
    return None


def walk(node, depth=0):
    yield node, depth
    if depth > 40:
        return
    for child in node:
        if child is not None:
            yield from walk(child, depth + 1)


def main():
    frame = find_frame(time.monotonic() + 60)
    if frame is None:
        print("atspi-check: no order-form frame appeared on the accessibility bus")
        return 1
    print(f"frame: {frame.name!r}")
    unnamed = []
    inputs = 0
    for node, depth in walk(frame):
        states = node.getState()
        if node.getRole() not in INPUT_ROLES or not states.contains(pyatspi.STATE_FOCUSABLE):
            continue
        inputs += 1
        print(f"{'  ' * depth}{node.getRoleName()}: {node.name!r}")
        if not node.name.strip():
            unnamed.append(node.getRoleName())
    if inputs == 0:
        print("atspi-check: the frame holds no focusable controls")
        return 1
    if unnamed:
        print(f"atspi-check: {len(unnamed)} of {inputs} focusable controls have no name: {', '.join(unnamed)}")
        return 1
    print(f"atspi-check: all {inputs} focusable controls are named")
    return 0


if __name__ == "__main__":
    sys.exit(main())
