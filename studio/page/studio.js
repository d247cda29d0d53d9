'use strict';
// The studio's page: the configuration beside every caller's screen, redrawn
// from the server as the text is edited and as the files change on disk.

const KEY_LETTERS = '12345678ABCDEFGHIJKLMNOPQRSTUVWX';
const HELP_LEVELS = ['NOVICE', 'REGULAR', 'EXPERT'];
const $ = (id) => document.getElementById(id);

const state = {
  menus: [],
  menu: '',
  configVersion: '',   // the fingerprint of plexbars.cfg as the page loaded it
  warnedVersion: '',   // the fingerprint last said to have changed on disk
  dirty: false,        // edits not saved
  preview: null,       // the server's latest preview of the menu
  check: { lines: {}, rip: {}, fit: [], summary: '' },  // its --check --json report, by line
  keys: '',
  focus: { level: 2, help: null, rip: false },
  diskVersion: 0,
  previewing: false,
  previewAgain: false,
  drawn: 0,            // bumped by each preview: late screens of an older one are dropped
  paletteLine: -1,     // the line whose palette is open, from 0
  editLine: -1,        // the line last edited or picked for, from 0
};
// When each stage of the last edit was reached, and the preview shown (the
// benchmark and the browser test read these).
window.studioTimes = {};
window.studioPreviewId = () => state.preview && state.preview.id;

// The access token comes in the fragment of the address plexview --serve
// prints, which the browser never sends anywhere. The page keeps it for this
// tab alone, takes it out of the address bar, and sends it only to this
// server, in a header: no other page or server ever gets it.
const TOKEN = (() => {
  const key = 'plexview-studio-token';
  const m = /^#token=([0-9a-f]+)$/.exec(location.hash);
  if (m) {
    sessionStorage.setItem(key, m[1]);
    history.replaceState(null, '', location.pathname);
  }
  return sessionStorage.getItem(key) || '';
})();

// Every request to the server goes through here.
async function api(path, body) {
  const headers = { 'X-Plexview-Studio': TOKEN };
  const init = body === undefined ? { headers } : {
    method: 'POST',
    headers: { ...headers, 'Content-Type': 'application/json' },
    body: JSON.stringify(body),
  };
  const response = await fetch(path, init);
  let data = {};
  try { data = await response.json(); } catch (e) { data = { error: response.statusText }; }
  if (!response.ok) {
    const error = new Error(data.error || response.statusText);
    error.status = response.status;
    throw error;
  }
  return data;
}

function say(text, kind) {
  const m = $('message');
  m.textContent = text;
  m.title = text;
  m.className = kind || '';
}

function markDirty(dirty) {
  state.dirty = dirty;
  $('dirty').textContent = dirty ? '(edited, not saved)' : '';
}

// --- colours as the caller sees them ---

const COLOUR_NAMES = ['black', 'blue', 'green', 'cyan', 'red', 'magenta', 'brown', 'light grey',
  'dark grey', 'light blue', 'light green', 'light cyan', 'light red', 'light magenta', 'yellow', 'white'];
// The 16 colours of the screens (the text screens' own are taken from the
// font sheet once it is loaded).
const SCREEN_RGB = [[0, 0, 0], [0, 0, 170], [0, 170, 0], [0, 170, 170], [170, 0, 0], [170, 0, 170],
  [170, 85, 0], [170, 170, 170], [85, 85, 85], [85, 85, 255], [85, 255, 85], [85, 255, 255],
  [255, 85, 85], [255, 85, 255], [255, 255, 85], [255, 255, 255]];
const textRgb = (c) => (font ? font.fg[c] : SCREEN_RGB[c]);
const css = (rgb) => `rgb(${rgb[0]},${rgb[1]},${rgb[2]})`;
const colourName = (c) => `${COLOUR_NAMES[c]} (${c})`;

// What a caller sees of a RIP colour line is the check's to say (its JSON
// report gives the colour shown, the element and whether the number written
// shows as 15 minus it); the page only turns a colour wanted into the number
// to write.
function ripValueFor(seen, colour) {
  return seen && seen.inverted ? 15 - colour : colour;
}

// --- colour values in the configuration's lines ---

const RIP_KEYWORD = /(CH|N|M|F|C)_RIP_[A-Z]+/;
const TEXT_KEYWORD = /(CH|N|M|F|C)(OPTBACK|LBACK|HEADER|HIGHSHADOW|LOWSHADOW|BACKGROUND|FOREGROUND)/;
const TEXT_PARTS = {
  OPTBACK: 'the square left of the title', HEADER: 'the title bar', LBACK: 'the option texts',
  HIGHSHADOW: 'the bottom and right box edges', LOWSHADOW: 'the top and left box edges',
  BACKGROUND: 'the panel', FOREGROUND: 'the panel text',
};

// A line's colour value, taken apart as plexbar reads it: the keyword token
// is the text before the first blank, the value the next word up to a blank
// or ";". Null for a line that sets no colour.
function colourLine(line) {
  if (line.startsWith(';')) return null;
  const blank = line.indexOf(' ');
  const keyword = (blank < 0 ? line : line.slice(0, blank)).replace(/[a-z]/g, (c) => c.toUpperCase());
  let m;
  let item;
  if ((m = RIP_KEYWORD.exec(keyword))) {
    item = { kind: 'rip', keyword: m[0], part: m[0] };
  } else if ((m = TEXT_KEYWORD.exec(keyword))) {
    const kind = m[2] === 'BACKGROUND' ? 'background' : m[2] === 'FOREGROUND' ? 'foreground' : 'attribute';
    item = { kind, keyword: m[0], part: m[2] };
  } else {
    return null;
  }
  let start;
  let end;
  item.prefix = '';
  if (blank < 0) {
    // No blank: the line is its own value, never a number; a value written
    // into it goes after the keyword.
    start = end = line.includes(';') ? line.indexOf(';') : line.length;
    item.prefix = ' ';
    item.token = '';
  } else {
    start = blank + 1;
    while (line[start] === ' ') start++;
    end = start;
    while (end < line.length && line[end] !== ' ' && line[end] !== ';') end++;
    item.token = line.slice(start, end);
  }
  item.start = start;
  item.end = end;
  item.hex = item.token.startsWith('$');
  item.value = readNumber(item.token);
  return item;
}

function readNumber(token) {
  let n;
  if (/^[+-]?[0-9]+$/.test(token)) n = parseInt(token, 10);
  else if (/^\$[0-9a-fA-F]+$/.test(token)) n = parseInt(token.slice(1), 16);
  else return null;
  return n >= -2147483648 && n <= 2147483647 ? n : null;
}

// `n` written as the line writes its value: "$" and hexadecimal digits (as
// many as before, in the same letter case) or decimal.
function formatValue(item, n) {
  if (!item.hex) return String(n);
  const digits = item.token.length - 1;
  let hex = n.toString(16).padStart(Math.max(digits, item.kind === 'attribute' ? 2 : 1), '0');
  hex = /[a-f]/.test(item.token) ? hex : hex.toUpperCase();
  return '$' + hex;
}

// What the caller sees of a colour line: { fg, bg, blink, text } for text
// attributes, { colour, text } for the others; colours are 0-15.
function colourSeen(item, lineNumber) {
  const n = item.value;
  if (item.kind === 'rip') {
    const seen = ripSeen(item, lineNumber);
    if (!seen) return { unset: true, text: 'not yet checked' };
    return { colour: seen.colour, inverted: seen.inverted, text: `${seen.element}: ${colourName(seen.colour)}` + (n === null ? ' (no number: taken as 0)' : '') };
  }
  const where = TEXT_PARTS[item.part];
  if (n === null) return { unset: true, text: `${where}: no number, the line sets nothing` };
  const a = n & 255;
  if (item.kind === 'foreground') return { colour: a & 15, text: `${where}: ${colourName(a & 15)}` };
  if (item.kind === 'background') {
    const blink = (a & 8) !== 0;
    return { colour: a & 7, blink, text: `${where}: ${colourName(a & 7)}` + (blink ? ', its text blinking' : '') };
  }
  const fg = a & 15;
  const bg = (a >> 4) & 7;
  const blink = (a & 128) !== 0;
  return { fg, bg, blink, text: `${where}: ${COLOUR_NAMES[fg]} on ${COLOUR_NAMES[bg]}` + (blink ? ', blinking' : '') };
}

// The report's word on a RIP colour line, while it is the line checked.
function ripSeen(item, lineNumber) {
  const seen = state.check.rip[lineNumber];
  return seen && seen.keyword === item.keyword ? seen : null;
}

function paintSwatch(swatch, item, lineNumber) {
  const seen = colourSeen(item, lineNumber);
  const key = `${item.keyword} ${item.token} ${seen.colour}`;
  if (swatch.dataset.key === key && font) return;
  swatch.dataset.key = key;
  swatch.classList.toggle('unset', !!seen.unset);
  swatch.textContent = '';
  swatch.style.background = '';
  if (seen.unset) {
    swatch.textContent = '?';
  } else if (item.kind === 'attribute') {
    swatch.style.background = css(textRgb(seen.bg));
    swatch.style.color = css(textRgb(seen.fg));
    swatch.textContent = 'A';
  } else {
    swatch.style.background = css(item.kind === 'rip' ? SCREEN_RGB[seen.colour] : textRgb(seen.colour));
  }
  swatch.title = `${item.keyword} ${item.token}: ${seen.text}. Click for the colours.`;
  swatch.setAttribute('aria-label', swatch.title);
}

// --- the configuration and its verdicts ---

const configLines = () => $('config').value.split('\n');

const EDITOR_PAD = 4;  // the text's padding, as studio.css sets it
const measured = { width: -1, heights: new Map() };

// How high each line stands as the text wraps it, measured in a hidden copy
// of the text's box; only lines not measured at this width before.
function lineHeights(config, lines) {
  const width = config.clientWidth - 2 * EDITOR_PAD;
  if (width !== measured.width || measured.heights.size > 5000) {
    measured.width = width;
    measured.heights.clear();
  }
  const missing = [...new Set(lines.filter((l) => !measured.heights.has(l)))];
  if (missing.length) {
    const mirror = $('mirror');
    mirror.style.width = `${width}px`;
    mirror.textContent = '';
    for (const line of missing) mirror.appendChild(document.createElement('div')).textContent = line || ' ';
    missing.forEach((line, i) => measured.heights.set(line, mirror.children[i].offsetHeight));
    mirror.textContent = '';
  }
  return lines.map((l) => measured.heights.get(l));
}

// The rows beside the text, one a line, each as high as its line wraps:
// number and swatch on the left, what the line did on the right.
function layoutEditor() {
  const config = $('config');
  const lines = configLines();
  const heights = lineHeights(config, lines);
  const total = heights.reduce((a, b) => a + b, 0);
  const height = `${total + 2 * EDITOR_PAD}px`;
  if (config.style.height !== height) config.style.height = height;

  // Rows are updated in place: one replaced between a press and a release
  // would lose the click.
  const gutter = $('gutter');
  const verdicts = $('verdicts');
  while (gutter.childElementCount > lines.length) gutter.lastChild.remove();
  while (verdicts.childElementCount > lines.length) verdicts.lastChild.remove();
  while (gutter.childElementCount < lines.length) {
    const i = gutter.childElementCount;
    const row = document.createElement('div');
    row.className = 'row';
    row.dataset.line = i + 1;
    const number = document.createElement('span');
    number.textContent = i + 1;
    number.setAttribute('aria-hidden', 'true');
    row.appendChild(number);
    gutter.appendChild(row);
    const verdict = document.createElement('div');
    verdict.className = 'row';
    verdict.dataset.line = i + 1;
    verdict.appendChild(document.createElement('span'));
    verdicts.appendChild(verdict);
  }
  for (let i = 0; i < lines.length; i++) {
    const height = `${heights[i]}px`;
    const row = gutter.children[i];
    if (row.style.height !== height) row.style.height = height;
    const item = colourLine(lines[i]);
    let swatch = row.querySelector('.swatch');
    if (item && !swatch) {
      swatch = document.createElement('button');
      swatch.type = 'button';
      swatch.className = 'swatch';
      swatch.addEventListener('click', (event) => {
        event.stopPropagation();
        if (state.paletteLine === i && !$('palette').hidden) closePalette();
        else openPalette(i, swatch);
      });
      row.appendChild(swatch);
    } else if (!item && swatch) {
      swatch.remove();
    }
    if (item) paintSwatch(swatch, item, i + 1);

    const verdict = verdicts.children[i];
    if (verdict.style.height !== height) verdict.style.height = height;
    const items = state.check.lines[i + 1] || [];
    const worst = items.find((x) => x.kind === 'attention') || items.find((x) => x.kind === 'note') || items[0];
    const text = !worst ? '' : (worst.kind === 'attention' ? '! ' : worst.kind === 'note' ? '~ ' : '') +
      items.map((x) => x.text).join('; ');
    const span = verdict.firstChild;
    if (span.textContent !== text) {
      span.textContent = text;
      verdict.classList.remove('attention', 'note', 'did');
      if (worst) verdict.classList.add(worst.kind);
      verdict.title = items.map((x) => x.text).join('\n');
      span.hidden = !text;
    }
  }
  showCaretLine();
  if (!$('palette').hidden) {
    showPalette();
    placePalette();
  }
}

// Marks the line being edited (or whose palette is open); its note shows in
// full, and stays so while a screen is tried.
function showCaretLine() {
  const config = $('config');
  let line = state.editLine;
  if (document.activeElement === config) line = config.value.slice(0, config.selectionStart).split('\n').length - 1;
  else if (!$('palette').hidden) line = state.paletteLine;
  state.editLine = line;
  for (const column of [$('gutter'), $('verdicts')]) {
    const before = column.querySelector('.current');
    const now = line >= 0 ? column.children[line] : null;
    if (before === now) continue;
    if (before) before.classList.remove('current');
    if (now) now.classList.add('current');
  }
}

// plexbar --check --json's report: what each line did and found, the RIP
// colour each line shows, and each level's fit with the menu's findings.
function readReport(report) {
  const lines = {};
  const rip = {};
  const fit = [];
  if (!report || report.error) {
    const why = report && report.error ? `${report.error.file}: ${report.error.cause}` : 'no report';
    return { lines, rip, fit, summary: `the check could not be made: ${why}` };
  }
  for (const line of report.configuration.lines) {
    lines[line.line] = line.did.map((d) => ({ kind: 'did', text: d.text }));
    for (const d of line.did) {
      if (d.colour) rip[line.line] = { keyword: d.keyword, colour: d.colour.number, element: d.element, inverted: d.inverted };
    }
  }
  if (report.menu) for (const l of report.menu.levels) fit.push({ kind: 'did', text: l.text, level: l.level });
  for (const f of report.findings) {
    const entry = { kind: f.severity, text: f.text, level: f.level, andAbove: f.andAbove };
    if (f.line !== null) (lines[f.line] = lines[f.line] || []).push(entry);
    else fit.push(entry);
  }
  return { lines, rip, fit, summary: report.summary.text };
}

function showCheck() {
  const check = state.check;
  layoutEditor();
  const fit = $('fit');
  fit.textContent = '';
  for (const item of check.fit) {
    const li = document.createElement('li');
    li.textContent = item.text;
    li.className = item.kind;
    fit.appendChild(li);
  }
  $('summary').textContent = check.summary ? 'check: ' + check.summary : '';
}

// --- the palette ---

function openPalette(line, swatch) {
  state.paletteLine = line;
  const box = $('palette');
  box.hidden = false;
  showPalette();
  placePalette();
  const chosen = box.querySelector('.chip.chosen') || box.querySelector('.chip');
  if (chosen) chosen.focus({ preventScroll: true });
  showCaretLine();
}

// Below its line (above it when there is no room), so the line stays in
// sight, and right of the swatches, which stay free to be clicked; it follows the line as the editor scrolls, and closes when the line
// leaves the editor.
function placePalette() {
  const box = $('palette');
  const row = $('gutter').children[state.paletteLine];
  if (box.hidden || !row) return;
  const r = row.getBoundingClientRect();
  const editor = $('editor').getBoundingClientRect();
  if (r.bottom < editor.top || r.top > editor.bottom) {
    closePalette();
    return;
  }
  const w = box.offsetWidth;
  const h = box.offsetHeight;
  box.style.left = `${Math.max(4, Math.min(window.innerWidth - w - 4, r.right + 8))}px`;
  box.style.top = `${r.bottom + 4 + h <= window.innerHeight ? r.bottom + 4 : Math.max(4, r.top - h - 4)}px`;
}

function closePalette() {
  $('palette').hidden = true;
  $('palette').dataset.line = '';
  state.paletteLine = -1;
  showCaretLine();
}

// Fills the palette from its line as the line now stands.
function showPalette() {
  const box = $('palette');
  const index = state.paletteLine;
  const item = index >= 0 ? colourLine(configLines()[index] || '') : null;
  if (!item) {
    closePalette();
    return;
  }
  // Drawn again only when its line changed: a chip replaced between a press
  // and a release would lose the click.
  const line = configLines()[index];
  const seen = colourSeen(item, index + 1);
  const drawn = `${line}\n${seen.colour}`;
  if (box.dataset.line === String(index + 1) && box.dataset.text === drawn) return;
  box.dataset.text = drawn;
  box.textContent = '';
  box.dataset.line = index + 1;
  const close = document.createElement('button');
  close.type = 'button';
  close.className = 'close';
  close.textContent = '×';
  close.title = 'Close (Esc)';
  close.addEventListener('click', closePalette);
  box.appendChild(close);
  const title = document.createElement('div');
  title.className = 'title';
  title.textContent = `line ${index + 1}: ${item.keyword} ${item.token}`;
  box.appendChild(title);
  const what = document.createElement('div');
  what.className = 'seen';
  what.textContent = 'the caller sees ' + seen.text;
  if (item.kind === 'rip' && !seen.unset) {
    what.textContent += `; there the colour is ${seen.inverted ? '15 minus the number given' : 'the number given'}`;
  }
  box.appendChild(what);
  const a = item.value === null ? 0 : item.value & 255;
  const row = (label, role, count, rgb, chosen, valueOf, describe) => {
    const heading = document.createElement('div');
    heading.textContent = label;
    box.appendChild(heading);
    const chips = document.createElement('div');
    chips.className = 'chips';
    for (let c = 0; c < count; c++) {
      const chip = document.createElement('button');
      chip.type = 'button';
      chip.className = 'chip' + (c === chosen ? ' chosen' : '');
      chip.dataset.role = role;
      chip.dataset.colour = c;
      chip.style.background = css(rgb(c));
      chip.textContent = c;
      chip.title = describe(c);
      chip.addEventListener('click', () => writeColour(index, valueOf(c)));
      chips.appendChild(chip);
    }
    box.appendChild(chips);
  };
  if (item.kind === 'attribute') {
    const fg = a & 15;
    const bg = (a >> 4) & 7;
    row('foreground', 'fg', 16, textRgb, seen.unset ? -1 : fg, (c) => (a & 0xf0) | c,
      (c) => `${COLOUR_NAMES[c]} on ${COLOUR_NAMES[bg]}: ${formatValue(item, (a & 0xf0) | c)}`);
    row('background', 'bg', 8, textRgb, seen.unset ? -1 : bg, (c) => (a & 0x8f) | (c << 4),
      (c) => `${COLOUR_NAMES[fg]} on ${COLOUR_NAMES[c]}: ${formatValue(item, (a & 0x8f) | (c << 4))}`);
    const label = document.createElement('label');
    const blink = document.createElement('input');
    blink.type = 'checkbox';
    blink.checked = (a & 128) !== 0;
    blink.addEventListener('change', () => writeColour(index, blink.checked ? a | 128 : a & 127));
    label.append(blink, ' blinking (+128; the pictures show it steady)');
    box.appendChild(label);
  } else if (item.kind === 'rip') {
    const rs = ripSeen(item, index + 1);
    row(`${rs ? rs.element : item.keyword}, as the caller sees it`, 'colour', 16, (c) => SCREEN_RGB[c], seen.unset ? -1 : seen.colour,
      (c) => ripValueFor(rs, c), (c) => `${colourName(c)}: ${item.keyword} ${formatValue(item, ripValueFor(rs, c))}`);
  } else {
    const count = item.kind === 'background' ? 8 : 16;
    row(TEXT_PARTS[item.part], 'colour', count, textRgb, seen.unset ? -1 : seen.colour, (c) => c,
      (c) => `${colourName(c)}: ${item.keyword} ${formatValue(item, c)}`);
  }
}

// Writes `n` as the value of line `index`, in the line's own form, as an edit
// of the text (the editor's undo takes it back).
function writeColour(index, n) {
  const config = $('config');
  const lines = configLines();
  const item = colourLine(lines[index]);
  if (!item) return;
  let at = 0;
  for (let i = 0; i < index; i++) at += lines[i].length + 1;
  let text = item.prefix + formatValue(item, n);
  let end = item.end;
  // A comment after the value keeps its column while blanks allow.
  const blanks = /^ +(?=\S)/.exec(lines[index].slice(end));
  if (blanks) {
    end += blanks[0].length;
    text += ' '.repeat(Math.max(1, blanks[0].length - (text.length - (item.end - item.start))));
  }
  config.focus({ preventScroll: true });
  config.setSelectionRange(at + item.start, at + end);
  if (!document.execCommand('insertText', false, text)) {
    config.setRangeText(text, at + item.start, at + end, 'end');
    config.dispatchEvent(new Event('input'));
  }
}

// --- the callers' screens ---

// Text screens are drawn here from their cells, with the glyphs and colours
// of the server's own pictures (its font sheet): no picture to make and send
// for each edit.
const CELL_W = 9;
const CELL_H = 16;
const COLUMNS = 80;
const ROWS = 25;
let font = null;

async function loadFont() {
  const sheet = await api('/api/font');
  const img = new Image();
  img.src = sheet.picture;
  await img.decode();
  const canvas = document.createElement('canvas');
  canvas.width = img.width;
  canvas.height = img.height;
  const context = canvas.getContext('2d');
  context.drawImage(img, 0, 0);
  const pixels = context.getImageData(0, 0, img.width, img.height).data;
  const at = (x, y) => {
    const i = (y * img.width + x) * 4;
    return [pixels[i], pixels[i + 1], pixels[i + 2]];
  };
  const black = at(4, 6 * CELL_H + 8);
  const masks = new Uint8Array(256 * CELL_W * CELL_H);
  for (let g = 0; g < 256; g++) {
    const x0 = (g % 80) * CELL_W;
    const y0 = Math.floor(g / 80) * CELL_H;
    for (let y = 0; y < CELL_H; y++) {
      for (let x = 0; x < CELL_W; x++) {
        const p = at(x0 + x, y0 + y);
        masks[(g * CELL_H + y) * CELL_W + x] = p[0] !== black[0] || p[1] !== black[1] || p[2] !== black[2] ? 1 : 0;
      }
    }
  }
  const fg = [];
  const bg = [];
  for (let c = 0; c < 16; c++) fg.push(at(c * CELL_W + 4, 5 * CELL_H + 8));
  for (let c = 0; c < 8; c++) bg.push(at(c * CELL_W + 4, 6 * CELL_H + 8));
  // Whether a glyph sets any pixel: a cell is drawn on when it does in a
  // colour other than black, or when its background is not black.
  const ink = new Uint8Array(256);
  for (let i = 0; i < masks.length; i++) if (masks[i]) ink[Math.floor(i / (CELL_W * CELL_H))] = 1;
  // Each colour as the four bytes of a pixel read as one number, in the
  // machine's own byte order, so that a pixel is drawn with one write.
  const pixel = (rgb) => new Uint32Array(Uint8Array.of(rgb[0], rgb[1], rgb[2], 255).buffer)[0];
  font = { masks, ink, fg, bg, fgPixels: fg.map(pixel), bgPixels: bg.map(pixel) };
}

// Draws the 80x25 cells; returns the rows down to the last one drawn on.
// The pixels of a text screen, drawn into the same memory each time: a
// screen's worth of new memory (1.1 MB) took longer to come by than the
// drawing. A canvas keeps its own (setting its size again would clear it).
let cellsImage = null;
function drawCells(canvas, cellsBase64) {
  const text = atob(cellsBase64);
  const width = COLUMNS * CELL_W;
  const height = ROWS * CELL_H;
  if (canvas.width !== width) canvas.width = width;
  if (canvas.height !== height) canvas.height = height;
  const context = canvas.getContext('2d');
  if (!cellsImage) {
    const image = context.createImageData(width, height);
    cellsImage = { image, pixels: new Uint32Array(image.data.buffer) };
  }
  const out = cellsImage.pixels;
  const { masks, ink, fgPixels, bgPixels } = font;
  // Local copies: the loop reads them some 300,000 times.
  const columns = COLUMNS;
  const cellW = CELL_W;
  const cellH = CELL_H;
  let rows = 0;
  for (let cell = 0; cell < columns * ROWS; cell++) {
    const glyph = text.charCodeAt(cell * 2);
    const attribute = text.charCodeAt(cell * 2 + 1);
    // Blinking shows steady, as in the pictures.
    const fore = fgPixels[attribute & 15];
    const back = bgPixels[(attribute >> 4) & 7];
    const x0 = (cell % columns) * cellW;
    const y0 = Math.floor(cell / columns) * cellH;
    for (let y = 0, m = glyph * cellH * cellW; y < cellH; y++) {
      for (let o = (y0 + y) * width + x0, end = o + cellW; o < end; o++, m++) out[o] = masks[m] ? fore : back;
    }
    if ((attribute & 0x70) || (ink[glyph] && (attribute & 15))) rows = Math.floor(cell / columns) + 1;
  }
  context.putImageData(cellsImage.image, 0, 0);
  return rows;
}

// The rows of a picture down to its last pixel that is not black.
// Shows a picture of `rows` rows of `rowHeight` pixels down to the row
// `drawn`, and `margin` rows more so that the cut shows; says what is cut.
function cropPicture(figure, width, rows, rowHeight, drawn, margin) {
  const shown = Math.min(rows, Math.max(drawn + margin, 2 * margin));
  const pic = figure.querySelector('.pic');
  pic.style.setProperty('--aspect', `${width} / ${shown * rowHeight}`);
  pic.style.setProperty('--shown', shown / rows);
  figure.style.setProperty('--natural', `${width}px`);
  figure.dataset.shown = shown;
  if (shown === rows) return '';
  return rowHeight === 1 ? ` (pixel rows ${shown}-${rows - 1} black, not shown)` : ` (rows ${shown + 1}-${rows} blank, not shown)`;
}

function levelCards() {
  const p = state.preview;
  const screens = $('screens');
  const all = $('all-help').checked;
  const wanted = [];
  for (const l of p.levels) {
    const helps = all ? HELP_LEVELS : [l.help];
    for (const h of helps) wanted.push({ level: l.level, name: l.name, help: h, rip: false });
    wanted.push({ level: l.level, name: l.name, help: 'NOVICE', rip: true });
  }
  const key = wanted.map((w) => `${w.level}/${w.help}/${w.rip}`).join(',');
  if (screens.dataset.key !== key) {
    screens.dataset.key = key;
    screens.textContent = '';
    for (const l of p.levels) {
      const card = document.createElement('div');
      card.className = 'level';
      card.dataset.level = l.level;
      card.dataset.name = l.name;
      const h = document.createElement('h3');
      h.textContent = `${l.name}: help level ${l.help}` + (l.hasMenu ? '' : ', no menu');
      card.appendChild(h);
      const fitLine = document.createElement('div');
      fitLine.className = 'fitline';
      card.appendChild(fitLine);
      const shots = document.createElement('div');
      shots.className = 'shots';
      for (const w of wanted.filter((x) => x.level === l.level)) shots.appendChild(screenFigure(w));
      card.appendChild(shots);
      screens.appendChild(card);
    }
  }
  for (const card of screens.children) {
    const name = card.dataset.name;
    // The level's own line, and what is found at this level alone; each
    // says the level's name first, as the card does.
    const line = state.check.fit.filter((f) => f.level === name && !f.andAbove)
      .map((f) => (f.text.startsWith(name + ': ') ? f.text.slice(name.length + 2) : f.text));
    card.querySelector('.fitline').textContent = line.join('; ');
  }
  return [...screens.querySelectorAll('.screen')];
}

const ZOOMS = [['fit', 0, 'The screen fitted to its card'], ['1:1', 1, 'A pixel of the screen to a pixel'],
  ['2×', 2, 'Two pixels to a pixel of the screen']];

function screenFigure(w) {
  const figure = document.createElement('figure');
  figure.className = 'screen';
  figure.tabIndex = 0;
  figure.dataset.level = w.level;
  figure.dataset.help = w.help;
  figure.dataset.rip = w.rip ? '1' : '0';
  figure.dataset.name = w.name;
  figure.dataset.zoom = '0';
  const bar = document.createElement('div');
  bar.className = 'bar';
  const what = document.createElement('span');
  what.className = 'what';
  what.textContent = `${w.name}, ${w.rip ? 'RIP' : w.help}`;
  bar.appendChild(what);
  const zoom = document.createElement('span');
  zoom.className = 'zoom';
  for (const [label, z, title] of ZOOMS) {
    const b = document.createElement('button');
    b.type = 'button';
    b.textContent = label;
    b.title = title;
    b.dataset.zoom = z;
    b.classList.toggle('on', z === 0);
    b.addEventListener('click', () => setZoom(figure, z));
    zoom.appendChild(b);
  }
  bar.appendChild(zoom);
  figure.appendChild(bar);
  const frame = document.createElement('div');
  frame.className = 'frame';
  const pic = document.createElement('div');
  pic.className = 'pic';
  const full = document.createElement('div');
  full.className = 'full';
  const img = document.createElement('img');
  img.alt = `${w.name} ${w.rip ? 'RIP' : w.help} screen`;
  full.appendChild(img);
  const canvas = document.createElement('canvas');
  canvas.setAttribute('role', 'img');
  canvas.setAttribute('aria-label', img.alt);
  canvas.hidden = true;
  full.appendChild(canvas);
  pic.appendChild(full);
  frame.appendChild(pic);
  figure.appendChild(frame);
  const answer = document.createElement('div');
  answer.className = 'answer';
  answer.setAttribute('role', 'status');
  figure.appendChild(answer);
  const caption = document.createElement('figcaption');
  caption.textContent = `${w.rip ? 'RIP' : w.help}: drawing…`;
  figure.appendChild(caption);
  figure.addEventListener('focus', () => setFocus(figure));
  figure.addEventListener('click', () => figure.focus({ preventScroll: true }));
  figure.addEventListener('keydown', (event) => {
    if (event.key === 'Escape' && figure.dataset.zoom !== '0') setZoom(figure, 0);
    else if (event.target === figure) hotKey(figure, event);
  });
  return figure;
}

// Enlarges a screen to 1:1 or 2x (it then takes its card's width and scrolls
// within), or fits it to its card again.
function setZoom(figure, zoom) {
  figure.dataset.zoom = zoom;
  figure.style.setProperty('--zoom', zoom);
  figure.classList.toggle('zoomed', zoom > 0);
  for (const b of figure.querySelectorAll('.zoom button')) b.classList.toggle('on', Number(b.dataset.zoom) === zoom);
  figure.scrollIntoView({ block: 'nearest' });
}

// The caller in focus as the server takes it; the help level is the
// configured one until a screen is chosen.
function focusCaller() {
  const f = state.focus;
  let help = f.help;
  if (!help || f.rip) {
    const level = state.preview && state.preview.levels.find((l) => l.level === f.level);
    help = f.rip ? 'NOVICE' : (level ? level.help : 'NOVICE');
  }
  return { level: f.level, help, rip: f.rip };
}

function isFocus(f) {
  const c = focusCaller();
  return Number(f.dataset.level) === c.level && (f.dataset.rip === '1') === c.rip && (c.rip || f.dataset.help === c.help);
}

function setFocus(figure) {
  state.focus = { level: Number(figure.dataset.level), help: figure.dataset.help, rip: figure.dataset.rip === '1' };
  for (const f of document.querySelectorAll('.screen')) f.classList.toggle('focus', f === figure);
}

function inView(element) {
  const r = element.getBoundingClientRect();
  return r.bottom > 0 && r.top < window.innerHeight;
}

async function drawScreen(figure, previewId, generation, given) {
  let screen = given;
  if (!screen) {
    const q = new URLSearchParams({
      preview: previewId, level: figure.dataset.level, help: figure.dataset.help,
      keys: state.keys, rip: figure.dataset.rip,
    });
    try {
      screen = await api('/api/screen?' + q);
    } catch (error) {
      if (error.status === 410) return;  // a newer preview replaced this one
      screen = { outcome: error.message, failed: true, picture: '', buttons: [] };
    }
  }
  if (generation !== state.drawn) return;
  const img = figure.querySelector('img');
  const canvas = figure.querySelector('canvas');
  let cut = '';
  if (screen.cells) {
    // The same cells as shown (a text screen an edit of the RIP layout left
    // alone) are not drawn again.
    if (screen.cells !== figure.dataset.signature || figure.dataset.cut === undefined) {
      figure.dataset.cut = cropPicture(figure, COLUMNS * CELL_W, ROWS, CELL_H, drawCells(canvas, screen.cells), 1);
    }
    cut = figure.dataset.cut;
    img.hidden = true;
    canvas.hidden = false;
  } else if (screen.picture) {
    // A picture as before (a RIP screen an edit of text colours left alone)
    // keeps its cut. The server says where its black rows begin: reading
    // the pixels back here cost some 4 ms a picture.
    if (screen.picture !== figure.dataset.signature || figure.dataset.cut === undefined) {
      img.src = screen.picture;
      await img.decode().catch(() => {});
      if (generation !== state.drawn) return;
      figure.dataset.cut = img.naturalWidth ? cropPicture(figure, img.naturalWidth, img.naturalHeight, 1, screen.rows ?? img.naturalHeight, 6) : '';
    }
    cut = figure.dataset.cut;
    img.hidden = false;
    canvas.hidden = true;
  } else {
    // Nothing to show: the caption says why, with no empty picture above it.
    img.removeAttribute('src');
    img.hidden = true;
    canvas.hidden = true;
    const pic = figure.querySelector('.pic');
    pic.style.removeProperty('--aspect');
    pic.style.removeProperty('--shown');
    delete figure.dataset.shown;
    delete figure.dataset.cut;
  }
  figure.dataset.signature = screen.cells || screen.picture || '';
  figure.classList.toggle('empty', !screen.cells && !screen.picture);
  figure.classList.remove('stale');
  figure.classList.toggle('failed', screen.failed);
  figure.querySelector('figcaption').textContent =
    `${figure.dataset.rip === '1' ? 'RIP' : figure.dataset.help}: ${screen.outcome}${cut}`;
  const full = figure.querySelector('.full');
  for (const old of full.querySelectorAll('.rip-button')) old.remove();
  if (screen.rip) {
    for (const b of screen.buttons) {
      if (!b.hostCommand && !b.label) continue;
      const area = document.createElement('div');
      area.className = 'rip-button';
      const [x0, y0, x1, y1] = b.box;
      Object.assign(area.style, {
        left: `${x0 / 6.4}%`, top: `${y0 / 3.5}%`,
        width: `${(x1 - x0 + 1) / 6.4}%`, height: `${(y1 - y0 + 1) / 3.5}%`,
      });
      area.title = b.label;
      area.dataset.hostCommand = b.hostCommand;
      area.addEventListener('click', (event) => {
        event.stopPropagation();
        figure.focus({ preventScroll: true });
        for (const old of document.querySelectorAll('.rip-button.picked')) old.classList.remove('picked');
        area.classList.add('picked');
        showPicked(figure, b.hostCommand, `RIP button "${b.label}" sends the host "${b.hostCommand}"`);
      });
      full.appendChild(area);
    }
  }
}

// Draws the screen in focus first (the preview may have brought it), then
// those in view, then the rest.
async function drawScreens(focusScreen, focusAsked) {
  const generation = ++state.drawn;
  const previewId = state.preview.id;
  const figures = levelCards();
  for (const f of figures) {
    f.classList.add('stale');
    f.classList.toggle('focus', isFocus(f));
  }
  // No display file: each card says why, as the banner does.
  if (!state.preview.bytes && state.preview.banner) {
    const why = { outcome: state.preview.banner.cause, failed: true, picture: '', buttons: [] };
    await Promise.all(figures.map((f) => drawScreen(f, previewId, generation, why)));
    window.studioTimes.focusShown = window.studioTimes.allShown = performance.now();
    return;
  }
  const focus = figures.filter(isFocus);
  const visible = figures.filter((f) => !isFocus(f) && inView(f));
  const rest = figures.filter((f) => !isFocus(f) && !inView(f));
  window.studioTimes.focusAsked = performance.now();
  for (const f of focus) {
    const same = focusAsked && (f.dataset.rip === '1') === focusAsked.rip && (focusAsked.rip || f.dataset.help === focusAsked.help);
    await drawScreen(f, previewId, generation, same ? focusScreen : undefined);
  }
  if (generation !== state.drawn) return;
  window.studioTimes.focusShown = performance.now();
  // The others in two requests, those in view first: a request each cost
  // more than drawing most of them. Both are asked at once (the server
  // draws them side by side) and shown in that order.
  const asked = [];
  for (const batch of [visible, rest]) {
    for (let at = 0; at < batch.length; at += 64) {
      const part = batch.slice(at, at + 64);
      const q = new URLSearchParams({
        preview: previewId, keys: state.keys,
        callers: part.map((f) => `${f.dataset.level}:${f.dataset.help}:${f.dataset.rip}`).join(','),
      });
      asked.push({ part, reply: api('/api/screens?' + q).then((r) => r.screens, (error) => error) });
    }
  }
  for (const { part, reply } of asked) {
    let screens = await reply;
    if (generation !== state.drawn) return;
    if (screens instanceof Error) {
      if (screens.status === 410) return;
      const why = screens.message;
      screens = part.map(() => ({ outcome: why, failed: true, picture: '', buttons: [] }));
    }
    await Promise.all(part.map((f, i) => drawScreen(f, previewId, generation, screens[i])));
  }
  if (generation !== state.drawn) return;
  window.studioTimes.allShown = performance.now();
}

// What a caller who types `key` (or clicks a button sending it) gets, shown
// under that caller's screen.
function showPicked(figure, key, what) {
  const level = Number(figure.dataset.level);
  const options = state.preview.options.filter((o) => o.level <= level &&
    o.text[0] && o.text[0].toUpperCase() === key.toUpperCase());
  let text = what;
  if (options.length === 0) text += `: no option of ${figure.dataset.name} has the hot key ${key}`;
  else text += ': ' + options.map((o) => `option ${o.slot} "${o.text.trim()}", host command ${o.command}`).join('; ');
  for (const other of document.querySelectorAll('.screen .answer')) if (other.parentNode !== figure) other.textContent = '';
  const answer = figure.querySelector('.answer');
  answer.textContent = text;
  answer.scrollIntoView({ block: 'nearest' });
}

function hotKey(figure, event) {
  if (event.ctrlKey || event.altKey || event.metaKey || event.key.length !== 1) return;
  event.preventDefault();
  for (const old of document.querySelectorAll('.rip-button.picked')) old.classList.remove('picked');
  showPicked(figure, event.key, `${figure.dataset.name} typed "${event.key}"`);
}

// What keeps the callers' screens from being shown, and what to do: one
// banner over them.
function showBanner(banner) {
  const box = $('banner');
  box.hidden = !banner;
  if (!banner) return;
  box.querySelector('.cause').textContent = banner.cause;
  box.querySelector('.next').textContent = banner.next;
}

// --- talking to the server ---

async function preview() {
  if (state.previewing) {
    state.previewAgain = true;
    return;
  }
  state.previewing = true;
  try {
    do {
      state.previewAgain = false;
      const asked = focusCaller();
      const body = { menu: state.menu, focus: { ...asked, keys: state.keys } };
      if (state.dirty) body.config = $('config').value;
      const p = await api('/api/preview', body);
      state.preview = p;
      window.studioTimes.previewed = performance.now();
      $('console').textContent = p.id === null ? '' : p.console + `(exit status ${p.status})`;
      state.check = readReport(p.report);
      showKeys();
      showBanner(p.banner);
      // The screen in focus first, then the notes beside the text.
      let drawing = null;
      if (p.id === null) {
        $('screens').textContent = '';
        $('screens').dataset.key = '';
        window.studioTimes.allShown = performance.now();
      } else if (!state.previewAgain) {
        drawing = drawScreens(p.focus, asked);
      }
      showCheck();
      await drawing;
    } while (state.previewAgain);
  } catch (error) {
    say(error.message, 'bad');
  } finally {
    state.previewing = false;
  }
}

async function loadMenus() {
  const data = await api('/api/menus');
  // Cut at its start when long: the end names the directory.
  $('dir').textContent = '';
  $('dir').appendChild(document.createElement('bdi')).textContent = data.dir;
  $('dir').title = data.dir;
  state.menus = data.menus;
  const select = $('menus');
  const before = state.menu;
  select.textContent = '';
  for (const m of data.menus) {
    const o = document.createElement('option');
    o.value = m.name;
    o.textContent = `${m.file}: ${m.problem ? m.problem : m.title.trim() + ' (' + m.type + ')'}`;
    select.appendChild(o);
  }
  const names = data.menus.map((m) => m.name);
  state.menu = names.includes(before) ? before : (names.find((n) => n.toUpperCase() === 'MAIN') || names[0] || '');
  select.value = state.menu;
  showMenuTitle();
}

function showMenuTitle() {
  const m = state.menus.find((x) => x.name === state.menu);
  const title = $('menu-title');
  title.textContent = !m ? 'no compiled menus here' : m.problem ? `${m.file} cannot be read` : m.title.trim();
  title.title = m && m.problem ? m.problem : title.textContent;
  title.classList.toggle('attention', !!(m && m.problem));
}

async function loadConfig(force) {
  const c = await api('/api/config');
  if (state.dirty && !force) {
    // Said once for each version on disk: a later look, as after Generate
    // writes into the directory, must not cover the newer message.
    if (c.version !== state.configVersion && c.version !== state.warnedVersion) {
      state.warnedVersion = c.version;
      say(`${c.name} changed on disk; Save would refuse. Reload the page to take it.`, 'bad');
    }
    return;
  }
  $('config-name').textContent = c.name + (c.exists ? '' : ' (none yet: a run uses the defaults)');
  if ($('config').value !== c.text) $('config').value = c.text;
  state.configVersion = c.version;
  markDirty(false);
  layoutEditor();
}

function showKeys() {
  const box = $('keys');
  const rip = state.preview ? state.preview.ripKey : 'R';
  if (!box.childElementCount) {
    for (const k of KEY_LETTERS) {
      const b = document.createElement('button');
      b.type = 'button';
      b.textContent = k;
      b.addEventListener('click', () => {
        state.keys = state.keys.includes(k) ? state.keys.replace(k, '') : state.keys + k;
        showKeys();
        if (state.preview) drawScreens();
      });
      box.appendChild(b);
    }
  }
  for (const b of box.children) {
    b.classList.toggle('held', state.keys.includes(b.textContent));
    b.classList.toggle('rip-key', b.textContent === rip);
    b.title = b.textContent === rip ? 'the RIP key: RIP callers hold it' : '';
  }
}

// Waits for changes on disk: a compiled menu, plexbars.cfg or an icon.
async function watchDisk() {
  for (;;) {
    try {
      const w = await api('/api/wait?since=' + state.diskVersion);
      if (w.version !== state.diskVersion) {
        const first = state.diskVersion === 0;
        state.diskVersion = w.version;
        if (!first) {
          await loadMenus();
          await loadConfig(false);
          await preview();
        }
      }
    } catch (error) {
      say('the studio does not answer: ' + error.message, 'bad');
      await new Promise((r) => setTimeout(r, 2000));
    }
  }
}

async function save() {
  try {
    const r = await api('/api/save', { text: $('config').value, version: state.configVersion });
    state.configVersion = r.version;
    markDirty(false);
    say(r.message, 'good');
  } catch (error) {
    say(error.message, 'bad');
  }
}

async function generate(all) {
  try {
    say(all ? 'generating every menu…' : `generating ${state.menu}…`);
    let r = await api('/api/generate', all ? { all: true } : { menu: state.menu });
    // A long run answers with its lines so far, and is asked about again.
    while (r.running) {
      $('console').textContent = r.console;
      r = await api('/api/generate?job=' + r.job);
    }
    $('console').textContent = r.console + `(exit status ${r.status})`;
    $('run-box').open = true;
    const unsaved = state.dirty ? ' (from plexbars.cfg as saved: your edits are not saved)' : '';
    say(r.summary + unsaved, r.severity);
  } catch (error) {
    say(error.message, 'bad');
  }
}

function start() {
  const config = $('config');
  config.addEventListener('input', () => {
    window.studioTimes = { edited: performance.now() };
    markDirty(true);
    preview();
    layoutEditor();
  });
  for (const event of ['keyup', 'click', 'focus', 'select']) config.addEventListener(event, showCaretLine);
  document.addEventListener('selectionchange', () => {
    if (document.activeElement === config) showCaretLine();
  });
  new ResizeObserver(() => layoutEditor()).observe($('editor'));
  $('editor').addEventListener('scroll', placePalette);
  document.addEventListener('mousedown', (event) => {
    if (!$('palette').hidden && !$('palette').contains(event.target) && !event.target.classList.contains('swatch')) {
      closePalette();
    }
  });
  document.addEventListener('keydown', (event) => {
    if (event.key === 'Escape' && !$('palette').hidden) closePalette();
  });
  $('menus').addEventListener('change', () => {
    state.menu = $('menus').value;
    showMenuTitle();
    $('screens').dataset.key = '';
    preview();
  });
  $('all-help').addEventListener('change', () => state.preview && drawScreens());
  $('save').addEventListener('click', save);
  $('generate').addEventListener('click', () => generate(false));
  $('generate-all').addEventListener('click', () => generate(true));
  (async () => {
    showKeys();
    try {
      await loadFont();
      await loadMenus();
      await loadConfig(true);
      await preview();
    } catch (error) {
      say(error.message, 'bad');
    }
    watchDisk();
  })();
}

start();
