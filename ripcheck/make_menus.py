#!/usr/bin/env python3
"""make_menus.py --plexmenu BIN --plexbar BIN DIR: writes into DIR one folder per
generated menu (gen-00 ...), each with its compiled menu, plexbars.cfg and the display
file plexbar makes of them, for ripcheck to draw. Together they draw every one of the
eleven RIP fonts as labels and as titles, every size from 1 to 10, letters of code
page 437's upper half (bytes 128-254, a hot key among them), bevel bands in black, a
corner colour of 0 and a header whose buttons' corners come swapped."""
import argparse
import json
import os
import subprocess
import sys

TYPES = ['N', 'M', 'F', 'C', 'CH']
# The colour groups' prefixes by menu type.
PREFIX = {'N': 'N', 'M': 'M', 'F': 'F', 'C': 'C', 'CH': 'CH'}

# Option texts; the first letter is the hot key. Code page 437's upper half
# as Unicode (plexmenu writes them back as its bytes).
TEXTS = ['Read messages', 'Übersicht Dateien', 'Ärende ±5 «neu»', '⌡ Integral ÷ ≈ √',
         'Café crème ½ ¼', 'Goodbye ¥ £', 'Ñandú ¿sí?', 'Σ Summe ∞ µ', 'Éditer ßeta Ω',
         'Files area', 'Chat ░▒▓ █', 'Ç ü é â ä à']


def case(n):
    """The menu (as plexmenu's JSON) and plexbars.cfg of case n."""
    kind = TYPES[n % len(TYPES)]
    options = []
    for k in range(6):
        text = TEXTS[(n + 5 * k) % len(TEXTS)]
        options.append({'command': 120 + k if k < 5 else 301, 'level': 'TWIT', 'keys': '',
                        'hidden': False, 'text': text})
    menu = {'type': kind, 'title': f'GENERATED {n:02d} ÄÖÜ', 'options': options}
    g = PREFIX[kind]
    cfg = [
        f'RIP_BUTTONFONT {n % 11}',
        f'RIP_BUTTFONTSIZE {n % 10 + 1}',
        f'RIP_HEADERFONT {(n + 4) % 11}',
        f'RIP_HEADFONTSIZE {(3 * n + 5) % 10 + 1}',
        f'RIP_BUTTONSPERLINE {2 + n % 3}',
    ]
    # Black bevel bands, on the option buttons and the header's (the
    # header's colours are given as their complements, 15 - n).
    if n % 3 == 0:
        cfg += [f'{g}_RIP_BUTTONSHADOW 0', f'{g}_RIP_INVSHADOW 15', f'{g}_RIP_BACKGROUND 8']
    if n % 3 == 1:
        cfg += [f'{g}_RIP_BUTTONINVSHADOW 0', f'{g}_RIP_MENUINVSHADOW 0', f'{g}_RIP_MENUFORE 8']
    # A corner colour of 0: the header's frame and titles take theirs from it.
    if n % 4 == 2:
        cfg += [f'{g}_RIP_NORMALSHADOW 15', f'{g}_RIP_BACKGROUND 12']
    return menu, '\n'.join(cfg) + '\n'


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--plexmenu', required=True)
    parser.add_argument('--plexbar', required=True)
    parser.add_argument('--count', type=int, default=11)
    parser.add_argument('dir')
    args = parser.parse_args()
    plexmenu, plexbar = os.path.abspath(args.plexmenu), os.path.abspath(args.plexbar)
    for n in range(args.count):
        folder = os.path.join(args.dir, f'gen-{n:02d}')
        os.makedirs(folder, exist_ok=True)
        menu, cfg = case(n)
        with open(os.path.join(folder, 'GEN.json'), 'w', encoding='utf-8') as f:
            json.dump(menu, f, ensure_ascii=False, indent=1)
        with open(os.path.join(folder, 'plexbars.cfg'), 'w', encoding='latin-1') as f:
            f.write(cfg)
        for command in ([plexmenu, 'build', 'GEN.json'], [plexbar, 'GEN']):
            # their warnings (a menu made not to fit at every level) are expected
            run = subprocess.run(command, cwd=folder, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
            if run.returncode != 0:
                sys.exit(f'make_menus.py: {folder}: {" ".join(command)} failed: ' +
                         run.stderr.decode('latin-1').strip())


if __name__ == '__main__':
    main()
