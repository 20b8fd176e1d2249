#!/usr/bin/python3
"""Reads the Stock-Take window of a running countwell-host (started with --stocktake)
through AT-SPI, as a screen reader does, while xdotool types as a clerk does.

Prints each failure and exits 1 if there was one."""
import os
import sys
import tempfile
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

    # A counted sheet's preview: every control named, its keys once, the line in hand said.
    with tempfile.NamedTemporaryFile("w", suffix=".csv", delete=False) as sheet:
        sheet.write("code,count,expiry,justification\n000201,1159,,\nNOSUCH,1,,\n")
    a.key("alt+i")
    a.wait_for("the file dialog", lambda: a.window("Import a Counted Sheet"))
    time.sleep(0.5)
    a.typed(sheet.name)
    a.key("Return")
    preview = a.wait_for("Import Counted Sheet", lambda: a.window("Import Counted Sheet"))
    time.sleep(0.5)
    page(preview, "the import's preview")
    line = a.named("Line", preview, "label")
    if line is None or not line.description.startswith("Line 2, 000201"):
        a.fail(f"the preview's line in hand is not said: {line and line.description!r}")
    a.key("Escape")
    a.wait_for("the preview to close", lambda: a.window("Import Counted Sheet") is None)
    os.unlink(sheet.name)

    # The posting step says what it will do before anything is posted.
    a.wait_for("the window to be active", lambda: a.active_window() is not None)
    a.key("alt+p")
    post = a.wait_for("Post Stock-Take", lambda: a.window("Post Stock-Take"))
    time.sleep(0.5)
    page(post, "the posting")
    said = a.named("Summary", post, "label")
    if said is None or "1 counted line(s) to post" not in said.description:
        a.fail(f"the posting's summary is not said: {said and said.description!r}")
    outcome = a.named("What the posting does", post, "label")
    if outcome is None or "keep their stock as it is" not in outcome.description:
        a.fail(f"what the posting does is not said: {outcome and outcome.description!r}")
    a.key("Escape")
    a.wait_for("the posting dialog to close", lambda: a.window("Post Stock-Take") is None)

    if a.failures:
        print(f"{len(a.failures)} accessibility failure(s)")
        return 1
    print("accessibility: every check passed (stock-take)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
