#!/usr/bin/env python3
"""Checks the #include lines of the product code against the layers.

Each product folder belongs to one library; a file may include headers of its
own library and of the libraries its library reaches through the arrows
below, and nothing else of ours. Qt headers are included only in platform/
(and, until they go, the files of QT_ALLOWED); the rooms that work without
windows include no header of the widget half of the platform nor of Qt's
widget modules. With --links, the link graph CMake built is checked against
the arrows too, so that a library cannot gain an arrow in CMakeLists.txt
alone.

Tests, tools, benchmarks and fuzz targets are not product code: they may
include what they link.

Exit status 1 and one line per fault when anything breaks a rule.
"""

import argparse
import os
import re
import sys

# Library -> the libraries it builds on directly (the layer picture of
# docs/architecture.md).
ARROWS = {
    "platform_core": [],
    "platform_graphics": ["platform_core"],
    "platform_guibase": ["platform_graphics"],
    "platform_gui": ["platform_guibase"],
    "platform_shell": ["platform_gui"],
    "platform_net": ["platform_gui"],
    "imaging_base": ["platform_graphics"],
    "formats": ["imaging_base"],
    "formats_metafile": ["formats", "platform_guibase"],
    "formats_nometafile": ["formats"],
    "imaging_io": ["imaging_base", "formats"],
    "imaging_processing": ["imaging_base", "formats", "platform_guibase"],
    "imaging_views": ["imaging_io", "imaging_processing", "platform_gui"],
    "widgets": ["platform_gui", "imaging_base"],
    "imaging_dialogs": ["imaging_views", "widgets"],
    "shellctl": ["platform_shell", "widgets"],
    "appcore": ["platform_gui"],
    "ftp": ["platform_net", "widgets"],
    "mail": ["platform_net", "widgets", "appcore"],
    "zip": ["platform_gui", "platform_shell", "widgets"],
    "zipengine": [],
    "browser_thumbs": ["appcore", "imaging_io"],
    "browser_gallery": ["appcore", "imaging_views"],
    "browser_app": ["appcore", "browser_thumbs", "browser_gallery", "imaging_views", "shellctl", "widgets",
                    "zip", "ftp", "mail"],
    "viewer_app": ["imaging_dialogs", "appcore", "platform_gui", "zip", "ftp", "mail"],
    "lumora": ["browser_app", "formats", "platform_gui"],
    "viewer": ["viewer_app"],
}

# Folder (relative to the source root) -> library. The longest matching
# folder wins; files directly in a folder, not in its subfolders, unless the
# subfolder is listed too.
FOLDERS = {
    "platform/core": "platform_core",
    "platform/graphics": "platform_graphics",
    "platform/gui/drawing": "platform_guibase",
    "platform/gui/metafile": "platform_guibase",
    "platform/gui/clipboard": "platform_guibase",
    "platform/gui/window": "platform_gui",
    "platform/gui/controls": "platform_gui",
    "platform/gui/dialogs": "platform_gui",
    "platform/gui/system": "platform_gui",
    "platform/shell": "platform_shell",
    "platform/net": "platform_net",
    "imaging/base": "imaging_base",
    "formats": "formats",
    "formats/gifpicture": "formats",
    "formats/metafile": "formats_metafile",
    "formats/nometafile": "formats_nometafile",
    "imaging/io": "imaging_io",
    "imaging/processing": "imaging_processing",
    "imaging/views": "imaging_views",
    "imaging/dialogs": "imaging_dialogs",
    "widgets": "widgets",
    "shellctl": "shellctl",
    "appcore": "appcore",
    "ftp": "ftp",
    "mail": "mail",
    "zip": "zip",
    "zip/engine": "zipengine",
    "browser/thumbs": "browser_thumbs",
    "browser/gallery": "browser_gallery",
    "browser": "browser_app",
    "viewer": "viewer_app",
    "apps/lumora": "lumora",
    "apps/viewer": "viewer",
}

# Headers one library shares with another that links nothing of it: the zip
# engine module and the component agree on the records of this header.
SHARED_HEADERS = {
    "zipengine": ["zip/zipengineabi.h"],
}

# The rooms that build without widgets.
WINDOWLESS = ["platform_core", "platform_graphics", "platform_guibase", "imaging_base", "formats", "formats_metafile",
              "formats_nometafile", "imaging_io",
              "imaging_processing"]

# Product files that still include Qt headers outside platform/; each goes
# when the platform offers what it takes from Qt.
QT_ALLOWED = []

# Qt modules with widgets; their headers are off limits to the windowless rooms.
QT_WIDGET_MODULES = ["QtWidgets", "QtPrintSupport"]

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def closure(library):
    seen, pending = set(), [library]
    while pending:
        lib = pending.pop()
        if lib in seen:
            continue
        seen.add(lib)
        pending.extend(ARROWS.get(lib, []))
    return seen


def library_of(path):
    """The library a file (relative path) belongs to, or None for non-product files."""
    parts = path.split("/")
    if "tests" in parts:
        return None
    folder = "/".join(parts[:-1])
    return FOLDERS.get(folder)


def library_of_header(header):
    """The library an include of ours names, by its folder."""
    folder = "/".join(header.split("/")[:-1])
    while folder:
        if folder in FOLDERS:
            return FOLDERS[folder]
        folder = "/".join(folder.split("/")[:-1])
    return None


def qt_module_of(name, qt_include_dir):
    """The Qt module a <Q...> header comes from, looked up in Qt's include folder."""
    top = name.split("/")[0]
    if top.startswith("Qt") and "/" in name:
        return top
    for module in sorted(os.listdir(qt_include_dir)) if qt_include_dir else []:
        if os.path.exists(os.path.join(qt_include_dir, module, name)):
            return module
    return None


def is_qt(name):
    return re.match(r"Q[A-Za-z]", name) is not None or name.startswith("Qt")


def stale_allowances(root):
    """Entries of QT_ALLOWED whose file includes no Qt header any more."""
    stale = []
    for path in QT_ALLOWED:
        full = os.path.join(root, path)
        includes = []
        if os.path.exists(full):
            with open(full, encoding="utf-8", errors="replace") as f:
                includes = [m.group(2) for m in map(INCLUDE.match, f) if m and m.group(1) == "<"]
        if not any(is_qt(name) for name in includes):
            stale.append(path)
    return stale


def check_file(root, path, qt_include_dir, faults):
    library = library_of(path)
    if library is None:
        return
    allowed = closure(library)
    shared = SHARED_HEADERS.get(library, [])
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            kind, name = m.groups()
            where = f"{path}:{number}"
            if kind == "<":
                if not is_qt(name):
                    continue
                if not path.startswith("platform/") and path not in QT_ALLOWED:
                    faults.append(f"{where}: <{name}>: Qt outside platform/")
                if library in WINDOWLESS and qt_module_of(name, qt_include_dir) in QT_WIDGET_MODULES:
                    faults.append(f"{where}: <{name}>: a widget header in {library}, which builds without widgets")
                continue
            target = library_of_header(name)
            if target is None or name in shared or target in allowed:
                continue
            faults.append(f"{where}: \"{name}\": {library} does not build on {target}")


def check_links(links_file, faults):
    """Each line "target dep dep ...": the direct links CMake holds for a library of ours."""
    with open(links_file, encoding="utf-8") as f:
        for line in f:
            words = line.split()
            if not words or words[0] not in ARROWS:
                continue
            allowed = closure(words[0])
            for dep in words[1:]:
                if dep in ARROWS and dep not in allowed:
                    faults.append(f"CMake: {words[0]} links {dep}, which the layers do not let it build on")


def product_files(root):
    for folder in sorted(set(FOLDERS)):
        full = os.path.join(root, folder)
        if not os.path.isdir(full):
            continue
        for name in sorted(os.listdir(full)):
            if name.endswith((".cpp", ".h")):
                yield f"{folder}/{name}"


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", required=True, help="the source tree")
    parser.add_argument("--qt-include-dir", default="", help="Qt's include folder (QtCore, QtWidgets, ...)")
    parser.add_argument("--links", help="the link graph CMake wrote")
    args = parser.parse_args(argv)
    faults = []
    for path in product_files(args.root):
        check_file(args.root, path, args.qt_include_dir, faults)
    if args.links:
        check_links(args.links, faults)
    for fault in faults:
        print(fault)
    for path in stale_allowances(args.root):
        print(f"note: {path} includes no Qt header any more; take it off QT_ALLOWED")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
