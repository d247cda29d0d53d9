#!/usr/bin/env python3
"""ripcheck.py [--ripterm DIR] [--plexview BIN] [--out DIR] FILE.BBS...

Draws every privilege level's RIP menu of each display file on a real RIPscrip
terminal (RIPtermJS in headless Chromium, every distinct screen in one browser
start) and checks what a caller of that level gets:
  - every command is understood, with the argument form it should have, and no
    byte is shown as plain text;
  - a click on every option button sends the button's hot key;
  - an option button has the same style at every level it shows on;
  - no two option buttons overlap;
and, with --plexview, that plexview's picture of the level agrees with the
terminal's: its clickable button rectangles are the terminal's mouse areas, in
the same order, and each button's face and bevel bands (the header's frame and
panel among them) show the same EGA colour in both pictures.
A level whose buttons run below the 350-line screen is reported, not failed:
that is the sysop's layout. The terminal is offered its own icons and the .ICN
files beside each display file; an icon it cannot load is reported, not failed.
Exit status 0 when every check holds, 1 when one fails, 2 on wrong usage or
when the terminal could not be run.
"""
import argparse
import base64
import collections
import functools
import html
import http.server
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import zlib

LEVELS = [('T', 'TWIT'), ('D', 'DISGRACE'), ('L', 'LIMITED'), ('N', 'NORMAL'), ('W', 'WORTHY'), ('P', 'PRIVIL'),
          ('F', 'FAVORED'), ('E', 'EXTRA'), ('C', 'CLERK'), ('A', 'ASSTSYSOP'), ('S', 'SYSOP')]
LETTERS = ''.join(letter for letter, _ in LEVELS)
SCREEN_HEIGHT = 350
# The EGA palette both pictures draw with.
EGA = [(0, 0, 0), (0, 0, 170), (0, 170, 0), (0, 170, 170), (170, 0, 0), (170, 0, 170), (170, 85, 0),
       (170, 170, 170), (85, 85, 85), (85, 85, 255), (85, 255, 85), (85, 255, 255), (255, 85, 85),
       (255, 85, 255), (255, 255, 85), (255, 255, 255)]


def ega(rgb):
    """The EGA colour nearest to a pixel."""
    return min(range(16), key=lambda i: sum((a - b) ** 2 for a, b in zip(EGA[i], rgb)))


def commands(stream):
    """The RIP commands of a stream, in order, as byte strings without their
    '|' (and the '!' before it, which a command after a text goes without)."""
    for line in stream.split(b'\r\n'):
        for cmd in re.split(rb'(?<!\\)!?\|', line)[1:]:
            yield cmd


def option_buttons(stream):
    """(texts, style in force) of each option button: a RIP_BUTTON with a host
    command, with the last RIP_BUTTON_STYLE before it."""
    style = None
    for cmd in commands(stream):
        if cmd.startswith(b'1B'):
            style = cmd[2:]
        elif cmd.startswith(b'1U'):
            fields = cmd[14:].split(b'<>')
            if len(fields) == 3 and fields[2]:
                yield cmd[14:], style


def level_stream(tools, bbs, letter, work):
    """What a caller of one level receives, the host's text codes filled in."""
    raw = os.path.join(work, 'level.raw.rip')
    filled = os.path.join(work, 'level.rip')
    subprocess.run([sys.executable, os.path.join(tools, 'rip_for_level.py'), bbs, letter, raw],
                   check=True, stdout=subprocess.DEVNULL)
    subprocess.run([sys.executable, os.path.join(tools, 'fill_host_text.py'), raw, filled], check=True)
    with open(filled, 'rb') as f:
        return f.read()


def rip_key(data):
    """The RIP key the display file's dispatch header tests for (R when none)."""
    m = re.search(rb'\x17kI(.)\x20\x0fV', data[:4096])
    return m.group(1).decode('latin-1') if m else 'R'


def plexview_buttons(plexview, bbs, key, level, png, work):
    """plexview's button list of one level (its --buttons lines as dicts), or None
    and why it drew no RIP screen for that level."""
    listing = os.path.join(work, 'buttons.txt')
    if os.path.exists(listing):
        os.remove(listing)
    run = subprocess.run([plexview, bbs, '--rip', '--rip-key', key, '--level', level, '--buttons', listing,
                          '--png', png], stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)
    if run.returncode != 0 or not os.path.exists(listing):
        said = run.stdout.decode('latin-1')
        if 'no RIP section reached' in said:
            # the dispatch header sends this caller elsewhere (an alternative menu)
            return None, 'the host does not lead this caller to the RIP section'
        return None, 'plexview drew no RIP screen: ' + run.stderr.decode('latin-1').strip()[:100]
    buttons = []
    with open(listing, encoding='latin-1') as f:
        for line in f.read().splitlines():
            head, _, label = line.partition(' label=')
            fields = dict(part.split('=', 1) for part in head.split(' ')[1:])
            fields['label'] = label
            buttons.append(fields)
    return buttons, ''


def numbers(text):
    return [int(v) for v in re.split(r'[,:]', text)[:4]]


def read_png(data):
    """The rows of an 8-bit, non-interlaced RGB or RGBA PNG, and its bytes per pixel."""
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        raise ValueError('not a PNG')
    at, idat, head = 8, [], None
    while at < len(data):
        n = int.from_bytes(data[at:at + 4], 'big')
        kind, body = data[at + 4:at + 8], data[at + 8:at + 8 + n]
        at += 12 + n
        if kind == b'IHDR':
            head = body
        elif kind == b'IDAT':
            idat.append(body)
    width, height = int.from_bytes(head[0:4], 'big'), int.from_bytes(head[4:8], 'big')
    if head[8] != 8 or head[9] not in (2, 6) or head[12]:
        raise ValueError('a PNG form this reader does not know')
    bpp = 3 if head[9] == 2 else 4
    raw, stride = zlib.decompress(b''.join(idat)), width * bpp
    rows, prev = [], bytes(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        if f == 1:
            for i in range(bpp, stride):
                line[i] = (line[i] + line[i - bpp]) & 255
        elif f == 2:
            line = bytearray((a + b) & 255 for a, b in zip(line, prev))
        elif f == 3:
            for i in range(stride):
                line[i] = (line[i] + ((line[i - bpp] if i >= bpp else 0) + prev[i]) // 2) & 255
        elif f == 4:
            for i in range(stride):
                a, b, c = (line[i - bpp] if i >= bpp else 0), prev[i], (prev[i - bpp] if i >= bpp else 0)
                pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return rows, bpp


def pixel(png, x, y):
    rows, bpp = png
    return tuple(rows[y][x * bpp:x * bpp + 3])


def probe_points(buttons):
    """The pixels to compare of each button: (button index, part, x, y)."""
    points = []
    for n, b in enumerate(buttons):
        for part in ('faceAt', 'topAt', 'bottomAt'):
            if b.get(part, '-') != '-':
                x, y = (int(v) for v in b[part].split(','))
                points.append((n, part, x, y))
    return points


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def draw_all(ripterm, streams, served, height):
    """Plays every stream in one browser start; one result per stream."""
    os.symlink(os.path.join(ripterm, 'RIPtermJS'), os.path.join(served, 'RIPtermJS'))
    os.makedirs(os.path.join(served, 'ripcheck'))
    shutil.copy(os.path.join(os.path.dirname(os.path.abspath(__file__)), 'batch.html'),
                os.path.join(served, 'ripcheck'))
    with open(os.path.join(served, 'list.json'), 'w') as f:
        json.dump(streams, f)

    server = http.server.ThreadingHTTPServer(
        ('127.0.0.1', 0), functools.partial(QuietHandler, directory=served))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    profile = tempfile.mkdtemp(prefix='ripcheck-profile-')
    try:
        url = f'http://127.0.0.1:{server.server_address[1]}/ripcheck/batch.html?list=/list.json&h={height}'
        run = subprocess.run(
            ['chromium', '--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
             '--disable-background-networking', '--disable-component-update', '--disable-sync',
             f'--user-data-dir={profile}', f'--virtual-time-budget={60000 + 2000 * len(streams)}',
             '--dump-dom', url],
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)
    finally:
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)
    dom = run.stdout.decode('utf-8', 'replace')
    title = re.search(r'<title>(.*?)</title>', dom, re.S)
    if not title or title.group(1) != 'DONE':
        sys.stderr.write(run.stderr.decode('utf-8', 'replace')[-2000:])
        raise RuntimeError(f"the terminal's page ended with {title.group(1) if title else 'no page'!r}")

    def result(id):
        m = re.search(r'<pre id="%s">(.*?)</pre>' % id, dom, re.S)
        if not m:
            raise RuntimeError(f'no result {id} in the page')
        return json.loads(html.unescape(m.group(1)))
    return [result(f'r{n}') for n in range(len(streams))]


def overlaps(a, b):
    return a['x0'] <= b['x1'] and b['x0'] <= a['x1'] and a['y0'] <= b['y1'] and b['y0'] <= a['y1']


def area(c):
    return f'({c["x0"]},{c["y0"]})-({c["x1"]},{c["y1"]})'


def short(path):
    """A display file by its folder and name, the same wherever the folder lies."""
    path = os.path.abspath(path)
    return os.path.join(os.path.basename(os.path.dirname(path)), os.path.basename(path))


def check_level(name, stream, result):
    """Failures and notes of one level on the terminal."""
    failures, notes = [], []
    if 'error' in result:
        return [f'{name}: the terminal failed: {result["error"]}'], notes
    for cmd in result['cmds']:
        status, rest = cmd.split(' ', 1)
        if status != 'ok':
            failures.append(f'{name}: command not understood ({status}): {rest[:60]}')
    if result['text']:
        failures.append(f'{name}: bytes shown as text: {result["text"][:60]}')
    for line in result['log']:
        # an icon the terminal cannot load is the caller's lack, not the file's
        if re.search(r'icon|putimage', line):
            notes.append(f'{name}: {line[:80]}')
        else:
            failures.append(f'{name}: terminal error: {line[:80]}')
    clicks = result['clicks']
    wanted = sum(1 for _ in option_buttons(stream))
    if len(clicks) != wanted:
        failures.append(f'{name}: {wanted} option buttons written, {len(clicks)} mouse buttons drawn')
    for c in clicks:
        if c['sends'] != c['key']:
            failures.append(f'{name}: "{c["label"].strip()}" has hot key {c["key"]} but a click sends {c["sends"]!r}')
    for i, a in enumerate(clicks):
        for b in clicks[i + 1:]:
            if overlaps(a, b):
                what = f'"{a["label"].strip()}" {area(a)} overlaps "{b["label"].strip()}" {area(b)}'
                missing = [c['icon'] for c in (a, b) if c['icon'].strip() and not c['image']]
                if missing:
                    # without its image an icon button keeps a plain button's corners
                    notes.append(f'{name}: {what}, icon {", ".join(missing)} not drawn')
                else:
                    failures.append(f'{name}: {what}')
    below = [c for c in clicks if c['y1'] >= SCREEN_HEIGHT]
    if below:
        notes.append(f'{name}: {len(below)} of {len(clicks)} buttons run below the {SCREEN_HEIGHT}-line screen')
    return failures, notes


def compare_pictures(name, buttons, terminal, ours):
    """Where plexview's picture of a level differs from the terminal's: pairs of
    (what, message); `what` names the button and part, without the colours."""
    failures = []
    mice = [b for b in buttons if b['mouse'] != '-']
    clicks = terminal['clicks']
    if len(mice) != len(clicks):
        failures.append((f'{name}: clickable buttons',
                         f'{name}: plexview lists {len(mice)} clickable buttons, the terminal {len(clicks)}'))
    for b, c in zip(mice, clicks):
        if numbers(b['mouse']) != [c['x0'], c['y0'], c['x1'], c['y1']]:
            failures.append((f'{name}: mouse area of "{b["label"].strip()}"',
                             f'{name}: "{b["label"].strip()}" at {b["mouse"]} in plexview, {area(c)} on the terminal'))
    theirs = read_png(base64.b64decode(terminal['png'].split(',', 1)[1]))
    part_names = {'faceAt': 'face', 'topAt': 'top/left bevel', 'bottomAt': 'bottom/right bevel'}
    for n, part, x, y in probe_points(buttons):
        a, b = ega(pixel(ours, x, y)), ega(pixel(theirs, x, y))
        if a != b:
            what = f'{name}: button {n} "{buttons[n]["label"].strip()}" {part_names[part]} at ({x},{y})'
            failures.append((what, f'{what}: colour {a} in plexview, {b} on the terminal'))
    return failures


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    top = os.path.dirname(here)
    parser = argparse.ArgumentParser(description='Checks display files on a real RIPscrip terminal.')
    parser.add_argument('files', nargs='+', metavar='FILE.BBS')
    parser.add_argument('--ripterm', default=os.path.join(top, '..', 'shared', 'ripterm'),
                        help='the folder holding RIPtermJS/ and its scripts (default: ../shared/ripterm)')
    parser.add_argument('--plexview', help='compare the pictures of this plexview binary with the terminal\'s')
    parser.add_argument('--known', help='a file of picture differences already known (one "what" a line, as '
                        'printed after "known: "): they are reported, not failed')
    parser.add_argument('--out', help='keep each level\'s stream and pictures in this folder')
    args = parser.parse_args()

    ripterm = os.path.abspath(args.ripterm)
    if not os.path.isfile(os.path.join(ripterm, 'RIPtermJS', 'src', 'ripterm.js')):
        sys.exit(f'ripcheck: no RIPtermJS in {ripterm}')
    if not shutil.which('chromium'):
        sys.exit('ripcheck: chromium is not installed')

    failures, notes = [], []
    levels = []      # per drawn level: display file, letter, stream, stream index
    streams, seen, icon_dirs = [], {}, {}
    pictures = {}    # stream index: plexview's buttons and picture of the first level that drew it
    served = tempfile.mkdtemp(prefix='ripcheck-')
    try:
        os.makedirs(os.path.join(served, 'streams'))
        os.makedirs(os.path.join(served, 'plexview'))
        for bbs in args.files:
            with open(bbs, 'rb') as f:
                data = f.read()
            if b'\x0b!|' not in data:
                notes.append(f'{bbs}: no RIP section')
                continue
            folder = os.path.dirname(os.path.abspath(bbs))
            if folder not in icon_dirs:
                # the terminal's own icons, then those beside the display file
                name = f'icons/{len(icon_dirs)}'
                os.makedirs(os.path.join(served, name))
                stock = os.path.join(ripterm, 'RIPtermJS', 'icons')
                for f in os.listdir(stock):
                    shutil.copy(os.path.join(stock, f), os.path.join(served, name, f))
                for f in os.listdir(folder):
                    if f.upper().endswith('.ICN'):
                        shutil.copy(os.path.join(folder, f), os.path.join(served, name, f.upper()))
                icon_dirs[folder] = '/' + name
            for letter, level in LEVELS:
                stream = level_stream(ripterm, bbs, letter, served)
                key = (stream, icon_dirs[folder])
                if key not in seen:
                    seen[key] = len(streams)
                    path = f'streams/{len(streams)}.rip'
                    with open(os.path.join(served, path), 'wb') as f:
                        f.write(stream)
                    streams.append({'file': '/' + path, 'icons': icon_dirs[folder], 'points': []})
                n = seen[key]
                if args.plexview and n not in pictures:
                    png = os.path.join(served, 'plexview', f'{n}.png')
                    buttons, why = plexview_buttons(args.plexview, bbs, rip_key(data), level, png, served)
                    if buttons is None:
                        (notes if why.startswith('the host') else failures).append(f'{bbs} level {letter}: {why}')
                    else:
                        with open(png, 'rb') as f:
                            pictures[n] = (buttons, read_png(f.read()), png)
                levels.append((bbs, letter, stream, n))
        try:
            results = draw_all(ripterm, streams, served, SCREEN_HEIGHT)
        except (RuntimeError, OSError) as e:
            sys.exit(f'ripcheck: {e}')
        if args.out:
            os.makedirs(args.out, exist_ok=True)
            for bbs, letter, stream, n in levels:
                base = os.path.join(args.out, os.path.basename(os.path.dirname(os.path.abspath(bbs))) + '-' +
                                    os.path.splitext(os.path.basename(bbs))[0] + '-' + letter)
                with open(base + '.rip', 'wb') as out:
                    out.write(stream)
                if 'png' in results[n]:
                    with open(base + '.png', 'wb') as out:
                        out.write(base64.b64decode(results[n]['png'].split(',', 1)[1]))
                if n in pictures:
                    shutil.copy(pictures[n][2], base + '-plexview.png')
    finally:
        shutil.rmtree(served, ignore_errors=True)

    styles = collections.defaultdict(lambda: collections.defaultdict(set))
    known = set()
    if args.known:
        with open(args.known, encoding='latin-1') as f:
            known = {line.rstrip('\n') for line in f if line.strip() and not line.startswith('#')}
    seen_known = set()
    compared = set()
    for bbs, letter, stream, n in levels:
        name = f'{bbs} level {letter}'
        f, o = check_level(name, stream, results[n])
        failures += f
        notes += o
        # a screen drawn for several levels is compared once
        if n in pictures and n not in compared and 'error' not in results[n]:
            compared.add(n)
            for what, message in compare_pictures(short(bbs) + f' level {letter}', pictures[n][0], results[n],
                                                  pictures[n][1]):
                if what in known:
                    seen_known.add(what)
                    notes.append('known: ' + message)
                else:
                    failures.append(message)
        for texts, style in option_buttons(stream):
            styles[bbs][texts].add((style, letter))
    for bbs, per in styles.items():
        for texts, seen_styles in per.items():
            by = collections.defaultdict(str)
            for style, letter in sorted(seen_styles, key=lambda s: LETTERS.index(s[1])):
                by[style] += letter
            if len(by) > 1:
                label = texts.split(b'<>')[1].decode('latin-1').strip()
                failures.append(f'{bbs}: "{label}" has another style at other levels: ' + '; '.join(
                    f'{ls}: 1B{(s or b"(none)").decode("latin-1")}' for s, ls in by.items()))

    for what in sorted(known - seen_known):
        notes.append(f'no longer differs (take it off the known list): {what}')
    for line in notes:
        print('note: ' + line)
    for line in failures:
        print('FAIL: ' + line)
    print(f'ripcheck: {len(args.files)} display files, {len(levels)} levels, {len(streams)} distinct screens drawn, '
          f'{len(pictures)} plexview pictures compared, {len(failures)} failures, {len(notes)} notes')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
