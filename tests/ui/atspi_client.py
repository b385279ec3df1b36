"""A screen reader's reading of the window `ruk`, through AT-SPI as Orca reads it.

Finds the application "ruk" and its text area (role "text", name "Report"), reads the report's
first line, presses F8 and follows the caret to game 2's deal line (and hears its tip), then types
a letter and hears it inserted. Prints what it read, one line each; exits 1 at the first thing
it does not get, within bounded waits.

Usage: atspi_client.py WINDOW_ID REPORT
WINDOW_ID is the X window of ruk (for xdotool), REPORT the report that ruk shows.
"""

import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib


def pump(seconds, until):
    """Runs the event loop until `until()` holds or `seconds` have passed; returns `until()`."""
    context = GLib.MainContext.default()
    deadline = time.monotonic() + seconds
    while True:
        while context.iteration(False):
            pass
        if until():
            return True
        if time.monotonic() >= deadline:
            return False
        time.sleep(0.02)


def fail(what):
    print("FAILED: " + what)
    sys.exit(1)


def find_application(name):
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        application = desktop.getChildAtIndex(index)
        if application is not None and application.name == name:
            return application
    return None


def keys(window, *names):
    subprocess.run(["xdotool", "windowactivate", "--sync", window], check=False,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    subprocess.run(["xdotool", "key", "--clearmodifiers", "--delay", "50", *names], check=True)


def line_at(text, offset):
    line, start, _ = text.getTextAtOffset(offset, pyatspi.TEXT_BOUNDARY_LINE_START)
    return line.rstrip("\r\n"), start


def main():
    window, report_path = sys.argv[1], sys.argv[2]
    with open(report_path, encoding="utf-8", newline="") as report:
        lines = report.read().split("\r\n")

    heard = []

    def listen(event):
        if event.type.startswith("object:text-changed:insert"):
            heard.append(("inserted", event.any_data, event.detail1))
        elif event.type == "object:text-caret-moved":
            heard.append(("caret", event.detail1))
        elif event.type.startswith("object:state-changed:showing") and event.detail1 == 1:
            heard.append(("shown", event.source.getRoleName(), event.source.name))

    pyatspi.Registry.registerEventListener(
        listen, "object:text-changed:insert", "object:text-caret-moved",
        "object:state-changed:showing")

    found = {}
    if not pump(30, lambda: found.setdefault("app", find_application("ruk")) is not None
                or found.pop("app") is not None):
        fail("no application ruk on the accessibility bus")
    application = found["app"]

    def text_area():
        return pyatspi.findDescendant(
            application, lambda o: o is not None and o.getRoleName() == "text"
            and o.name == "Report")

    if not pump(30, lambda: found.setdefault("text", text_area()) is not None
                or found.pop("text") is not None):
        fail("no text area named Report")
    area = found["text"]
    text = area.queryText()
    print("text area: role %s, name %s" % (area.getRoleName(), area.name))

    # The report's first line, the first game's deal line.
    if not pump(30, lambda: text.characterCount > 0):
        fail("the text area holds no text")
    first, _ = line_at(text, 0)
    print("first line: " + first)
    if first != lines[0]:
        fail("the first line is not the report's: %r" % lines[0])

    # F8: the caret to game 2's deal line, told by the caret's event, and F8's tip.
    game2 = next(i for i in range(1, len(lines)) if "   " in lines[i])
    keys(window, "F8")
    if not pump(30, lambda: any(h[0] == "caret" and h[1] > 0 for h in heard)):
        fail("no caret moved after F8")
    caret = [h for h in heard if h[0] == "caret"][-1][1]
    at_caret, start = line_at(text, caret)
    print("caret at %d: %s" % (caret, at_caret))
    print("described as: " + area.description)
    if at_caret != lines[game2] or start != caret:
        fail("the caret is not at the start of game 2's deal line: %r" % lines[game2])
    if not pump(30, lambda: any(h[0] == "shown" and h[2] for h in heard)):
        fail("no tip told")
    tip = [h for h in heard if h[0] == "shown" and h[2]][-1]
    print("tip (%s): %s" % (tip[1], tip[2]))
    if not tip[2].startswith("Game 2: "):
        fail("the tip does not name game 2")

    # A typed letter, heard where the caret is.
    keys(window, "W")
    if not pump(30, lambda: any(h[0] == "inserted" for h in heard)):
        fail("no typed letter heard")
    inserted = [h for h in heard if h[0] == "inserted"][-1]
    print("typed: %s at %d" % (inserted[1], inserted[2]))
    if inserted[1] != "W" or inserted[2] != caret:
        fail("the letter heard is not the W typed at the caret")
    typed_line, _ = line_at(text, caret)
    print("line now: " + typed_line)
    if typed_line != "W" + lines[game2]:
        fail("the line does not hold the letter")


if __name__ == "__main__":
    main()
