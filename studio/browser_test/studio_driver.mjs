// What the browser test and the studio's benchmark share: a directory of
// compiled example menus, a running plexview --serve, headless Chromium.
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

export const sourceDir = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
export const buildDir = path.resolve(process.env.PLEXBAR_BUILD || path.join(sourceDir, 'build'));
const plexmenu = path.join(buildDir, 'plexmenu/plexmenu');
const plexview = path.join(buildDir, 'plexview/plexview');

// A copy of examples/ with its menus compiled, as run.sh makes them.
export function examplesCopy() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'plexview-studio-'));
  for (const name of fs.readdirSync(path.join(sourceDir, 'examples'))) {
    if (/\.(json|cfg|ICN)$/i.test(name)) fs.copyFileSync(path.join(sourceDir, 'examples', name), path.join(dir, name));
  }
  for (const name of fs.readdirSync(dir).filter((n) => n.endsWith('.json'))) {
    execFileSync(plexmenu, ['build', name], { cwd: dir, stdio: 'ignore' });
  }
  return dir;
}

// Starts plexview --serve on `dir`; resolves with its address (the token in
// its fragment) once it has printed it.
export function startStudio(dir) {
  return new Promise((resolve, reject) => {
    const child = spawn(plexview, ['--serve', dir], { stdio: ['ignore', 'pipe', 'pipe'] });
    let out = '';
    let err = '';
    child.stderr.on('data', (d) => { err += d; });
    child.stdout.on('data', (d) => {
      out += d;
      const m = /at (http:\/\/\S+)/.exec(out);
      if (m) {
        const url = new URL(m[1]);
        resolve({ child, address: m[1], origin: url.origin, token: url.hash.replace(/^#token=/, '') });
      }
    });
    child.on('exit', (code) => reject(new Error(`plexview --serve ended with ${code}: ${err}`)));
  });
}

export async function launchBrowser() {
  const args = ['--headless=new', '--disable-gpu', '--disable-dev-shm-usage'];
  // As root (CI) Chromium runs only without its sandbox.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args,
    defaultViewport: { width: 1500, height: 1000 },
  });
}

// Opens the studio and waits until every screen of the menu is drawn.
export async function openStudio(browser, studio) {
  const page = await browser.newPage();
  await page.goto(studio.address, { waitUntil: 'load' });
  await page.waitForFunction(() => window.studioTimes && window.studioTimes.allShown, { timeout: 60000 });
  return page;
}

export function loadAverage() {
  return fs.readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');
}
