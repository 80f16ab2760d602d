#!/usr/bin/env python3
"""Each folder of src/ includes only its own layer and the layers below it.

The link checks prove that no call climbs; this proves the same of headers,
which a header-only use (a constant, an inline function) would slip past.
"""
import pathlib
import re
import sys

BASE = {"platform", "display", "input", "store"}
UI = BASE | {"ui"}
WINDOWS = UI | {"windows"}
DIALOGS = WINDOWS | {"dialogs"}
FORMATS = {"platform", "store", "formats"}
KERNELS = FORMATS | {"kernels"}
COMMANDS = DIALOGS | KERNELS | {"commands"}
# What each folder of src/ may include, by the first component of the path.
ALLOWED = {
    "platform": {"platform"},
    "display": BASE, "input": BASE, "store": BASE,
    "ui": UI, "windows": WINDOWS, "dialogs": DIALOGS,
    "formats": FORMATS, "kernels": KERNELS,
    "commands": COMMANDS, "app": COMMANDS | {"app"},
}
# Declarations that a lower layer makes and a higher one implements, chosen
# at link time: the program's meter implements the codecs' progress.
IMPLEMENTS = {"dialogs": {"formats/progress.h"}}
INCLUDE = re.compile(r'^\s*#\s*include\s+"(([^"/]+)/[^"]*)"', re.M)


def main():
    src = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "src")
    faults = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        folder = path.relative_to(src).parts[0]
        allowed = ALLOWED.get(folder)
        if allowed is None:
            faults.append(f"{path}: folder {folder}/ belongs to no layer")
            continue
        for header, included in INCLUDE.findall(path.read_text()):
            if included not in allowed and header not in IMPLEMENTS.get(folder, ()):
                faults.append(f"{path}: includes {header}, which is above {folder}/")
    for fault in faults:
        print(fault)
    print(f"{len(faults)} include(s) out of their layer" if faults else "every include within its layer")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
