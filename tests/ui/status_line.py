"""The status line of the window `ruk`, read through AT-SPI as a screen reader reads it.

Finds the application "ruk" and the label under its text area, and waits until the label says
TEXT. Prints what it said last; exits 1 when it did not say TEXT within SECONDS (default 30).

Usage: status_line.py TEXT [SECONDS]
"""

import sys

import pyatspi

from atspi_client import find_application, pump


def find_label():
    application = find_application("ruk")
    if application is None:
        return None
    return pyatspi.findDescendant(
        application, lambda o: o is not None and o.getRoleName() == "label")


def main():
    wanted = sys.argv[1]
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 30
    found = {}
    if not pump(seconds, lambda: found.setdefault("label", find_label()) is not None
                or found.pop("label") is not None):
        print("no status line")
        sys.exit(1)
    label = found["label"]
    said = {"text": None}

    def says():
        label.clearCache()
        said["text"] = label.name
        return said["text"] == wanted

    ok = pump(seconds, says)
    print(said["text"])
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
