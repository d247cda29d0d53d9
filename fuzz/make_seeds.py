#!/usr/bin/env python3
"""Writes the seed corpora (seeds/) and the configuration dictionary
(configuration.dict) from the test fixtures and the example configuration. Run again when they change;
the outputs are kept in the repository. Needs a built plexmenu (build/plexmenu/plexmenu, or $PLEXMENU)
and, for the RIP picture seeds of the examples, plexbar (build/driver/plexbar, or $PLEXBAR)."""
import os
import pathlib
import re
import shutil
import struct
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "scripts"))
from menu_file import menu_file  # noqa: E402
SEEDS = ROOT / "fuzz" / "seeds"
INJECTED_CODES = [2, 3, 4, 5, 101, 103, 203, 13, 256]  # as in invariants.cpp


def menu(header_type, title, options):
    return menu_file(header_type, title, options)


def generation(menu_bytes, config=None, old=False, icon=False, fault=None):
    bits = (1 if config is not None else 0) | (2 if old else 0) | (4 if icon else 0) | (8 if fault else 0)
    index, code = fault or (0, 2)
    config = config or b""
    return bytes([bits, index, INJECTED_CODES.index(code)]) + struct.pack("<H", len(config)) + config + menu_bytes


def write(folder, name, data):
    path = SEEDS / folder / name
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(data)


def main():
    worked = (ROOT / "menu/testdata/WORKED.MNU").read_bytes()
    golden = sorted(p for p in (ROOT / "testdata/golden").iterdir() if p.is_dir())
    small = [
        ("empty-title", menu(0, b"", [])),
        ("keys-and-commands", menu(4, b"Keys", [
            (101, -2, "1AX", 0, b"Files"), (301, 10, "", 0, b"Chat"), (0, 2, "", 0, b"--"),
            (5, 11, "", 0, b"Hidden level"), (6, 2, "", 1, b"Not displayed"), (7, 2, "", 0, b"Same"),
            (8, 2, "", 0, b"Same")])),
        ("odd-type", menu(9, b"Type nine", [(1, 0, "", 0, b"One"), (2, 0, "", 0, b"Two")])),
        ("escapes", menu(3, b"A|b!c\\d<>", [(1, 0, "", 0, b"x|y!z\\"), (2, 0, "", 0, b"\r\nbreak")])),
    ]
    write("menu", "WORKED.MNU", worked)
    for name, data in small:
        write("menu", name + ".MNU", data)
    for case in golden:
        write("menu", case.name + ".MNU", next(case.glob("*.MNU")).read_bytes())

    configs = {
        "worked.cfg": b"; colours of the main menus\r\nNBACKGROUND 1\r\nNFOREGROUND 15\r\nDELIM1 '+'\r\n"
                      b"TWIT_EXPERT\r\nNO_DISGRACE\r\nNO_RIP\r\n",
        "levels.cfg": b"SYSOP_REGULAR\r\nTWIT_REGULAR\r\nNORMAL_EXPERT\r\nNO_TWIT_WELCOME\r\nRIPKEY 'x'\r\n"
                      b"DELIM1,'*'\r\nnotime\r\nRIP_BUTTONSPERLINE 0\r\nRIP_HEADERFONT 99\r\n",
        "rip.cfg": b"N_RIP_INVSHADOW 11\r\nN_RIP_BUTTONCOL abc\r\nRIP_BUTTONSPERLINE 1\r\nRIP_ICONSPERLINE 2\r\n"
                   b"ICONFILE 120 MAIL.ICN ; mail\r\nICONFILE 121 ICONS\\WRITE\r\nICONFILE 99 MAIL\r\nICONFILE ABC\r\nNOPTBACK $1E;dark\r\n",
    }
    for case in golden:
        for cfg in case.glob("*"):
            if cfg.name.lower() == "plexbars.cfg":
                configs[case.name + ".cfg"] = cfg.read_bytes()
    examples = ROOT / "examples/plexbars.cfg"
    if examples.exists():
        configs["examples.cfg"] = examples.read_bytes()
    for name, data in configs.items():
        write("configuration", name, data)

    for case in golden:
        mnu = next(case.glob("*.MNU"))
        cfg = next((c for c in case.glob("*") if c.name.lower() == "plexbars.cfg"), None)
        icon = (case / "MAIL.ICN").exists()
        write("generation", case.name, generation(mnu.read_bytes(), cfg.read_bytes() if cfg else None, icon=icon))
    if "examples.cfg" in configs:
        main_menu = (ROOT / "testdata/golden/main_n/MAIN.MNU").read_bytes()
        write("generation", "examples", generation(main_menu, configs["examples.cfg"], icon=True))
    write("generation", "worked", generation(worked, old=True))
    write("generation", "worked-levels", generation(worked, configs["levels.cfg"], old=True))
    write("generation", "worked-rip-icons", generation(worked, configs["rip.cfg"], icon=True))
    write("generation", "text-only", generation(worked, b"NO_RIP\r\n", old=True))
    write("generation", "rip-only", generation(worked, b"NO_ANSI\r\n", old=True))
    write("generation", "fault-write", generation(worked, configs["worked.cfg"], old=True, fault=(7, 101)))
    for name, data in small:
        write("generation", name, generation(data, configs["levels.cfg"], old=True))
    # Large menus: 60 options over every level, and 255 options all shown at
    # every level, whose text part needs jumps past 99999 and is refused.
    levels = [-2, 0, 1, 2, 3, 4, 5, 6, 7, 8, 10]
    sixty = [(100 + i, levels[i % 11], "A" if i % 7 == 0 else "", 0, b"Option %02d" % i) for i in range(60)]
    write("generation", "sixty-options", generation(menu(0, b"Sixty", sixty), configs["rip.cfg"], icon=True))
    # One button a row: the RIP menus grow past the 1295 a coordinate holds.
    tall = [(1 + i, 10, "", 0, b"Tall %02d" % i) for i in range(70)]
    write("generation", "tall-rip", generation(menu(0, b"Tall", tall), b"RIP_BUTTONSPERLINE 1\r\n"))
    widest = [(1 + i, -2, "", 0, b"Option %03d" % i) for i in range(255)]
    write("generation", "too-large", generation(menu(1, b"X" * 254, widest), old=True))

    picture_seeds(golden)

    keywords = re.findall(r'\{"([A-Z_0-9]+)",', (ROOT / "config/keywords.cpp").read_text())
    extra = ["ICONFILE", ".ICN", "'", ",", ";", "$", " ", "\\x0D\\x0A", "\\x1A", "NO_", "_REGULAR", "_EXPERT",
             "_NOVICE", "_RIP_"]
    lines = ["# Configuration keywords, and the bytes the reader gives a meaning to."]
    lines += ['"%s"' % k for k in keywords + extra]
    (ROOT / "fuzz/configuration.dict").write_text("\n".join(lines) + "\n")


def rip_received(display, letter):
    """The RIPscrip lines a caller of one privilege level (its condition letter) receives: the
    RIP section from the dispatch header's RIP-key jump, the host's level codes taken out."""
    m = re.search(rb'\x17kI.\x20\x0fV(\d{5})', display[:4096])
    start = int(m.group(1)) if m else display.index(b'\x0b!|')
    lines = []
    for line in display[start:].split(b'\r\n'):
        if line.startswith(b'\x0b'):
            line = line[1:]
        keep = True
        while line.startswith(b'\x10Q'):
            if line[2:3] != letter:
                keep = False
                break
            line = line[3:]
        if keep and line and not line.startswith(b'\x0fN'):
            lines.append(line)
    return b'\r\n'.join(lines) + b'\r\n'


def example_displays():
    """The examples' display files, made by plexbar from their menus and configuration."""
    plexbar = os.environ.get("PLEXBAR", str(ROOT / "build" / "driver" / "plexbar"))
    if not os.path.exists(plexbar):
        raise SystemExit(f"{plexbar}: not found; build plexbar first or set PLEXBAR")
    from menu_file import plexmenu
    with tempfile.TemporaryDirectory() as work:
        for f in (ROOT / "examples").iterdir():
            shutil.copy(f, work)
        for json in sorted(pathlib.Path(work).glob("*.json")):
            subprocess.run([plexmenu(), "build", json.name], cwd=work, check=True, capture_output=True)
        displays = {}
        for mnu in sorted(pathlib.Path(work).glob("*.MNU")):
            subprocess.run([plexbar, mnu.stem], cwd=work, check=True, capture_output=True)
            displays[mnu.stem] = (pathlib.Path(work) / (mnu.stem + ".BBS")).read_bytes()
        return displays


def picture_seeds(golden):
    """What RIP callers of the goldens and the examples receive (SYSOP, NORMAL and TWIT), the
    streams the original terminal drew for the picture tests, and a lone CR outside a command."""
    displays = {case.name: (case / "expected.BBS").read_bytes() for case in golden}
    displays.update({"example-" + name.lower(): data for name, data in example_displays().items()})
    for name, display in sorted(displays.items()):
        if b'\x0b!|' not in display:
            continue
        seen = set()
        for letter in b"SNT":
            stream = rip_received(display, bytes([letter]))
            if stream not in seen:
                seen.add(stream)
                write("picture", "%s-%s.rip" % (name, chr(letter)), stream)
    for rip in sorted((ROOT / "picture/testdata").glob("*.rip")):
        write("picture", "original-" + rip.name, rip.read_bytes())
    write("picture", "lone-cr.rip", b"!\r!|#|#|#")


main()
