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
  dirty: false,        // edits not saved
  preview: null,       // the server's latest preview of the menu
  keys: '',
  focus: { level: 2, help: null, rip: false },
  diskVersion: 0,
  previewing: false,
  previewAgain: false,
  drawn: 0,            // bumped by each preview: late screens of an older one are dropped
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
  m.className = kind || '';
}

function markDirty(dirty) {
  state.dirty = dirty;
  $('dirty').textContent = dirty ? '(edited, not saved)' : '';
}

// --- the configuration and its verdicts ---

function showLineNumbers() {
  const count = $('config').value.split('\n').length;
  const numbers = $('numbers');
  if (numbers.childElementCount === count) return;
  numbers.textContent = '';
  for (let i = 1; i <= count; i++) {
    const d = document.createElement('div');
    d.textContent = i;
    numbers.appendChild(d);
  }
}

// plexbar --check's report: what each line did, and each level's fit.
function parseCheck(text) {
  const lines = {};
  const fit = [];
  let summary = '';
  let current = null;
  let inFit = false;
  for (const row of text.split('\n')) {
    let m;
    if ((m = /^line (\d+): /.exec(row))) {
      current = lines[m[1]] = [];
      inFit = false;
    } else if (/^Checking .* on the callers' screens/.test(row)) {
      current = null;
      inFit = true;
    } else if (row.startsWith('summary: ')) {
      summary = row.slice(9);
    } else if (row.startsWith('  ')) {
      const item = row.slice(2);
      const kind = item.startsWith('! ') ? 'attention' : item.startsWith('~ ') ? 'note' : 'did';
      const entry = { kind, text: kind === 'did' ? item : item.slice(2) };
      if (inFit) fit.push(entry);
      else if (current) current.push(entry);
    }
  }
  return { lines, fit, summary };
}

function showCheck(check) {
  const count = $('config').value.split('\n').length;
  const verdicts = $('verdicts');
  verdicts.textContent = '';
  for (let i = 1; i <= count; i++) {
    const d = document.createElement('div');
    const items = check.lines[i] || [];
    const worst = items.find((x) => x.kind === 'attention') || items.find((x) => x.kind === 'note') || items[0];
    if (worst) {
      d.textContent = (worst.kind === 'attention' ? '! ' : worst.kind === 'note' ? '~ ' : '') +
        items.map((x) => x.text).join('; ');
      d.className = worst.kind;
      d.title = items.map((x) => x.text).join('\n');
    }
    verdicts.appendChild(d);
  }
  verdicts.scrollTop = $('config').scrollTop;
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

// --- the callers' screens ---

// Text screens are drawn here from their cells, with the glyphs and colours
// of the server's own pictures (its font sheet): no picture to make and send
// for each edit.
const CELL_W = 9;
const CELL_H = 16;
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
  font = { masks, fg, bg };
}

function drawCells(canvas, cellsBase64) {
  const cells = Uint8Array.from(atob(cellsBase64), (c) => c.charCodeAt(0));
  canvas.width = 80 * CELL_W;
  canvas.height = 25 * CELL_H;
  const context = canvas.getContext('2d');
  const image = context.createImageData(canvas.width, canvas.height);
  const out = image.data;
  for (let cell = 0; cell < 80 * 25; cell++) {
    const glyph = cells[cell * 2];
    const attribute = cells[cell * 2 + 1];
    // Blinking shows steady, as in the pictures.
    const fore = font.fg[attribute & 15];
    const back = font.bg[(attribute >> 4) & 7];
    const x0 = (cell % 80) * CELL_W;
    const y0 = Math.floor(cell / 80) * CELL_H;
    for (let y = 0; y < CELL_H; y++) {
      let o = ((y0 + y) * canvas.width + x0) * 4;
      let m = (glyph * CELL_H + y) * CELL_W;
      for (let x = 0; x < CELL_W; x++, o += 4, m++) {
        const c = font.masks[m] ? fore : back;
        out[o] = c[0];
        out[o + 1] = c[1];
        out[o + 2] = c[2];
        out[o + 3] = 255;
      }
    }
  }
  context.putImageData(image, 0, 0);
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
    const fits = parseCheck(p.check).fit;
    for (const l of p.levels) {
      const card = document.createElement('div');
      card.className = 'level';
      card.dataset.level = l.level;
      const h = document.createElement('h3');
      h.textContent = `${l.name}: help level ${l.help}` + (l.hasMenu ? '' : ', no menu');
      card.appendChild(h);
      const fitLine = document.createElement('div');
      fitLine.className = 'fitline';
      card.appendChild(fitLine);
      for (const w of wanted.filter((x) => x.level === l.level)) card.appendChild(screenFigure(w));
      screens.appendChild(card);
    }
  }
  const fits = parseCheck(p.check).fit;
  for (const card of screens.children) {
    const name = card.querySelector('h3').textContent.split(':')[0];
    const line = fits.filter((f) => f.text.startsWith(name + ':')).map((f) => f.text.slice(name.length + 2));
    card.querySelector('.fitline').textContent = line.join('; ');
  }
  return [...screens.querySelectorAll('.screen')];
}

function screenFigure(w) {
  const figure = document.createElement('figure');
  figure.className = 'screen';
  figure.tabIndex = 0;
  figure.dataset.level = w.level;
  figure.dataset.help = w.help;
  figure.dataset.rip = w.rip ? '1' : '0';
  figure.dataset.name = w.name;
  const pic = document.createElement('div');
  pic.className = 'pic';
  pic.style.position = 'relative';
  const img = document.createElement('img');
  img.alt = `${w.name} ${w.rip ? 'RIP' : w.help} screen`;
  pic.appendChild(img);
  const canvas = document.createElement('canvas');
  canvas.setAttribute('role', 'img');
  canvas.setAttribute('aria-label', img.alt);
  canvas.hidden = true;
  pic.appendChild(canvas);
  figure.appendChild(pic);
  const caption = document.createElement('figcaption');
  caption.textContent = `${w.rip ? 'RIP' : w.help}: drawing…`;
  figure.appendChild(caption);
  figure.addEventListener('focus', () => setFocus(figure));
  figure.addEventListener('click', () => figure.focus());
  figure.addEventListener('keydown', (event) => hotKey(figure, event));
  return figure;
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
  if (screen.cells) {
    drawCells(canvas, screen.cells);
    img.hidden = true;
    canvas.hidden = false;
  } else if (screen.picture) {
    img.src = screen.picture;
    await img.decode().catch(() => {});
    img.hidden = false;
    canvas.hidden = true;
  } else {
    img.removeAttribute('src');
    img.hidden = false;
    canvas.hidden = true;
  }
  figure.dataset.signature = screen.cells || screen.picture || '';
  figure.classList.remove('stale');
  figure.classList.toggle('failed', screen.failed);
  figure.querySelector('figcaption').textContent =
    `${figure.dataset.rip === '1' ? 'RIP' : figure.dataset.help}: ${screen.outcome}`;
  const pic = figure.querySelector('.pic');
  for (const old of pic.querySelectorAll('.rip-button')) old.remove();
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
        figure.focus();
        showPicked(figure, b.hostCommand, `RIP button "${b.label}" sends the host "${b.hostCommand}"`);
      });
      pic.appendChild(area);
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
  // more than drawing most of them.
  for (const batch of [visible, rest]) {
    for (let at = 0; at < batch.length && generation === state.drawn; at += 64) {
      const part = batch.slice(at, at + 64);
      const q = new URLSearchParams({
        preview: previewId, keys: state.keys,
        callers: part.map((f) => `${f.dataset.level}:${f.dataset.help}:${f.dataset.rip}`).join(','),
      });
      let screens;
      try {
        screens = (await api('/api/screens?' + q)).screens;
      } catch (error) {
        if (error.status === 410) return;
        screens = part.map(() => ({ outcome: error.message, failed: true, picture: '', buttons: [] }));
      }
      await Promise.all(part.map((f, i) => drawScreen(f, previewId, generation, screens[i])));
    }
  }
  if (generation !== state.drawn) return;
  window.studioTimes.allShown = performance.now();
}

// What a caller who types `key` (or clicks a button sending it) gets.
function showPicked(figure, key, what) {
  const level = Number(figure.dataset.level);
  const options = state.preview.options.filter((o) => o.level <= level &&
    o.text[0] && o.text[0].toUpperCase() === key.toUpperCase());
  let text = what;
  if (options.length === 0) text += `: no option of ${figure.dataset.name} has the hot key ${key}`;
  else text += ': ' + options.map((o) => `option ${o.slot} "${o.text.trim()}", host command ${o.command}`).join('; ');
  $('picked').textContent = text;
}

function hotKey(figure, event) {
  if (event.ctrlKey || event.altKey || event.metaKey || event.key.length !== 1) return;
  event.preventDefault();
  showPicked(figure, event.key, `${figure.dataset.name} typed "${event.key}"`);
}

// --- talking to the server ---

async function preview() {
  if (!state.menu) return;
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
      $('console').textContent = p.console + `(exit status ${p.status})`;
      showCheck(parseCheck(p.check));
      showKeys();
      if (!state.previewAgain) await drawScreens(p.focus, asked);
    } while (state.previewAgain);
  } catch (error) {
    say(error.message, 'bad');
  } finally {
    state.previewing = false;
  }
}

async function loadMenus() {
  const data = await api('/api/menus');
  $('dir').textContent = data.dir;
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
  const m = data.menus.find((x) => x.name === state.menu);
  $('menu-title').textContent = m ? m.title.trim() : 'no compiled menus here';
}

async function loadConfig(force) {
  const c = await api('/api/config');
  if (state.dirty && !force) {
    if (c.version !== state.configVersion) say(`${c.name} changed on disk; Save would refuse. Reload the page to take it.`, 'bad');
    return;
  }
  $('config-name').textContent = c.name + (c.exists ? '' : ' (none yet: a run uses the defaults)');
  if ($('config').value !== c.text) $('config').value = c.text;
  state.configVersion = c.version;
  markDirty(false);
  showLineNumbers();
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
    const unsaved = state.dirty ? ' (from plexbars.cfg as saved: your edits are not saved)' : '';
    say((r.status === 0 ? 'generated' : `plexbar ended with status ${r.status}`) + unsaved, r.status === 0 ? 'good' : 'bad');
  } catch (error) {
    say(error.message, 'bad');
  }
}

function start() {
  const config = $('config');
  config.addEventListener('input', () => {
    window.studioTimes = { edited: performance.now() };
    markDirty(true);
    showLineNumbers();
    preview();
  });
  config.addEventListener('scroll', () => {
    $('verdicts').scrollTop = config.scrollTop;
    $('numbers').scrollTop = config.scrollTop;
  });
  $('menus').addEventListener('change', () => {
    state.menu = $('menus').value;
    const m = state.menus.find((x) => x.name === state.menu);
    $('menu-title').textContent = m ? m.title.trim() : '';
    $('screens').dataset.key = '';
    preview();
  });
  $('all-help').addEventListener('change', () => state.preview && drawScreens());
  $('save').addEventListener('click', save);
  $('generate').addEventListener('click', () => generate(false));
  $('generate-all').addEventListener('click', () => generate(true));
  (async () => {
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
