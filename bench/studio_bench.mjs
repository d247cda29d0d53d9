// The studio's speed in a real browser: an edit of plexbars.cfg until the
// caller in focus shows it, and until every screen of the menu does. Run by
// bench/studio_bench.sh; reports, never fails.
import { examplesCopy, startStudio, launchBrowser, openStudio, loadAverage } from '../studio/browser_test/studio_driver.mjs';
import fs from 'node:fs';

const edits = Number(process.env.STUDIO_BENCH_EDITS || 30);
const colours = ['$3F', '$4E', '$1F', '$5E', '$2F', '$6F'];
// An edit of the text colours changes the text screens; one of the RIP
// buttons' layout changes every RIP screen.
const kinds = {
  text: (t, i) => t.replace(/^NHEADER \S+/m, 'NHEADER ' + colours[i % 6]).replace(/^MHEADER \S+/m, 'MHEADER ' + colours[i % 6])
    .replace(/^FHEADER \S+/m, 'FHEADER ' + colours[i % 6]).replace(/^CHEADER \S+/m, 'CHEADER ' + colours[i % 6]),
  RIP: (t, i) => t.replace(/^RIP_BUTTONSPERLINE \S+/m, 'RIP_BUTTONSPERLINE ' + (3 + (i % 3))),
};

function stats(values) {
  const v = [...values].sort((a, b) => a - b);
  const at = (q) => v[Math.min(v.length - 1, Math.floor(q * v.length))];
  return `median ${at(0.5).toFixed(0)} ms, 90th percentile ${at(0.9).toFixed(0)} ms, max ${v[v.length - 1].toFixed(0)} ms`;
}

async function measure(page, menu, allHelp, kind) {
  await page.select('#menus', menu);
  if ((await page.$eval('#all-help', (c) => c.checked)) !== allHelp) await page.click('#all-help');
  await page.waitForFunction(() => window.studioTimes.allShown && !document.querySelector('.screen.stale'), { timeout: 120000 });
  const screens = await page.$$eval('.screen', (s) => s.length);
  const focus = [];
  const all = [];
  const previewed = [];
  const asked = [];
  const load = [loadAverage()];
  for (let i = 0; i < edits; i++) {
    const edited = kinds[kind]((await page.$eval('#config', (t) => t.value)), i);
    await page.evaluate((text) => {
      const t = document.getElementById('config');
      t.value = text;
      t.dispatchEvent(new Event('input'));
    }, edited);
    await page.waitForFunction(() => window.studioTimes.allShown, { timeout: 120000 });
    const t = await page.evaluate(() => window.studioTimes);
    focus.push(t.focusShown - t.edited);
    previewed.push(t.previewed - t.edited);
    asked.push(t.focusAsked - t.edited);
    all.push(t.allShown - t.edited);
  }
  load.push(loadAverage());
  console.log(`${menu}, ${screens} screens${allHelp ? ' (every help level)' : ''}, ${edits} edits of ${kind === 'RIP' ? 'the RIP layout' : 'text colours'} (load average before ${load[0]}, after ${load[1]}):`);
  console.log(`  caller in focus: ${stats(focus)}`);
  console.log(`    of which the edit until the preview's reply is in the page: ${stats(previewed)}`);
  console.log(`    and the page's own work before asking for the screen: ${stats(asked)} (from the edit)`);
  console.log(`  every screen:    ${stats(all)}`);
  if (!allHelp) await roundTrips(page, menu, kind);
}

// The same preview request (run, --check and the screen in focus) sent
// from here, outside the browser: the server's part of an edit and one
// HTTP round trip.
async function roundTrips(page, menu, kind) {
  const text = await page.$eval('#config', (t) => t.value);
  const ask = (body) => fetch(studio.origin + '/api/preview', {
    method: 'POST',
    headers: { 'X-Plexview-Studio': studio.token, 'Content-Type': 'application/json' },
    body: JSON.stringify(body),
  }).then((r) => r.json());
  const first = await ask({ menu, config: text });
  const help = first.levels.find((l) => l.level === 2).help;
  const times = [];
  for (let i = 0; i < edits; i++) {
    const body = { menu, config: kinds[kind](text, i + 1), focus: { level: 2, help, rip: false, keys: '' } };
    const start = performance.now();
    await ask(body);
    times.push(performance.now() - start);
  }
  console.log(`  the preview request from outside the browser: ${stats(times)}`);
  // And by a bare fetch in the page, without the page's handling of an edit;
  // the browser's own timing of it (Resource Timing) says where it went: a
  // new connection, the wait for the reply's first byte (the server's work
  // and the way there and back), the reply's bytes.
  const inPage = [];
  const connect = [];
  const firstByte = [];
  const bytes = [];
  for (let i = 0; i < edits; i++) {
    const body = { menu, config: kinds[kind](text, i + 1), focus: { level: 2, help, rip: false, keys: '' } };
    const t = await page.evaluate(async (b, token) => {
      performance.clearResourceTimings();
      const start = performance.now();
      const r = await fetch('/api/preview', {
        method: 'POST',
        headers: { 'X-Plexview-Studio': token, 'Content-Type': 'application/json' },
        body: JSON.stringify(b),
      });
      await r.json();
      const total = performance.now() - start;
      const e = performance.getEntriesByType('resource').find((x) => x.name.endsWith('/api/preview'));
      return { total, connect: e.connectEnd - e.connectStart, firstByte: e.responseStart - e.requestStart, bytes: e.responseEnd - e.responseStart };
    }, body, studio.token);
    inPage.push(t.total);
    connect.push(t.connect);
    firstByte.push(t.firstByte);
    bytes.push(t.bytes);
  }
  console.log(`  the same request by a bare fetch in the page:  ${stats(inPage)}`);
  console.log(`    of which a new connection: ${stats(connect)}`);
  console.log(`    the wait for the reply's first byte: ${stats(firstByte)}`);
  console.log(`    the reply's bytes: ${stats(bytes)}`);
}

const dir = examplesCopy();
const studio = await startStudio(dir);
const browser = await launchBrowser();
try {
  const page = await openStudio(browser, studio);
  console.log(`${new Date().toISOString()}, ${fs.readFileSync('/proc/cpuinfo', 'utf8').match(/processor/g).length} cores`);
  for (const menu of ['MAIN', 'SETTINGS']) {
    for (const kind of ['text', 'RIP']) {
      await measure(page, menu, false, kind);
      await measure(page, menu, true, kind);
    }
  }
} finally {
  await browser.close();
  studio.child.kill('SIGTERM');
  fs.rmSync(dir, { recursive: true, force: true });
}
