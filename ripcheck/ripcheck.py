#!/usr/bin/env python3
"""ripcheck.py [--ripterm DIR] [--plexview BIN] [--original DIR] [--out DIR] FILE.BBS...

Draws every privilege level's RIP menu of each display file on RIPtermJS (a
RIPscrip terminal in JavaScript, third_party/RIPtermJS, in headless Chromium,
every distinct screen in one browser start) and checks what a caller of that
level gets:
  - every command is understood, with the argument form it should have, and no
    byte is shown as plain text;
  - a click on every option button sends the button's hot key;
  - an option button has the same style at every level it shows on;
  - no two option buttons overlap;
and, with --plexview, that plexview's picture of the level agrees with the
terminal's: its clickable button rectangles are the terminal's mouse areas, in
the same order, and each button's face and bevel bands (the header's frame and
panel among them) show the same EGA colour in both pictures.

With --original DIR (the original RIPterm 1.54 in DOSBox: DIR holds show.sh),
plexview's picture of each distinct screen is also compared with the original
terminal's, pixel by pixel, letters included: they may differ only in the
original's cursor block at (0,0). plexview draws the letters with the BGI
stroke fonts of --fonts (by default the original's own, DIR/RIPTERM/FONTS;
without --original those of third_party/RIPtermJS/fonts). Where the two
terminals disagree, the original decides. Every distinct screen of the files
under --every-level DIR is drawn there, of the other files only the SYSOP
screen (about ten seconds a screen, two at a time).

A level whose buttons run below the 350-line screen is reported, not failed:
that is the sysop's layout. The terminals are offered the sound .ICN files
beside each display file (RIPtermJS every .ICN file there; plexview's picture
compared with the original's is drawn with the original's); an icon RIPtermJS
cannot load is reported, not failed.
Exit status 0 when every check holds, 1 when one fails, 2 on wrong usage or
when a terminal could not be run.
"""
import argparse
import base64
import collections
import concurrent.futures
import functools
import html
import http.server
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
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


# The samples plexview draws for the host's text codes in labels (its defaults).
HOST_TEXT = {b'\x17\x0dA': b'3', b'\x17\x0dN': b'General Chat', b'\x17\x0dL': b'120', b'\x17\x0d#': b'245',
             b'\x17\x06A': b'2', b'\x17\x06N': b'Uploads'}


def level_stream(data, letter):
    """The RIP lines a caller of one level receives, as the host sends them:
    its level tests and host codes taken out, its text codes filled in. The
    section is found through the dispatch header's RIP-key jump, or as the
    first 0x0B that opens a RIP line when there is no text part."""
    m = re.search(rb'\x17kI.\x20\x0fV(\d{5})', data[:4096])
    start = int(m.group(1)) if m else data.index(b'\x0b!|')
    lines = []
    for line in data[start:].split(b'\r\n'):
        if line.startswith(b'\x0b'):
            line = line[1:]
        keep = True
        while line.startswith(b'\x10Q'):
            if line[2:3] != letter.encode():
                keep = False
                break
            line = line[3:]
        if keep and line and not line.startswith(b'\x0fN'):
            lines.append(re.sub(rb'\x17[\x0d\x06].', lambda c: HOST_TEXT.get(c.group(0), c.group(0)), line,
                                flags=re.S))
    return b'\r\n'.join(lines) + b'\r\n'


def sound_icon(path):
    """Whether an .ICN file holds the whole picture its header announces."""
    with open(path, 'rb') as f:
        data = f.read()
    if len(data) < 4:
        return False
    width, height = int.from_bytes(data[0:2], 'little') + 1, int.from_bytes(data[2:4], 'little') + 1
    return 1 < width <= 640 and 1 < height <= 350 and len(data) >= 4 + height * 4 * ((width + 7) // 8)


def rip_key(data):
    """The RIP key the display file's dispatch header tests for (R when none)."""
    m = re.search(rb'\x17kI(.)\x20\x0fV', data[:4096])
    return m.group(1).decode('latin-1') if m else 'R'


def plexview_buttons(plexview, bbs, key, level, png, work, fonts):
    """plexview's button list of one level (its --buttons lines as dicts), or None
    and why it drew no RIP screen for that level."""
    listing = os.path.join(work, 'buttons.txt')
    if os.path.exists(listing):
        os.remove(listing)
    run = subprocess.run([plexview, bbs, '--rip', '--rip-key', key, '--level', level, '--buttons', listing,
                          '--png', png, '--fonts', fonts], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                         check=False)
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
            fields['text'] = line.startswith('text ')
            buttons.append(fields)
    return buttons, ''


def numbers(text):
    return [int(v) for v in re.split(r'[,:]', text)[:4]]


def read_png(data):
    """The rows of a non-interlaced PNG as 8-bit RGB or RGBA, and its bytes per pixel.

    plexview writes palette pictures (1 to 8 bits an index); the terminals'
    screenshots are 8-bit RGB or RGBA."""
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        raise ValueError('not a PNG')
    at, idat, head, palette = 8, [], None, b''
    while at < len(data):
        n = int.from_bytes(data[at:at + 4], 'big')
        kind, body = data[at + 4:at + 8], data[at + 8:at + 8 + n]
        at += 12 + n
        if kind == b'IHDR':
            head = body
        elif kind == b'PLTE':
            palette = body
        elif kind == b'IDAT':
            idat.append(body)
    width, height = int.from_bytes(head[0:4], 'big'), int.from_bytes(head[4:8], 'big')
    depth, colour = head[8], head[9]
    if head[12] or not ((depth == 8 and colour in (2, 6)) or (colour == 3 and depth in (1, 2, 4, 8))):
        raise ValueError('a PNG form this reader does not know')
    bpp = {2: 3, 6: 4, 3: 1}[colour]  # bytes a pixel for the filters; a palette row packs them
    stride = (width * depth + 7) // 8 if colour == 3 else width * bpp
    raw = zlib.decompress(b''.join(idat))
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
        prev = line
        if colour == 3:
            per_byte, mask = 8 // depth, (1 << depth) - 1
            rgb = bytearray()
            for x in range(width):
                index = (line[x // per_byte] >> (8 - depth * (x % per_byte + 1))) & mask
                rgb += palette[index * 3:index * 3 + 3]
            line = rgb
        rows.append(bytes(line))
    return rows, (3 if colour == 3 else bpp)


def pixel(png, x, y):
    rows, bpp = png
    return tuple(rows[y][x * bpp:x * bpp + 3])


def probe_points(buttons):
    """The pixels to compare of each button: (button index, part, x, y)."""
    points = []
    for n, b in enumerate(buttons):
        if b['text']:
            continue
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
    os.symlink(ripterm, os.path.join(served, 'RIPtermJS'))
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


def compare_pictures(file, name, buttons, terminal, ours):
    """Where plexview's picture of a level differs from RIPtermJS's: pairs of
    (what, message); `what` names the button and part, without the colours.
    Where plexview follows the original terminal against RIPtermJS, `what`
    names the display file and the button but not the level, so that one
    line of the known list stands for every level."""
    failures = []
    mice = [b for b in buttons if not b['text'] and b['mouse'] != '-']
    clicks = terminal['clicks']
    # A button whose icon is missing answers no click on the original
    # terminal; RIPtermJS keeps the button's own corners clickable.
    for c in clicks:
        if c['icon'].strip() and not c['image']:
            what = f'{file}: "{c["label"].strip()}" with its icon missing'
            failures.append((what, f'{name}: {what} is clickable on RIPtermJS, not on the original terminal'))
    clicks = [c for c in clicks if not (c['icon'].strip() and not c['image'])]
    if len(mice) != len(clicks):
        failures.append((f'{name}: clickable buttons',
                         f'{name}: plexview lists {len(mice)} clickable buttons, the terminal {len(clicks)}'))
    for b, c in zip(mice, clicks):
        # The original answers a click up to one pixel short of the right and
        # bottom edges of the rectangle RIPtermJS lists; plexview follows it.
        if numbers(b['mouse']) != [c['x0'], c['y0'], c['x1'] - 1, c['y1'] - 1]:
            icon = b['icon'] != '-' and b['labelBox'] == '-'
            what = f'{file}: mouse area of icon "{b["label"].strip()}"' if icon else \
                f'{name}: mouse area of "{b["label"].strip()}"'
            failures.append((what, f'{name}: "{b["label"].strip()}" at {b["mouse"]} in plexview, {area(c)} on the '
                             'terminal'))
    theirs = read_png(base64.b64decode(terminal['png'].split(',', 1)[1]))
    part_names = {'faceAt': 'face', 'topAt': 'top/left bevel', 'bottomAt': 'bottom/right bevel'}
    for n, part, x, y in probe_points(buttons):
        if not (0 <= x < 640 and 0 <= y < SCREEN_HEIGHT):
            continue  # a button below the screen (the sysop's layout, noted)
        a, b = ega(pixel(ours, x, y)), ega(pixel(theirs, x, y))
        if a != b:
            label = buttons[n]["label"].strip()
            what = f'{name}: button {n} "{label}" {part_names[part]} at ({x},{y})'
            message = f'{what}: colour {a} in plexview, {b} on the terminal'
            # a black bottom band: RIPtermJS leaves its outer row out, the
            # original draws it; the row above agrees
            if part == 'bottomAt' and ega(pixel(ours, x, y - 1)) == ega(pixel(theirs, x, y - 1)):
                what = f'{file}: "{label}" bottom/right bevel\'s outer row'
            failures.append((what, message))
    return failures


# Two Xvfb servers started in the same moment may take the same display;
# one terminal starts at a time.
STARTING = threading.Lock()


def draw_original(original, stream_path, png, icons):
    """The original terminal's picture of a stream as EGA colour numbers, row
    by row, or None and why not. A terminal that does not come up is tried
    again, twice, after a pause: under load DOSBox may miss show.sh's wait."""
    env = dict(os.environ, RT154_NO_STOCK_ICONS='1')
    why = ''
    for attempt in range(3):
        if attempt:
            time.sleep(5)
        with STARTING:
            # in a group of its own: what it starts (its server, Xvfb, DOSBox)
            # holds its output open, and goes with it when it is stopped
            run = subprocess.Popen([os.path.join(original, 'show.sh'), stream_path, png, icons], env=env,
                                   stdout=subprocess.PIPE, stderr=subprocess.STDOUT, start_new_session=True)
            time.sleep(2)
        try:
            said = run.communicate(timeout=180)[0].decode('latin-1')
        except subprocess.TimeoutExpired:
            # show.sh stops what it started on SIGTERM; whatever is left then
            # goes with the group
            run.terminate()
            try:
                said = run.communicate(timeout=15)[0].decode('latin-1')
            except subprocess.TimeoutExpired:
                os.killpg(run.pid, signal.SIGKILL)
                said = run.communicate()[0].decode('latin-1')
            said += '\nshow.sh took over 180 s'
        # a terminal that failed leaves its work folder for inspection
        for kept in re.findall(r'^work folder: (/\S+)$', said, re.M):
            shutil.rmtree(kept, ignore_errors=True)
        # the last word that is not the work folder's name says why
        words = [w for w in said.strip().splitlines() if not w.startswith('work folder: ')]
        why = (words or ['no output'])[-1]
        if run.returncode == 0 and os.path.exists(png):
            raw = subprocess.run(['convert', png, '-depth', '8', 'rgb:-'], stdout=subprocess.PIPE, check=False).stdout
            if len(raw) == 640 * SCREEN_HEIGHT * 3:
                cache = {}
                rows = []
                for y in range(SCREEN_HEIGHT):
                    row = []
                    for x in range(640):
                        rgb = raw[(y * 640 + x) * 3:(y * 640 + x) * 3 + 3]
                        if rgb not in cache:
                            cache[rgb] = ega(tuple(rgb))
                        row.append(cache[rgb])
                    rows.append(row)
                return rows, ''
            why = f'a picture of {len(raw)} bytes, not 640x{SCREEN_HEIGHT}'
    return None, why


def compare_with_original(name, buttons, ours, theirs):
    """Where plexview's picture differs from the original terminal's, letters
    included, outside the cursor block: pairs of (what, message), one per
    button (or 'the screen outside the buttons') that holds differing pixels,
    saying how many of them lie in letter boxes."""
    boxes = []
    for b in buttons:
        box = b.get('box') if b['text'] else b.get('labelBox')
        if box and box != '-':
            boxes.append(tuple(int(v) for v in box.split(',')))
    areas = []  # (area, index, box) of each button's outer box, smallest first
    for n, b in enumerate(buttons):
        if b['text']:
            continue
        for part in ('frame', 'face', 'mouse'):
            if b.get(part, '-') != '-':
                x0, y0, x1, y1 = numbers(b[part].split(':')[0])
                areas.append(((x1 - x0 + 1) * (y1 - y0 + 1), n, (x0, y0, x1, y1)))
                break
    areas.sort()
    found = collections.OrderedDict()
    colours = {}
    for y in range(SCREEN_HEIGHT):
        for x in range(640):
            rgb = pixel(ours, x, y)
            if rgb not in colours:
                colours[rgb] = ega(rgb)
            if colours[rgb] == theirs[y][x] or (x < 8 and y < 8):
                continue
            where = next((n for _, n, (x0, y0, x1, y1) in areas if x0 <= x <= x1 and y0 <= y <= y1), None)
            spot = found.setdefault(where, [0, x, y, x, y, 0])
            spot[0] += 1
            spot[1:5] = [min(spot[1], x), min(spot[2], y), max(spot[3], x), max(spot[4], y)]
            if any(b[0] <= x <= b[2] and b[1] <= y <= b[3] for b in boxes):
                spot[5] += 1
    out = []
    for where, (count, x0, y0, x1, y1, letters) in found.items():
        part = 'the screen outside the buttons' if where is None else \
            f'button {where} "{buttons[where]["label"].strip()}"'
        what = f'{name}: {part} differs from the original terminal'
        out.append((what, f'{what}: {count} pixels in ({x0},{y0})-({x1},{y1}), {letters} of them in letter boxes'))
    return out


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    top = os.path.dirname(here)
    parser = argparse.ArgumentParser(description='Checks display files on a real RIPscrip terminal.')
    parser.add_argument('files', nargs='+', metavar='FILE.BBS')
    parser.add_argument('--ripterm', default=os.path.join(top, 'third_party', 'RIPtermJS'),
                        help='the RIPtermJS folder (default: third_party/RIPtermJS)')
    parser.add_argument('--original', help='the original RIPterm 1.54 folder (holding show.sh): compare plexview\'s '
                        'pictures with its pictures too')
    parser.add_argument('--every-level', action='append', default=[], metavar='DIR',
                        help='draw every distinct screen of the display files in DIR on the original terminal '
                        '(of the others only the SYSOP screen)')
    parser.add_argument('--plexview', help='compare the pictures of this plexview binary with the terminal\'s')
    parser.add_argument('--fonts', help='the BGI stroke fonts (.CHR) plexview draws letters with (default: the '
                        'original\'s RIPTERM/FONTS with --original, else third_party/RIPtermJS/fonts)')
    parser.add_argument('--known', help='a file of picture differences already known (one "what" a line, as '
                        'printed after "known: "): they are reported, not failed')
    parser.add_argument('--out', help='keep each level\'s stream and pictures in this folder')
    args = parser.parse_args()

    ripterm = os.path.abspath(args.ripterm)
    if not os.path.isfile(os.path.join(ripterm, 'src', 'ripterm.js')):
        sys.exit(f'ripcheck: no RIPtermJS in {ripterm}')
    if not shutil.which('chromium'):
        sys.exit('ripcheck: chromium is not installed')
    if args.original and not (args.plexview and os.path.isfile(os.path.join(args.original, 'show.sh'))):
        sys.exit(f'ripcheck: --original needs --plexview and a folder holding show.sh, not {args.original}')
    every = [os.path.abspath(d) + os.sep for d in args.every_level]
    fonts = args.fonts or (os.path.join(args.original, 'RIPTERM', 'FONTS') if args.original else
                           os.path.join(top, 'third_party', 'RIPtermJS', 'fonts'))

    failures, notes = [], []
    levels = []      # per drawn level: display file, letter, stream, stream index
    streams, seen, icon_dirs = [], {}, {}
    pictures = {}    # stream index: plexview's buttons and picture of the first level that drew it
    originals = {}   # stream index: the name of the level drawn on the original terminal
    original_icons = {}  # folder: the folder of its sound icons
    unsound = set()      # folders holding icon files that are not sound
    served = tempfile.mkdtemp(prefix='ripcheck-')
    try:
        os.makedirs(os.path.join(served, 'streams'))
        os.makedirs(os.path.join(served, 'plexview'))
        os.makedirs(os.path.join(served, 'original'))
        for bbs in args.files:
            with open(bbs, 'rb') as f:
                data = f.read()
            if b'\x0b!|' not in data:
                notes.append(f'{bbs}: no RIP section')
                continue
            folder = os.path.dirname(os.path.abspath(bbs))
            if folder not in icon_dirs:
                # the icons beside the display file; the original terminal is
                # given only the sound ones (plexview draws the others as
                # missing, and the original draws garbage for them)
                name = f'icons/{len(icon_dirs)}'
                os.makedirs(os.path.join(served, name))
                os.makedirs(os.path.join(served, 'original', name))
                for f in sorted(os.listdir(folder)):
                    if f.upper().endswith('.ICN'):
                        shutil.copy(os.path.join(folder, f), os.path.join(served, name, f.upper()))
                        if sound_icon(os.path.join(folder, f)):
                            shutil.copy(os.path.join(folder, f), os.path.join(served, 'original', name, f.upper()))
                        elif args.original:
                            unsound.add(folder)
                            notes.append(f'{os.path.join(folder, f)}: no sound icon; not offered to the original '
                                         'terminal (plexview\'s picture compared with it drawn without it)')
                icon_dirs[folder] = '/' + name
                original_icons[folder] = os.path.join(served, 'original', name)
            for letter, level in LEVELS:
                stream = level_stream(data, letter)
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
                    buttons, why = plexview_buttons(args.plexview, bbs, rip_key(data), level, png, served,
                                                    fonts)
                    if buttons is None:
                        (notes if why.startswith('the host') else failures).append(f'{bbs} level {letter}: {why}')
                    else:
                        with open(png, 'rb') as f:
                            pictures[n] = (buttons, read_png(f.read()), png)
                if args.original and n in pictures and n not in originals and (
                        letter == 'S' or any(os.path.abspath(bbs).startswith(d) for d in every)):
                    ours = pictures[n]
                    if folder in unsound:
                        # plexview drawn as the original is offered the icons: the
                        # unsound ones left out, so missing there too
                        view = os.path.join(served, 'original-view', str(n))
                        shutil.copytree(original_icons[folder], view)
                        shutil.copy(bbs, view)
                        png = os.path.join(view, 'plexview.png')
                        buttons, why = plexview_buttons(args.plexview, os.path.join(view, os.path.basename(bbs)),
                                                        rip_key(data), level, png, served, fonts)
                        if buttons is None:
                            failures.append(f'{bbs} level {letter}: {why}')
                        else:
                            with open(png, 'rb') as f:
                                ours = (buttons, read_png(f.read()), png)
                    originals[n] = (short(bbs) + f' level {letter}', original_icons[folder], ours)
                levels.append((bbs, letter, stream, n))
        try:
            results = draw_all(ripterm, streams, served, SCREEN_HEIGHT)
        except (RuntimeError, OSError) as e:
            sys.exit(f'ripcheck: {e}')
        # DOSBox takes about a core: two at a time
        drawn_originals = {}
        with concurrent.futures.ThreadPoolExecutor(max_workers=2) as pool:
            jobs = {n: pool.submit(draw_original, args.original, os.path.join(served, 'streams', f'{n}.rip'),
                                   os.path.join(served, 'original', f'{n}.png'), icons)
                    for n, (_, icons, _) in originals.items()}
            for n, job in jobs.items():
                rows, why = job.result()
                if rows is None:
                    failures.append(f'{originals[n][0]}: the original terminal drew no picture: {why}')
                else:
                    drawn_originals[n] = rows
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
                if n in drawn_originals:
                    shutil.copy(os.path.join(served, 'original', f'{n}.png'), base + '-original.png')
                    if originals[n][2] is not pictures[n]:
                        shutil.copy(originals[n][2][2], base + '-plexview-as-original.png')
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
            for what, message in compare_pictures(short(bbs), short(bbs) + f' level {letter}', pictures[n][0],
                                                  results[n], pictures[n][1]):
                if what in known:
                    seen_known.add(what)
                    notes.append('known: ' + message)
                else:
                    failures.append(message)
        if n in drawn_originals and originals[n][0] == short(bbs) + f' level {letter}':
            ours = originals[n][2]
            for what, message in compare_with_original(originals[n][0], ours[0], ours[1], drawn_originals[n]):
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
    original = f', {len(drawn_originals)} compared with the original terminal' if args.original else \
        ' (the original terminal not run)'
    print(f'ripcheck: {len(args.files)} display files, {len(levels)} levels, {len(streams)} distinct screens drawn, '
          f'{len(pictures)} plexview pictures compared{original}, {len(failures)} failures, {len(notes)} notes')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
