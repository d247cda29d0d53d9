// The studio in a real browser: edits a colour and sees the screen change,
// clicks a RIP button, saves, generates, sees a change on disk, and tries
// the refusals a browser's door into the sysop's files must make.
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
    if (process.env.STUDIO_SCREENSHOT) {
      await page.screenshot({ path: process.env.STUDIO_SCREENSHOT });
      step(`screenshot in ${process.env.STUDIO_SCREENSHOT}`);
    }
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
    const picked = await page.$eval('#picked', (p) => p.textContent);
    assert.match(picked, /RIP button "Message menu\s*" sends the host "M"/);
    assert.match(picked, /option 1 "Message menu", host command 101/);
    await page.focus('.screen[data-level="2"][data-rip="0"]');
    await page.keyboard.press('g');
    assert.match(await page.$eval('#picked', (p) => p.textContent), /"Goodbye", host command 301/);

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

    step('generate writes the display file as plexbar does');
    const bbs = path.join(dir, 'MAIN.BBS');
    assert.equal(fs.existsSync(bbs), false, 'no display file before Generate');
    await page.click('#generate');
    await page.waitForFunction(() => /generated|status/.test(document.getElementById('message').textContent), { timeout: TIMEOUT });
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
    await page.waitForFunction(() => /generated|status/.test(document.getElementById('message').textContent), { timeout: 120000 });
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
  await testManyMenus(browser);
  step('passed');
} finally {
  await browser.close();
}
