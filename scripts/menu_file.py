"""Compiled menu files for the generator scripts, written by plexmenu (the
project's one writer of the format) from a description."""
import json
import os
import pathlib
import subprocess
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent


def plexmenu():
    """The built plexmenu: $PLEXMENU, or the one in build/."""
    program = os.environ.get("PLEXMENU", str(ROOT / "build" / "plexmenu" / "plexmenu"))
    if not os.access(program, os.X_OK):
        raise SystemExit(f"{program}: not found; build plexmenu first or set PLEXMENU")
    return program


def menu_file(header_type, title, options):
    """The .MNU bytes. Texts are code page 437 bytes or str; each option is
    (command, level, keys, hidden, text), level a name or a number, keys
    letters such as "1A"."""
    def text(t):
        return t.decode("cp437") if isinstance(t, bytes) else t

    description = {
        "type": header_type,
        "title": text(title),
        "options": [{"command": c, "level": level, "keys": keys, "hidden": bool(hidden), "text": text(t)}
                    for c, level, keys, hidden, t in options],
    }
    with tempfile.TemporaryDirectory() as tmp:
        source = pathlib.Path(tmp) / "menu.json"
        target = pathlib.Path(tmp) / "MENU.MNU"
        source.write_text(json.dumps(description), encoding="utf-8")
        subprocess.run([plexmenu(), "build", str(source), "-o", str(target)], check=True)
        return target.read_bytes()
