#!/usr/bin/python3
"""Reads the Adjust Physical Count window of a running countwell-host through AT-SPI, as a
screen reader does, while xdotool types as a clerk does; screenshots give the colours.

    check_accessibility.py [--blind]      (the host was started with the same flag)

Prints each failure and exits 1 if there was one."""
import subprocess
import sys
import tempfile
import time

import pyatspi
from PIL import Image

BLIND = "--blind" in sys.argv
failures = []


def fail(message):
    failures.append(message)
    print("FAIL:", message, flush=True)


def wait_for(what, predicate, timeout=15.0):
    end = time.time() + timeout
    while time.time() < end:
        try:
            value = predicate()
        except Exception:  # the tree changes under the reader
            value = None
        if value:
            return value
        time.sleep(0.1)
    sys.exit(f"timed out waiting for {what}")


def application():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "countwell-host":
            return app
    return None


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def window(title):
    app = application()
    for w in app or []:
        if w is not None and w.name == title and showing(w):
            return w
    return None


def active_window():
    for w in application() or []:
        if w is not None and w.getState().contains(pyatspi.STATE_ACTIVE):
            return w
    return None


def nodes(node):
    """The node and what it shows, depth first."""
    yield node
    for child in node:
        if child is not None and showing(child):
            yield from nodes(child)


def focused():
    """What has the focus: a table's cells keep their focused state when the table loses it."""

    def search(node, in_focused_table):
        state = node.getState()
        role = node.getRoleName()
        if role == "table cell" and not in_focused_table:
            return None
        has_focus = state.contains(pyatspi.STATE_FOCUSED)
        if role == "table":
            in_focused_table = has_focus
        for child in node:
            if child is not None:
                found = search(child, in_focused_table)
                if found is not None:
                    return found
        return node if has_focus else None

    w = active_window()
    return search(w, True) if w is not None else None


def text_of(node):
    try:
        t = node.queryText()
        return t.getText(0, t.characterCount)
    except NotImplementedError:
        return node.name


def named(title, node, role):
    for n in nodes(node):
        if n.getRoleName() == role and n.name == title:
            return n
    return None


def key(*keys):
    subprocess.run(["xdotool", "key", "--delay", "40", *keys], check=True)
    time.sleep(0.3)


def typed(text):
    subprocess.run(["xdotool", "type", "--delay", "30", text], check=True)
    time.sleep(0.2)


def describe(n):
    return f"{n.getRoleName()} {n.name!r}"


def labelled(n):
    return any(r.getRelationType() == pyatspi.RELATION_LABELLED_BY for r in n.getRelationSet())


# --- what a screen reader reads


def check_names(w):
    """Every control that takes the focus has a name a screen reader can say."""
    for n in nodes(w):
        if not n.getState().contains(pyatspi.STATE_FOCUSABLE):
            continue
        role = n.getRoleName()
        if role in ("table cell", "list item"):
            continue  # their names are the data
        # A combo's name is its text; its caption comes by the labelled-by relation.
        if not n.name.strip() and not (role == "combo box" and labelled(n)):
            fail(f"{w.name}: a focusable {role} has no name")


def check_access_keys(w):
    """No access key (Alt+letter) is used twice in one window."""
    seen = {}
    for n in nodes(w):
        try:
            action = n.queryAction()
        except NotImplementedError:
            continue
        keys = {action.getKeyBinding(i).lower() for i in range(action.nActions)}
        for k in keys:
            if k.startswith("alt+"):
                if k in seen:
                    fail(f"{w.name}: {k} is the access key of {seen[k]} and {describe(n)}")
                seen[k] = describe(n)
    return seen


def control_of(n):
    """The control a focused part belongs to: a cell's table, a combo's text box's combo."""
    parent = n.parent
    if n.getRoleName() == "table cell" or (parent is not None and parent.getRoleName() == "combo box"):
        return parent
    return n


def tab_cycle(w, limit=25):
    """The controls Tab visits from the focus until it comes back, and a screenshot at each."""

    def place(n):
        return (n.getRoleName(), n.name, extents(control_of(n)))

    stops = []
    first = previous = None
    for _ in range(limit):
        # A busy machine moves the focus late: wait for it to leave the last stop.
        f = wait_for(
            f"the focus to move on from {previous[:2] if previous else None}",
            lambda: (lambda g: g if g is not None and place(g) != previous else None)(focused()),
        )
        here = place(f)
        if first is None:
            first = here
        elif here == first:
            return stops
        time.sleep(0.3)  # the ring is painted after the focus moved
        stops.append((f, here[2], screenshot()))
        previous = here
        key("Tab")
    fail(f"{w.name}: Tab never came back to {first[:2]}")
    return stops


# --- what the eye sees


def extents(n):
    e = n.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return (e.x, e.y, e.width, e.height)


def screenshot():
    with tempfile.NamedTemporaryFile(suffix=".png") as f:
        subprocess.run(["import", "-window", "root", f.name], check=True)
        return Image.open(f.name).convert("RGB")


def luminance(rgb):
    def channel(c):
        c /= 255
        return c / 12.92 if c <= 0.03928 else ((c + 0.055) / 1.055) ** 2.4

    r, g, b = (channel(c) for c in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    la, lb = sorted((luminance(a), luminance(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


def check_caption_contrast(w, shot):
    """Each required caption's darkest pixel against the window's background, at least 4.5:1."""
    for caption in ("Location", "Transaction Date", "Product Code", "Manual Count"):
        label = named(caption, w, "label")
        if label is None:
            fail(f"no caption {caption}")
            continue
        x, y, width, height = extents(label)
        crop = shot.crop((x, y, x + width, y + height))
        colours = crop.getcolors(width * height)
        background = max(colours)[1]
        darkest = min((c for _, c in colours), key=luminance)
        ratio = contrast(darkest, background)
        if ratio < 4.5:
            fail(f"caption {caption}: {darkest} on {background} is {ratio:.2f}:1, below 4.5:1")
        if not (darkest[0] > darkest[1] + 60 and darkest[0] > darkest[2] + 60):
            fail(f"caption {caption} is not drawn in red: {darkest}")


def ring_band(box, shot_focused, shot_unfocused):
    """The pixels just outside the control that changed by at least 3:1 with the focus."""
    x, y, width, height = box
    changed = 0
    for px in range(x - 4, x + width + 4):
        for py in (y - 3, y - 2, y + height + 1, y + height + 2):
            a, b = shot_focused.getpixel((px, py)), shot_unfocused.getpixel((px, py))
            if contrast(a, b) >= 3:
                changed += 1
    return changed


def check_focus_rings(w, stops):
    """Every control of the Tab cycle shows a ring that differs 3:1 from its unfocused look."""
    for i, (node, box, shot) in enumerate(stops):
        after = stops[(i + 1) % len(stops)][2]
        if ring_band(box, shot, after) < box[2]:
            fail(f"{w.name}: no visible focus ring on {describe(node)}")


# --- the clerk's steps


def main():
    w = wait_for("the window Adjust Physical Count", lambda: window("Adjust Physical Count"))
    time.sleep(0.5)
    check_names(w)
    check_access_keys(w)
    for field in ("Location", "Transaction Date", "Product Code", "Manual Count"):
        control = next(
            (n for n in nodes(w) if n.name == field and n.getRoleName() != "label"), None
        ) or next((n for n in nodes(w) if n.getRoleName() == "combo box"), None)
        if control is None or "Required" not in control.description:
            fail(f"{field}: its description does not say it is required")
    check_caption_contrast(w, screenshot())

    # An unknown location is said beside the combo, without a message box.
    typed("NOWHERE")
    key("Return")
    problem = wait_for("the location's problem", lambda: named("Unknown location", w, "label"))
    f = focused()
    if f is None or "Unknown location" not in f.description:
        fail(f"the combo's description does not say the location is unknown: {f and f.description!r}")
    if active_window().name != w.name:
        fail(f"an unknown location opened {active_window().name!r}")
    key("ctrl+a")
    typed("MAIN PHARMACY")
    key("Return")
    wait_for("the product code box", lambda: focused().name == "Product Code")
    if showing(problem) and problem.name:
        fail("the unknown location is still said after the name was corrected")

    stops = tab_cycle(w)
    visited = {describe(n) for n, _, _ in stops}
    for button in ("Save", "Ignore", "Exit", "Justifications used before"):
        if f"push button {button!r}" not in visited:
            fail(f"Tab never reaches the button {button}")
    check_focus_rings(w, stops)

    # A code nothing carries: the empty Product Search says so.
    typed("ZZZ999")
    key("Return")
    search = wait_for("Product Search", lambda: window("Product Search"))
    time.sleep(0.5)
    if not any(n.name.startswith("No product found") for n in nodes(search)):
        fail("the empty Product Search does not say that nothing was found")
    f = focused()
    if f is None or "No product found" not in f.description:
        fail(f"the focus in the empty Product Search is not told nothing was found: {f and describe(f)}")
    check_names(search)
    check_access_keys(search)
    # With rows: every button is reached by Tab.
    key("Tab")  # from Close, the search box comes next
    wait_for("the search box", lambda: focused().getRoleName() == "text")
    key("ctrl+a")
    typed("PARA")
    key("Return")
    wait_for("the grid", lambda: focused().getRoleName() in ("table", "table cell"))
    stops = tab_cycle(search)
    visited = {describe(n) for n, _, _ in stops}
    for button in ("Select", "Close"):
        if f"push button {button!r}" not in visited:
            fail(f"Product Search: Tab never reaches the button {button}")
    headers = [n.name for n in nodes(search) if n.getRoleName() == "table column header"]
    for raw in ("OnHand", "ItemClassificationName"):
        if raw in headers:
            fail(f"Product Search: the header {raw} is read as its field name")
    check_focus_rings(search, stops)
    if BLIND:
        # A hidden column is still read by the table's own commands.
        table = next(n for n in nodes(search) if n.getRoleName() == "table").queryTable()
        for c in range(table.nColumns):
            header = table.getColumnHeader(c)
            if header is not None and header.name == "On hand":
                said = [table.getAccessibleAt(r, c).name for r in range(table.nRows)]
                if any(said):
                    fail(f"a blind count's Product Search reads the computer counts {said}")
    key("Escape")
    wait_for("the window again", lambda: active_window().name == w.name)

    # A product: the manual count carries its figures (none in a blind count).
    wait_for("the product code box", lambda: focused().name == "Product Code")
    key("ctrl+a")
    typed("000001")
    key("Return")
    manual = wait_for("the manual count", lambda: focused().name == "Manual Count" and focused())
    description = manual.description
    if BLIND:
        if "count" in description.lower().replace("manual count", ""):
            fail(f"a blind count's manual count says the figures: {description!r}")
        # Nor may flat review read them off the boxes.
        for caption in ("Computer Count", "Last Adjustment Date"):
            box = next(n for n in nodes(w) if n.name == caption and n.getRoleName() != "label")
            if text_of(box):
                fail(f"a blind count's {caption} box reads {text_of(box)!r}")
    else:
        on_hand = text_of(named("Computer Count", w, "text"))
        last = text_of(named("Last Adjustment Date", w, "text")).split(" ")[0]
        wanted = f"Computer count {on_hand}, last counted {last}"
        if not on_hand or wanted not in description:
            fail(f"the manual count's description {description!r} lacks {wanted!r}")

    # The reason lookup: its list and an empty search.
    for _ in range(10):
        if focused().name == "Justifications used before":
            break
        key("Tab")
    key("space")
    reasons = wait_for("the reason lookup", lambda: window("Adjustment Justification / Reason"))
    time.sleep(0.5)
    check_names(reasons)
    check_access_keys(reasons)
    headers = [n.name for n in nodes(reasons) if n.getRoleName() == "table column header"]
    if "PurposeID" in headers or len(set(headers)) != len(headers):
        fail(f"the reason lookup's headers say the same twice or a field name: {headers}")
    wait_for("the reason search box", lambda: focused().getRoleName() == "text")
    key("Down")  # into the list
    stops = tab_cycle(reasons)
    visited = {describe(n) for n, _, _ in stops}
    for button in ("Select", "Cancel"):
        if f"push button {button!r}" not in visited:
            fail(f"reason lookup: Tab never reaches the button {button}")
    check_focus_rings(reasons, stops)
    wait_for("the reason search box", lambda: focused().getRoleName() == "text" or key("Tab"))
    key("ctrl+a")
    typed("ZZZ")
    key("Return")
    time.sleep(0.5)
    if not any(n.name.startswith("Nothing found") for n in nodes(reasons)):
        fail("the empty reason lookup does not say that nothing was found")
    key("Escape")

    # The Exit question with a product entered: Enter (a scanner's) keeps the entry.
    wait_for("the window again", lambda: active_window().name == w.name)
    key("alt+x")
    question = wait_for(
        "the Exit question",
        lambda: active_window() if active_window().getRoleName() == "alert" else None,
    )
    f = focused()
    if f is None or f.name != "No":
        fail(f"the Exit question's default is not No: {f and describe(f)}")
    check_names(question)
    if f is not None:
        box, on_no = extents(f), screenshot()
        key("Tab")
        if ring_band(box, on_no, screenshot()) < box[2]:
            fail("no visible focus ring on the Exit question's No")
        key("shift+Tab")
    key("Return")
    wait_for("the window again", lambda: active_window().name == w.name)
    if window("Adjust Physical Count") is None:
        fail("Enter on the Exit question closed the window")

    if failures:
        print(f"{len(failures)} accessibility failure(s)")
        return 1
    print("accessibility: every check passed" + (" (blind count)" if BLIND else ""))
    return 0


if __name__ == "__main__":
    sys.exit(main())
