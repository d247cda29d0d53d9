// The studio in a real browser: edits a colour and sees the screen change,
// clicks a RIP button, saves, generates, sees a change on disk, and tries
// the refusals a browser's door into the sysop's files must make; picks
// colours from the palette, enlarges screens, and takes screenshots at three
// window sizes (into $STUDIO_SCREENSHOTS, or build/studio-screenshots).
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { examplesCopy, startStudio, launchBrowser, openStudio, buildDir, sourceDir } from './studio_driver.mjs';

const TIMEOUT = 60000;

// A raw request, headers as given (fetch would not let Host be set).
function request(studio, { method = 'GET', path: p = '/', headers = {}, body = '' }) {
  const url = new URL(studio.origin);
  return new Promise((resolve, reject) => {
    const req = http.request({ host: url.hostname, port: url.port, method, path: p, headers, setHost: !headers.Host }, (res) => {
      let data = '';
      res.on('data', (d) => { data += d; });
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: data }));
    });
    req.on('error', reject);
    req.end(body);
  });
}

function step(text) {
  console.log(`studio test: ${text}`);
}

async function focusPicture(page) {
  return page.$eval('.screen.focus', (f) => f.dataset.signature);
}

async function waitForNewFocusPicture(page, before) {
  await page.waitForFunction((old) => {
    const f = document.querySelector('.screen.focus');
    return f && f.dataset.signature && f.dataset.signature !== old && !f.classList.contains('stale');
  }, { timeout: TIMEOUT }, before);
}

// The text screen the page drew from cells is the server's own picture of
// it, pixel for pixel.
async function samePixelsAsThePicture(page, level) {
  return page.evaluate(async (level) => {
    const figure = document.querySelector(`.screen[data-level="${level}"][data-rip="0"]`);
    const canvas = figure.querySelector('canvas');
    const q = new URLSearchParams({
      preview: window.studioPreviewId(), level, help: figure.dataset.help, keys: '', rip: '0', picture: '1',
    });
    const headers = { 'X-Plexview-Studio': sessionStorage.getItem('plexview-studio-token') };
    const screen = await (await fetch('/api/screen?' + q, { headers })).json();
    const img = new Image();
    img.src = screen.picture;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    c.getContext('2d').drawImage(img, 0, 0);
    const want = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    const got = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    if (want.length !== got.length) return `sizes differ: ${img.width}x${img.height} against ${canvas.width}x${canvas.height}`;
    for (let i = 0; i < want.length; i++) if (want[i] !== got[i]) return `pixel ${i / 4} differs`;
    return 'same';
  }, level);
}

async function testExamples(browser) {
  const dir = examplesCopy();
  const configPath = path.join(dir, 'plexbars.cfg');
  fs.chmodSync(configPath, 0o640);
  const studio = await startStudio(dir);
  try {
    const page = await openStudio(browser, studio);
    const menus = await page.$$eval('#menus option', (os) => os.map((o) => o.value));
    assert.deepEqual(menus, ['CHAT', 'FILES', 'MAIN', 'MESSAGE', 'SETTINGS']);
    const screens = await page.$$eval('.screen', (fs) => fs.length);
    assert.equal(screens, 22, 'one text and one RIP screen for each of the 11 levels');

    assert.equal(await samePixelsAsThePicture(page, 2), 'same');
    assert.equal(await samePixelsAsThePicture(page, 10), 'same');

    step('an edit of a colour redraws the screen, unsaved');
    const before = await focusPicture(page);
    await page.evaluate(() => {
      const c = document.getElementById('config');
      c.value = c.value.replace('NHEADER $3F', 'NHEADER $4E');
      c.dispatchEvent(new Event('input'));
    });
    await waitForNewFocusPicture(page, before);
    await page.waitForFunction(() => !document.querySelector('.screen.stale'), { timeout: TIMEOUT });
    assert.equal(await samePixelsAsThePicture(page, 2), 'same');
    assert.match(fs.readFileSync(configPath, 'utf8'), /NHEADER \$3F/, 'nothing saved by an edit');
    assert.match(await page.$eval('#verdicts', (v) => v.textContent), /N header: yellow on red/);
    // Typing into the editor works the same way.
    const typed = await focusPicture(page);
    await page.focus('#config');
    await page.evaluate(() => {
      const c = document.getElementById('config');
      const at = c.value.indexOf('NHEADER $4E') + 'NHEADER $4'.length;
      c.setSelectionRange(at, at + 1);
    });
    await page.keyboard.type('F');
    await waitForNewFocusPicture(page, typed);
    // The other screens follow the one in focus; a button found before they
    // are redrawn would be gone when clicked.
    await page.waitForFunction(() => !document.querySelector('.screen.stale'), { timeout: TIMEOUT });

    step('a RIP button and a hot key say which option they are');
    const ripButton = await page.waitForSelector('.screen[data-level="2"][data-rip="1"] .rip-button[data-host-command="M"]', { timeout: TIMEOUT });
    await ripButton.click();
    const picked = await answerAt(page, '.screen[data-level="2"][data-rip="1"]');
    assert.match(picked, /RIP button "Message menu\s*" sends the host "M"/);
    assert.match(picked, /option 1 "Message menu", host command 101/);
    await page.focus('.screen[data-level="2"][data-rip="0"]');
    await page.keyboard.press('g');
    assert.match(await answerAt(page, '.screen[data-level="2"][data-rip="0"]'), /"Goodbye", host command 301/);

    step('save writes the file, keeping its mode');
    await page.click('#save');
    await page.waitForFunction(() => /saved/.test(document.getElementById('message').textContent), { timeout: TIMEOUT });
    const saved = fs.readFileSync(configPath, 'utf8');
    assert.match(saved, /NHEADER \$4F/);
    assert.equal(saved, fs.readFileSync(path.join(sourceDir, 'examples/plexbars.cfg'), 'utf8').replace('NHEADER $3F', 'NHEADER $4F'));
    assert.equal(fs.statSync(configPath).mode & 0o777, 0o640);

    step('a change on disk shows in the open page');
    const onDisk = saved.replace('NHEADER $4F', 'NHEADER $5F');
    const shown = await focusPicture(page);
    fs.writeFileSync(configPath, onDisk);
    await page.waitForFunction(() => /NHEADER \$5F/.test(document.getElementById('config').value), { timeout: TIMEOUT });
    await waitForNewFocusPicture(page, shown);

    // The host's menu compiler writes a menu anew.
    const menuJson = JSON.parse(fs.readFileSync(path.join(dir, 'main.json'), 'utf8'));
    menuJson.title = 'MAIN MENU RECOMPILED';
    fs.writeFileSync(path.join(dir, 'main.json'), JSON.stringify(menuJson));
    execFileSync(path.join(buildDir, 'plexmenu/plexmenu'), ['build', 'main.json'], { cwd: dir, stdio: 'ignore' });
    await page.waitForFunction(() => /RECOMPILED/.test(document.getElementById('menu-title').textContent), { timeout: TIMEOUT });

    step('save refuses when the file changed on disk since the page loaded it');
    await page.evaluate(() => {
      const c = document.getElementById('config');
      c.value = c.value.replace('NHEADER $5F', 'NHEADER $6F');
      c.dispatchEvent(new Event('input'));
    });
    fs.writeFileSync(configPath, onDisk + '; changed by another editor\n');
    await page.click('#save');
    await page.waitForFunction(() => /changed on disk/.test(document.getElementById('message').textContent), { timeout: TIMEOUT });
    assert.equal(fs.readFileSync(configPath, 'utf8'), onDisk + '; changed by another editor\n');
    // The watch's news of that change may come after Save's refusal; once
    // taken, it is not said again over Generate's result below.
    await page.waitForFunction(() => state.warnedVersion !== '', { timeout: TIMEOUT });

    step('generate writes the display file as plexbar does');
    const bbs = path.join(dir, 'MAIN.BBS');
    assert.equal(fs.existsSync(bbs), false, 'no display file before Generate');
    assert.equal(await generated(page, '#generate'), 'good: wrote MAIN.BBS (from plexbars.cfg as saved: your edits are not saved)');
    assert.match(await page.$eval('#console', (c) => c.textContent), /processing MAIN\.BBS[\s\S]*exit status 0/);
    const expected = path.join(dir, 'expected');
    fs.mkdirSync(expected);
    for (const name of fs.readdirSync(dir)) if (/\.(MNU|ICN|cfg)$/.test(name)) fs.copyFileSync(path.join(dir, name), path.join(expected, name));
    execFileSync(path.join(buildDir, 'driver/plexbar'), ['main'], { cwd: expected, stdio: 'ignore' });
    assert.ok(fs.readFileSync(bbs).equals(fs.readFileSync(path.join(expected, 'MAIN.BBS'))), 'the same bytes as plexbar');

    await nothingForAnotherPort(browser, studio, page);
    await refusals(studio, configPath);
    await page.close();
  } finally {
    studio.child.kill('SIGTERM');
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// The answer to a click or a hot key, shown under the screen.
function answerAt(page, screen) {
  return page.$eval(`${screen} .answer`, (a) => a.textContent);
}

const configLine = (page, n) => page.evaluate((n) => document.getElementById('config').value.split('\n')[n - 1], n);
const lineStarting = (page, start) =>
  page.evaluate((start) => document.getElementById('config').value.split('\n').findIndex((l) => l.startsWith(start)) + 1, start);

// Opens the palette of the line that starts with `start` and picks colour
// `colour` of row `role` (fg, bg, or colour); returns the line as written.
async function pick(page, start, role, colour) {
  const line = await lineStarting(page, start);
  assert.ok(line > 0, `a line starting "${start}"`);
  const swatch = `#gutter .row[data-line="${line}"] .swatch`;
  await page.$eval(swatch, (s) => s.scrollIntoView({ block: 'center' }));
  // A click on the swatch of the line whose palette is open closes it.
  if (!(await page.$eval('#palette', (p, line) => !p.hidden && p.dataset.line === String(line), line))) await page.click(swatch);
  await page.click(`#palette .chip[data-role="${role}"][data-colour="${colour}"]`);
  return configLine(page, line);
}

// Pixels of colour `rgb` in a box of the SYSOP RIP screen's picture.
async function ripPixels(page, [x0, y0, x1, y1], rgb) {
  return page.evaluate(async (box, rgb) => {
    const img = document.querySelector('.screen[data-level="10"][data-rip="1"] img');
    if (!img.complete || !img.naturalWidth || !img.src) return -1;
    const c = document.createElement('canvas');
    c.width = img.naturalWidth;
    c.height = img.naturalHeight;
    c.getContext('2d').drawImage(img, 0, 0);
    const [x0, y0, x1, y1] = box;
    const data = c.getContext('2d').getImageData(x0, y0, x1 - x0 + 1, y1 - y0 + 1).data;
    let count = 0;
    for (let i = 0; i < data.length; i += 4) if (data[i] === rgb[0] && data[i + 1] === rgb[1] && data[i + 2] === rgb[2]) count++;
    return count;
  }, [x0, y0, x1, y1], rgb);
}

async function waitForRipPixels(page, box, rgb, least, what) {
  const deadline = Date.now() + TIMEOUT;
  for (;;) {
    const found = await ripPixels(page, box, rgb);
    if (found >= least) return;
    if (Date.now() > deadline) assert.fail(`${what}: ${found} pixels of ${rgb} where ${least} were wanted`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

// The layout at a window size: the editor stays in view while the screens
// scroll, a text screen is shown legibly and only down to its last row,
// lines wrap instead of running out of sight.
async function checkLayout(page, width, height, shots) {
  await page.setViewport({ width, height });
  await page.waitForFunction(() => !document.querySelector('.screen.stale'), { timeout: TIMEOUT });
  const file = path.join(shots, `studio-${width}.png`);
  await page.screenshot({ path: file });
  step(`${width}x${height}: screenshot in ${file}`);
  const layout = await page.evaluate(() => {
    const screen = document.querySelector('.screen[data-level="2"][data-rip="0"]');
    const config = document.getElementById('config');
    const callers = document.getElementById('callers');
    callers.scrollTop = callers.scrollHeight;
    const editor = document.getElementById('editor').getBoundingClientRect();
    const result = {
      pageScrolls: document.scrollingElement.scrollHeight > window.innerHeight,
      screensScrolled: callers.scrollTop > 0,
      editorInView: editor.top >= 0 && editor.bottom <= window.innerHeight && editor.height > 150,
      editorWidth: editor.width,
      textWidth: screen.querySelector('canvas').getBoundingClientRect().width,
      textShown: screen.querySelector('.pic').getBoundingClientRect().height,
      textFull: screen.querySelector('canvas').getBoundingClientRect().height,
      rowsShown: Number(screen.dataset.shown),
      linesRunOver: config.scrollWidth > config.clientWidth,
    };
    callers.scrollTop = 0;
    return result;
  });
  assert.equal(layout.pageScrolls, false, `${width}: the page itself does not scroll`);
  assert.ok(layout.screensScrolled, `${width}: the screens scroll`);
  assert.ok(layout.editorInView, `${width}: the editor stays in view`);
  assert.ok(layout.editorWidth >= 430, `${width}: the editor is ${layout.editorWidth} px wide`);
  // 80 columns of 9 pixels: at 500 px a glyph is over 6 pixels wide.
  assert.ok(layout.textWidth >= 500, `${width}: a text screen is ${layout.textWidth} px wide`);
  assert.ok(layout.rowsShown < 25 && Math.abs(layout.textShown - layout.textFull * layout.rowsShown / 25) < 1,
    `${width}: the text screen is shown down to row ${layout.rowsShown}: ${layout.textShown} of ${layout.textFull} px`);
  assert.equal(layout.linesRunOver, false, `${width}: long lines wrap`);
}

async function testDesigning(browser) {
  const dir = examplesCopy();
  const studio = await startStudio(dir);
  const shots = process.env.STUDIO_SCREENSHOTS || path.join(buildDir, 'studio-screenshots');
  fs.mkdirSync(shots, { recursive: true });
  try {
    const page = await openStudio(browser, studio);

    step('a note read in full on its line');
    // A misspelt keyword and a line longer than the editor is wide.
    await page.evaluate(() => {
      const c = document.getElementById('config');
      c.value = c.value.replace('NHEADER $3F', 'NHEADR $1E\nNHEADER $3F');
      c.value += 'NHEADER $3F ; a long comment of words that runs on well past the width of the editor at every window size tried\n';
      c.dispatchEvent(new Event('input'));
    });
    await page.waitForFunction(() => /did you mean NHEADER/.test(document.getElementById('verdicts').textContent), { timeout: TIMEOUT });
    const misspelt = await lineStarting(page, 'NHEADR');
    await page.evaluate((n) => {
      const c = document.getElementById('config');
      const at = c.value.split('\n').slice(0, n - 1).join('\n').length + 2;
      c.focus();
      c.setSelectionRange(at, at);
    }, misspelt);
    const note = await page.$eval(`#verdicts .row[data-line="${misspelt}"]`, (row) => {
      row.scrollIntoView({ block: 'center' });
      const span = row.querySelector('span');
      const r = span.getBoundingClientRect();
      const last = span.getClientRects();
      const bottom = last[last.length - 1].bottom - 4;
      return { current: row.classList.contains('current'), text: span.textContent,
        visible: span.contains(document.elementFromPoint(r.left + 12, bottom)) && r.height > row.getBoundingClientRect().height };
    });
    assert.ok(note.current, 'the line being edited is marked');
    assert.match(note.text, /! not read: unknown keyword "NHEADR"; did you mean NHEADER\?/);
    assert.ok(note.visible, 'its note shows whole, over the lines below');

    step('layout at three window sizes');
    // With an answer under a screen; the note of the line edited stays whole.
    // Its buttons are made anew with each drawing: clicked once it is drawn.
    await page.waitForFunction(() => window.studioTimes.allShown && !document.querySelector('.screen.stale'), { timeout: TIMEOUT });
    await (await page.waitForSelector('.screen[data-level="-2"][data-rip="1"] .rip-button[data-host-command="M"]')).click();
    assert.equal(await page.$eval(`#verdicts .row[data-line="${misspelt}"]`, (row) => row.classList.contains('current')), true);
    for (const [w, h] of [[1280, 720], [1366, 768], [1920, 1080]]) await checkLayout(page, w, h, shots);
    const palette = path.join(shots, 'studio-palette.png');
    await page.setViewport({ width: 1366, height: 768 });
    const headerColour = `#gutter .row[data-line="${await lineStarting(page, 'M_RIP_HEADERCOLOR')}"] .swatch`;
    await page.$eval(headerColour, (s) => s.scrollIntoView({ block: 'center' }));
    await page.click(headerColour);
    assert.equal(await page.$eval('#palette', (p) => p.hidden), false);
    await page.screenshot({ path: palette });
    step(`a palette: screenshot in ${palette}`);
    assert.match(await page.$eval('#palette .seen', (s) => s.textContent), /title bars: green \(2\); there the colour is the number given/);

    step('the palette writes a colour in the form of its line');
    const before = await page.$eval('.screen[data-level="2"][data-rip="0"]', (f) => f.dataset.signature);
    assert.equal(await pick(page, 'NHEADER $3F', 'bg', 1), 'NHEADER $1F             ; the title bar');
    assert.equal(await pick(page, 'NHEADER $1F', 'fg', 14), 'NHEADER $1E             ; the title bar');
    assert.match(await page.$eval(`#gutter .row[data-line="${await lineStarting(page, 'NHEADER $1E')}"] .swatch`, (s) => s.title),
      /the title bar: yellow on blue/);
    assert.equal(await pick(page, 'NBACKGROUND', 'colour', 4),
      'NBACKGROUND 4           ; panel background, 0-7 (give it before the foreground)');
    await waitForNewFocusPicture(page, before);
    // Lines of other forms: a decimal attribute, a keyword in lower case,
    // RIP colours that are not yet set.
    await page.evaluate(() => {
      const c = document.getElementById('config');
      c.value = c.value.replace('N_RIP_BUTTONTEXT 15', 'N_RIP_BUTTONTEXT 15\nnlowshadow 16\nN_RIP_BACKGROUND 9\nN_RIP_HEADERTEXT $f');
      c.dispatchEvent(new Event('input'));
    });
    assert.equal(await pick(page, 'nlowshadow', 'fg', 15), 'nlowshadow 31');
    await page.click('#palette input[type="checkbox"]');
    assert.equal(await configLine(page, await lineStarting(page, 'nlowshadow')), 'nlowshadow 159', 'blinking adds 128');

    step('RIP colours are picked as the caller sees them');
    // Each is picked by the colour seen, and found so in the picture: the
    // title bar and the panel show the number given, the title's letters 15
    // minus it.
    const red = [170, 0, 0];
    const brown = [170, 85, 0];
    const yellow = [255, 255, 85];
    assert.equal(await pick(page, 'N_RIP_HEADERCOLOR', 'colour', 4), 'N_RIP_HEADERCOLOR 4     ; RIP colours, 0-15, by colour group');
    await waitForRipPixels(page, [72, 17, 120, 39], red, 49 * 23, 'the title bar is red');
    assert.equal(await pick(page, 'N_RIP_BACKGROUND', 'colour', 6), 'N_RIP_BACKGROUND 6');
    await waitForRipPixels(page, [600, 54, 610, 58], brown, 11 * 5, 'the panel is brown');
    assert.equal(await pick(page, 'N_RIP_HEADERTEXT', 'colour', 14), 'N_RIP_HEADERTEXT $1     ; white button labels on the main menus');
    await waitForRipPixels(page, [250, 18, 440, 40], yellow, 100, 'the title is written in yellow');
    const chosen = await page.$eval('#palette .chip.chosen', (c) => c.dataset.colour);
    assert.equal(chosen, '14', 'the palette marks the colour seen');
    await page.keyboard.press('Escape');
    assert.equal(await page.$eval('#palette', (p) => p.hidden), true);

    step('a screen enlarged to 1:1 and 2x, and back');
    const text = '.screen[data-level="2"][data-rip="0"]';
    const rip = '.screen[data-level="2"][data-rip="1"]';
    const width = (sel) => page.$eval(`${sel} .full`, (e) => e.getBoundingClientRect().width);
    const fitted = await width(text);
    await page.click(`${text} .zoom button[data-zoom="1"]`);
    assert.equal(await width(text), 720);
    await page.click(`${text} .zoom button[data-zoom="2"]`);
    assert.equal(await width(text), 1440);
    await page.click(`${rip} .zoom button[data-zoom="2"]`);
    assert.equal(await width(rip), 1280);
    await page.click(`${text} .zoom button[data-zoom="0"]`);
    assert.equal(await width(text), fitted);
    await page.focus(rip);
    await page.keyboard.press('Escape');
    assert.notEqual(await width(rip), 1280, 'Escape fits the screen again');

    step('the answer to a click or a hot key shows at its screen');
    const button = await page.waitForSelector(`.screen[data-level="10"][data-rip="1"] .rip-button[data-host-command="G"]`, { timeout: TIMEOUT });
    await button.click();
    assert.match(await answerAt(page, '.screen[data-level="10"][data-rip="1"]'), /sends the host "G": option \d+ "Goodbye", host command 301/);
    const shown = await page.$$eval('.screen .answer', (as) => as.filter((a) => a.textContent).length);
    assert.equal(shown, 1, 'one answer, at the screen clicked');
    const answerBox = await page.$eval('.screen[data-level="10"][data-rip="1"] .answer', (a) => {
      const r = a.getBoundingClientRect();
      return r.top >= 0 && r.bottom <= window.innerHeight;
    });
    assert.ok(answerBox, 'the answer is in view');
    await page.focus('.screen[data-level="10"][data-rip="0"]');
    await page.keyboard.press('m');
    assert.match(await answerAt(page, '.screen[data-level="10"][data-rip="0"]'), /SYSOP typed "m": option 1 "Message menu"/);
    assert.equal(await answerAt(page, '.screen[data-level="10"][data-rip="1"]'), '', 'the earlier answer is gone');
    await page.close();
  } finally {
    studio.child.kill('SIGTERM');
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// A server of another local user, on another port: what the browser sends
// it, and the pages it serves.
async function otherServer() {
  const other = { seen: [], framed: '' };
  other.server = http.createServer((req, res) => {
    other.seen.push({ url: req.url, headers: req.headers });
    res.setHeader('Content-Type', 'text/html');
    res.end(req.url === '/frame'
      ? `<!DOCTYPE html><title>other</title><iframe width="800" height="600" src="${other.framed}"></iframe>`
      : '<!DOCTYPE html><title>other</title><p>another server</p>');
  });
  await new Promise((resolve) => other.server.listen(0, '127.0.0.1', resolve));
  other.origin = `http://127.0.0.1:${other.server.address().port}`;
  return other;
}

// With the studio open, a page that sends the browser to another local port
// gives that server nothing of the studio's; a page there that frames the
// studio (even at the printed address, token and all) gets no studio drawn.
async function nothingForAnotherPort(browser, studio, studioPage) {
  step('another local port gets no credential and cannot frame the studio');
  assert.ok(!studioPage.url().includes(studio.token), 'the token has left the address bar');
  const other = await otherServer();
  try {
    const page = await browser.newPage();
    await page.goto(studio.origin + '/', { waitUntil: 'load' });
    // A page of the studio's own origin sends the browser on.
    await page.evaluate((to) => { location.href = to; }, other.origin + '/landing');
    await page.waitForFunction(() => document.title === 'other', { timeout: TIMEOUT });
    await page.goto(other.origin + '/again', { waitUntil: 'load' });
    assert.ok(other.seen.length >= 2, 'the other server was reached');
    for (const { url, headers } of other.seen) {
      const all = url + JSON.stringify(headers);
      assert.ok(!all.includes(studio.token), `no token in ${all}`);
      assert.equal(headers.cookie, undefined, `no cookie in ${all}`);
    }
    other.framed = studio.address;
    await page.goto(`${other.origin}/frame`, { waitUntil: 'load' });
    await new Promise((r) => setTimeout(r, 1000));
    const frame = page.frames().find((f) => f !== page.mainFrame());
    assert.ok(frame, 'the frame is there');
    const drawn = await frame.evaluate(() => !!document.getElementById('config')).catch(() => false);
    assert.equal(drawn, false, `the framed studio is not drawn (${frame.url()})`);
    await page.close();
  } finally {
    other.server.close();
  }
  // A tab opened at the address without the token is refused, and says why.
  const bare = await browser.newPage();
  await bare.goto(studio.origin + '/', { waitUntil: 'load' });
  await bare.waitForFunction(() => /no valid access token/.test(document.getElementById('message').textContent), { timeout: TIMEOUT });
  await bare.close();
}

async function refusals(studio, configPath) {
  step('refusals');
  const host = new URL(studio.origin).host;
  const token = { 'X-Plexview-Studio': studio.token };
  const studioHeaders = { Host: host, ...token, 'Content-Type': 'application/json' };
  const file = fs.readFileSync(configPath, 'utf8');
  const cases = [
    ['no token', { path: '/api/menus', headers: { Host: host } }, 401],
    ['a wrong token', { path: '/api/menus', headers: { Host: host, 'X-Plexview-Studio': '0123456789abcdef0123456789abcdef' } }, 401],
    ['the token as a cookie', { path: '/api/config', headers: { Host: host, Cookie: `plexview_studio_${new URL(studio.origin).port}=${studio.token}` } }, 401],
    ['the token in the address', { path: `/api/config?token=${studio.token}`, headers: { Host: host } }, 401],
    ['a foreign Host (DNS rebinding)', { path: '/api/menus', headers: { Host: 'studio.example:80', ...token } }, 403],
    ['a foreign Origin', { method: 'POST', path: '/api/save', headers: { ...studioHeaders, Origin: 'http://evil.example' },
      body: JSON.stringify({ text: 'NHEADER 1\n', version: 'x' }) }, 403],
    ['a change without the token (a form)', { method: 'POST', path: '/api/generate',
      headers: { Host: host, 'Content-Type': 'text/plain' }, body: '{"all":true}' }, 401],
    ['a path as a menu', { method: 'POST', path: '/api/preview', headers: studioHeaders,
      body: JSON.stringify({ menu: '../../../etc/passwd' }) }, 404],
    ['a path to generate', { method: 'POST', path: '/api/generate', headers: studioHeaders,
      body: JSON.stringify({ menu: '/tmp/MAIN' }) }, 404],
    ['a path as a page', { path: '/../../../etc/passwd', headers: { Host: host, ...token } }, 404],
    ['an oversized body', { method: 'POST', path: '/api/save', headers: studioHeaders,
      body: JSON.stringify({ text: 'x'.repeat(2 << 20), version: 'x' }) }, 413],
    ['a body that is no JSON', { method: 'POST', path: '/api/preview', headers: studioHeaders, body: '{"menu":' }, 400],
  ];
  for (const [what, req, status] of cases) {
    step(`  ${what}`);
    const res = await request(studio, req);
    assert.equal(res.status, status, `${what}: ${res.body}`);
    assert.match(JSON.parse(res.body).error, /\w/, `${what}: a message`);
    assert.equal(res.headers['x-frame-options'], 'DENY', `${what}: not to be framed`);
  }
  // The page's own files come without the token, and hold none.
  const shell = await request(studio, { path: '/', headers: { Host: host } });
  assert.equal(shell.status, 200);
  assert.ok(!shell.body.includes(studio.token));
  assert.match(shell.headers['content-security-policy'], /frame-ancestors 'none'/);
  assert.equal(shell.headers['x-frame-options'], 'DENY');
  assert.equal(shell.headers['x-content-type-options'], 'nosniff');
  assert.equal(fs.readFileSync(configPath, 'utf8'), file, 'no refused request changed the configuration');
  assert.equal(fs.existsSync('/tmp/MAIN.BBS'), false);
  const still = await request(studio, { path: '/api/menus', headers: { Host: host, ...token } });
  assert.equal(still.status, 200, 'the server keeps serving');
}

// The banner's cause and next step, and each card's caption.
async function bannerAndCaptions(page) {
  return page.evaluate(() => ({
    banner: document.getElementById('banner').hidden ? '' : document.getElementById('banner').textContent,
    captions: [...document.querySelectorAll('.screen figcaption')].map((c) => c.textContent),
    picturesShown: [...document.querySelectorAll('.screen img, .screen canvas')].filter((e) => !e.hidden).length,
    notes: [...document.querySelectorAll('#verdicts .row span')].filter((s) => s.textContent).length,
    keys: document.querySelectorAll('#keys button').length,
    title: document.getElementById('menu-title').textContent,
    summary: document.getElementById('summary').textContent,
  }));
}

// Generate's message as it first shows: a change on disk that its files
// make may be told after it.
async function generated(page, button) {
  await page.$eval('#message', (m) => { m.textContent = ''; });
  await page.click(button);
  const said = await page.waitForFunction(() => {
    const m = document.getElementById('message');
    return /\w/.test(m.textContent) && !/…$/.test(m.textContent) && `${m.className}: ${m.textContent}`;
  }, { timeout: TIMEOUT });
  return said.jsonValue();
}

// A menu cut short, then none at all: the banner says why there are no
// screens and what to do, the configuration is still checked, and Generate
// names what it wrote, what it warns of and what failed.
async function testFailures(browser, shots) {
  const dir = examplesCopy();
  const main = path.join(dir, 'MAIN.MNU');
  const whole = fs.readFileSync(main);
  fs.writeFileSync(main, whole.subarray(0, 16 + 3 * 26 + 5));
  fs.appendFileSync(path.join(dir, 'plexbars.cfg'), 'NHEADR 1\n');
  const studio = await startStudio(dir);
  try {
    step('a menu cut short: its cause on the banner and on every card');
    const page = await openStudio(browser, studio);
    await page.setViewport({ width: 1366, height: 768 });
    let seen = await bannerAndCaptions(page);
    assert.match(seen.banner, /^MAIN\.MNU cannot be read: the file ends inside option record \d+ of \d+ compile the menu again/);
    assert.equal(seen.captions.length, 22);
    for (const caption of seen.captions) assert.match(caption, /: MAIN\.MNU cannot be read: the file ends inside option record/);
    assert.equal(seen.picturesShown, 0, 'no empty pictures');
    assert.equal(seen.title, 'MAIN.MNU cannot be read');
    assert.ok(seen.notes >= 40, `the configuration's notes stay: ${seen.notes}`);
    assert.match(seen.summary, /1 line of plexbars\.cfg needs attention/);
    await page.screenshot({ path: path.join(shots, 'studio-menu-cut-short.png') });

    step('Generate names what it wrote, warns of and failed');
    assert.match(await generated(page, '#generate'), /^bad: wrote no display file; 1 warning: 1 line of plexbars\.cfg needs attention; plexbar ended with status \d+: MAIN\.MNU: the file ends inside option record/);
    assert.match(await generated(page, '#generate-all'),
      /^bad: wrote CHAT\.BBS, FILES\.BBS, MESSAGE\.BBS, SETTINGS\.BBS \(4 files\); 1 warning: 1 line of plexbars\.cfg needs attention; plexbar ended with status \d+: MAIN\.MNU: .*; 1 of 5 menus failed: MAIN\.MNU$/);
    fs.writeFileSync(main, whole);
    await page.waitForFunction(() => document.getElementById('banner').hidden && window.studioTimes.allShown &&
      !document.querySelector('.screen.stale'), { timeout: TIMEOUT });
    assert.equal(await generated(page, '#generate'), 'warning: wrote MAIN.BBS; 1 warning: 1 line of plexbars.cfg needs attention');

    step('a directory without menus: plexbars.cfg checked, the keys there, Generate explains');
    for (const name of fs.readdirSync(dir)) if (/\.(MNU|BBS)$/.test(name)) fs.rmSync(path.join(dir, name));
    await page.waitForFunction(() => !document.getElementById('banner').hidden, { timeout: TIMEOUT });
    seen = await bannerAndCaptions(page);
    assert.match(seen.banner, /^no compiled menu \(\.MNU\) in .*: there are no callers' screens to show put the BBS's compiled menus in /);
    assert.equal(seen.captions.length, 0);
    assert.equal(seen.keys, 32);
    assert.ok(seen.notes >= 40, `the configuration's notes stay: ${seen.notes}`);
    assert.equal(seen.title, 'no compiled menus here');
    for (const button of ['#generate', '#generate-all']) {
      assert.match(await generated(page, button), /^bad: no compiled menu \(\.MNU\) in .*, so nothing to generate: put the BBS's compiled menus there/);
    }
    await page.screenshot({ path: path.join(shots, 'studio-no-menus.png') });
    await page.close();
  } finally {
    studio.child.kill('SIGTERM');
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

async function testManyMenus(browser) {
  step('a directory of 200 menus');
  const dir = examplesCopy();
  for (let i = 0; i < 200; i++) {
    const json = JSON.parse(fs.readFileSync(path.join(sourceDir, 'examples', ['main', 'files', 'message', 'chat', 'settings'][i % 5] + '.json')));
    json.title = `MENU ${i}`;
    fs.writeFileSync(path.join(dir, `m${i}.json`), JSON.stringify(json));
    execFileSync(path.join(buildDir, 'plexmenu/plexmenu'), ['build', `m${i}.json`], { cwd: dir, stdio: 'ignore' });
  }
  const studio = await startStudio(dir);
  try {
    const page = await openStudio(browser, studio);
    assert.equal(await page.$$eval('#menus option', (os) => os.length), 205);
    await page.select('#menus', 'M199');
    await page.waitForFunction(() => window.studioTimes.allShown && document.querySelectorAll('.screen.stale').length === 0 &&
      /MENU 199/.test(document.getElementById('menu-title').textContent), { timeout: TIMEOUT });
    await page.click('#generate-all');
    await page.waitForFunction(() => /wrote|status/.test(document.getElementById('message').textContent), { timeout: 120000 });
    assert.match(await page.$eval('#message', (m) => m.textContent), /^wrote CHAT\.BBS, FILES\.BBS, .* \(205 files\)$/);
    assert.equal(fs.readdirSync(dir).filter((n) => n.endsWith('.BBS')).length, 205);
    await page.close();
  } finally {
    studio.child.kill('SIGTERM');
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

const browser = await launchBrowser();
try {
  await testExamples(browser);
  await testDesigning(browser);
  const shots = process.env.STUDIO_SCREENSHOTS || path.join(buildDir, 'studio-screenshots');
  await testFailures(browser, shots);
  await testManyMenus(browser);
  step('passed');
} finally {
  await browser.close();
}
