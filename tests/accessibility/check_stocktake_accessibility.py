#!/usr/bin/python3
"""Reads the Stock-Take window of a running countwell-host (started with --stocktake)
through AT-SPI, as a screen reader does, while xdotool types as a clerk does.

Prints each failure and exits 1 if there was one."""
import sys
import time

import check_accessibility as a


def page(w, what):
    a.check_names(w)
    a.check_access_keys(w)
    stops = a.tab_cycle(w)
    a.check_focus_rings(w, stops)
    return {a.describe(n) for n, _, _ in stops}


def main():
    w = a.wait_for("the window Stock-Take", lambda: a.window("Stock-Take"))
    time.sleep(0.5)
    visited = page(w, "the list")
    for button in ("New Stock-Take...", "Refresh", "Exit"):
        if f"push button {button!r}" not in visited:
            a.fail(f"the list: Tab never reaches the button {button}")

    a.key("alt+n")
    new = a.wait_for("New Stock-Take", lambda: a.window("New Stock-Take"))
    time.sleep(0.5)
    a.check_names(new)
    a.check_access_keys(new)
    a.key("Return")
    a.wait_for("the scan box", lambda: a.focused().name == "Scan or code")
    time.sleep(0.5)
    visited = page(w, "counting")
    for button in ("Post", "Print Sheet", "Import Sheet...", "Back to List", "Exit"):
        if f"push button {button!r}" not in visited:
            a.fail(f"counting: Tab never reaches the button {button}")

    # A line found: the count box carries the figures a sighted clerk reads off the grid.
    a.wait_for("the scan box", lambda: a.focused().name == "Scan or code" or a.key("Tab"))
    a.typed("000199")
    a.key("Return")
    count = a.wait_for("the count box", lambda: a.focused().name == "Count" and a.focused())
    if "Computer count" not in count.description:
        a.fail(f"the count box's description does not say the computer count: {count.description!r}")
    a.typed("1400")
    a.key("Return")
    a.wait_for("the scan box", lambda: a.focused().name == "Scan or code")
    summary = a.named("Summary", w, "label")
    if summary is None or "Counted 1 of" not in summary.description:
        a.fail(f"the summary is not said: {summary and summary.description!r}")

    if a.failures:
        print(f"{len(a.failures)} accessibility failure(s)")
        return 1
    print("accessibility: every check passed (stock-take)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
