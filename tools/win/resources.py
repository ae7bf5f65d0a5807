#!/usr/bin/python3
"""What Windows shows of varnel.exe and of its setup, read from their resources
(with pefile, which knows nothing of how they were made):

  resources.py VARNEL_EXE SETUP_EXE VERSION_NSH

VERSION_NSH is the build's version.nsh, where CMake wrote the project's version
and publisher. Prints what it found; exits 1 naming each thing that is missing.
"""
import re
import sys

import pefile

RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24
WINDOWS_10 = "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"


def defines(path):
    text = open(path, encoding="utf-8").read()
    return dict(re.findall(r'^!define (\w+) "(.*)"$', text, re.M))


def resources(pe, kind):
    """The data of every resource of a kind."""
    found = []
    root = getattr(pe, "DIRECTORY_ENTRY_RESOURCE", None)
    for entry in root.entries if root else []:
        if entry.id != kind:
            continue
        for name in entry.directory.entries:
            for language in name.directory.entries:
                data = language.data.struct
                found.append(pe.get_data(data.OffsetToData, data.Size))
    return found


def version_strings(pe):
    strings = {}
    for info in getattr(pe, "FileInfo", []):
        for block in info:
            for table in getattr(block, "StringTable", []):
                strings.update({k.decode(): v.decode() for k, v in table.entries.items()})
    return strings


def fixed_version(pe):
    fixed = pe.VS_FIXEDFILEINFO[0]
    return "%d.%d.%d.%d" % (fixed.FileVersionMS >> 16, fixed.FileVersionMS & 0xFFFF,
                            fixed.FileVersionLS >> 16, fixed.FileVersionLS & 0xFFFF)


def icon_sizes(pe):
    """The sizes the first icon group names (0 stands for 256)."""
    groups = resources(pe, RT_GROUP_ICON)
    if not groups:
        return []
    group = groups[0]
    count = int.from_bytes(group[4:6], "little")
    return [(group[6 + 14 * i] or 256) for i in range(count)]


def main(exe, setup, nsh):
    project = defines(nsh)
    problems = []

    def expect(what, condition):
        print(("ok: " if condition else "MISSING: ") + what)
        if not condition:
            problems.append(what)

    pe = pefile.PE(exe)
    strings = version_strings(pe)
    for key, value in [("ProductName", "Varnel"), ("ProductVersion", project["VERSION"]),
                       ("FileVersion", project["VERSION"]), ("CompanyName", project["PUBLISHER"]),
                       ("FileDescription", project["DESCRIPTION"]), ("OriginalFilename", "varnel.exe")]:
        expect(f"varnel.exe: {key} {value!r} (found {strings.get(key)!r})", strings.get(key) == value)
    expect(f"varnel.exe: file version {project['VERSION4']}", fixed_version(pe) == project["VERSION4"])
    manifest = b"".join(resources(pe, RT_MANIFEST)).decode("utf-8", "replace")
    for what, needle in [("Windows 10 and 11 supported", WINDOWS_10),
                         ("per-monitor DPI v2", ">PerMonitorV2<"), ("long paths", "longPathAware"),
                         ("the UTF-8 code page", ">UTF-8</activeCodePage>"),
                         ("runs as the user", 'level="asInvoker"')]:
        expect(f"varnel.exe's manifest: {what}", needle in manifest)
    sizes = icon_sizes(pe)
    expect(f"varnel.exe: an icon of 16 to 256 pixels (found {sizes})", {16, 32, 48, 256} <= set(sizes))

    pe = pefile.PE(setup)
    strings = version_strings(pe)
    for key, value in [("ProductName", "Varnel"), ("ProductVersion", project["VERSION"]),
                       ("CompanyName", project["PUBLISHER"]),
                       ("FileDescription", f"Varnel {project['VERSION']} Setup")]:
        expect(f"setup: {key} {value!r} (found {strings.get(key)!r})", strings.get(key) == value)
    expect(f"setup: file version {project['VERSION4']}", fixed_version(pe) == project["VERSION4"])
    manifest = b"".join(resources(pe, RT_MANIFEST)).decode("utf-8", "replace")
    expect("setup's manifest: DPI-aware", "<dpiAware" in manifest and "true" in manifest)
    expect("setup's manifest: Windows 10 and 11 supported", WINDOWS_10 in manifest)
    sizes = icon_sizes(pe)
    expect(f"setup: Varnel's icon (found {sizes})", 256 in sizes or 48 in sizes)
    return 1 if problems else 0


if __name__ == "__main__":
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    sys.exit(main(*sys.argv[1:]))
