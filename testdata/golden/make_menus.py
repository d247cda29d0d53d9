#!/usr/bin/env python3
"""Writes the compiled menus of the golden cases (run once; the .MNU files are kept).
Needs a built plexmenu (build/plexmenu/plexmenu, or $PLEXMENU)."""
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent.parent / "scripts"))
from menu_file import menu_file as menu  # noqa: E402


CASES = {
    "main_n/MAIN.MNU": menu(0, "Main Menu", [
        (1, "TWIT", "", False, "Read messages"),
        (101, "DISGRACE", "", False, "Files area"),
        (2, "NORMAL", "", False, "Bulletins"),
        (3, "NORMAL", "", False, "Doors & games"),
        (0, "NORMAL", "", False, "--- separator ---"),
        (301, "LIMITED", "A", False, "Sysop chat"),
        (4, "WORTHY", "", True, "Hidden command"),
        (5, "CLERK", "12", False, "User editor"),
        (6, "SYSOP", "", False, "Shell to DOS"),
        (7, "HIDDEN", "", False, "Never shown"),
        (8, "TWIT", "", False, "Goodbye"),
    ]),
    "message_m/MSG.MNU": menu(1, "Message Menu", [
        (120, "LIMITED", "", False, "Read mail"),
        (121, "LIMITED", "", False, "Enter a message"),
        (122, "NORMAL", "", False, "Scan areas"),
        (101, "NORMAL", "", False, "Files instead"),
        (123, "EXTRA", "B", False, "Kill messages"),
        (124, "TWIT", "", False, "Quit to main"),
    ]),
    "file_f/FILES.MNU": menu(2, "File Areas", [
        (200, "DISGRACE", "", False, "List files"),
        (201, "LIMITED", "", False, "Download"),
        (202, "NORMAL", "", False, "Upload"),
        (203, "NORMAL", "", False, "New files scan"),
        (204, "WORTHY", "", False, "Search by name"),
        (205, "SYSOP", "", False, "Move a file"),
        (206, "TWIT", "", False, "Back"),
    ]),
    "chat_c/CHAT.MNU": menu(3, "Chat", [
        (301, "NORMAL", "", False, "Page the sysop"),
        (302, "NORMAL", "", False, "Who is on"),
        (303, "PRIVIL", "C", False, "Conference"),
        (304, "TWIT", "", False, "Back"),
    ]),
    "settings_ch/CHANGE.MNU": menu(4, "Change your settings", [
        (401, "TWIT", "", False, "Help level"),
        (402, "TWIT", "", False, "Screen length"),
        (403, "LIMITED", "", False, "Password"),
        (404, "NORMAL", "", False, "Terminal: RIP|ANSI"),
        (405, "TWIT", "", False, "Back"),
    ]),
}
CASES["text_only/MAIN.MNU"] = CASES["main_n/MAIN.MNU"]

if __name__ == "__main__":
    import os
    for name, data in CASES.items():
        os.makedirs(os.path.dirname(name), exist_ok=True)
        with open(name, "wb") as f:
            f.write(data)
