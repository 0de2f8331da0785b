// What the page's tests share: the system's Chromium, headless, in a new
// empty profile that talks to no one; the page opened from file:// or from
// a static server on the loopback; its state and its canvas's pixels.
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { inflateSync } from 'node:zlib';
import puppeteer from 'puppeteer-core';

// Where the build put the page and the trace tool, unless said otherwise.
export const PageDir = process.env.VORLANTIS_WEB_PAGE_DIR ||
  '@VORLANTIS_WEB_PAGE_DIR@';
if (!PageDir || !existsSync(join(PageDir, 'index.html'))) {
  throw new Error('no page in ' + PageDir + ' (cmake --build --preset web ' +
                  'makes it)');
}
export const TraceTool = process.env.VORLANTIS_TRACE || '@VORLANTIS_TRACE@';
const Chromium = process.env.VORLANTIS_CHROMIUM || '/usr/bin/chromium';

// Generous: CI's machine may have two busy cores.
export const Patience = 60000;

export async function launch() {
  const profile = mkdtempSync(join(tmpdir(), 'vorlantis-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic',
    '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'];
  // Chromium's sandbox refuses to run as root; it is kept everywhere else.
  if (process.getuid?.() === 0) {
    args.push('--no-sandbox');
  }
  // The new empty profile goes to Chromium as --user-data-dir.
  const browser = await puppeteer.launch({
    executablePath: Chromium, headless: true, args: args,
    userDataDir: profile, protocolTimeout: Patience,
  });
  const close = browser.close.bind(browser);
  browser.close = async function () {
    await close();
    rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

export function pageUrl(query = '') {
  return pathToFileURL(join(PageDir, 'index.html')).href + query;
}

// A page of this size in CSS pixels at this device pixel ratio, whose
// screen is `screen` CSS pixels (the page's own size unless given), with
// every request outside the page's own files noted; `before` runs in the
// page before its own script does.
export async function openPage(browser, url, { width = 640, height = 480,
  ratio = 1, screen = null, before = null } = {}) {
  const page = await browser.newPage();
  if (before) {
    await page.evaluateOnNewDocument(before);
  }
  page.foreignRequests = [];
  page.consoleErrors = [];
  const base = url.slice(0, url.lastIndexOf('/') + 1);
  page.on('request', function (request) {
    if (!request.url().startsWith(base)) {
      page.foreignRequests.push(request.url());
    }
  });
  page.on('console', function (entry) {
    if (entry.type() === 'error') {
      page.consoleErrors.push(entry.text());
    }
  });
  page.on('pageerror', function (error) {
    page.consoleErrors.push(String(error));
  });
  await setSize(page, { width, height, ratio, screen });
  await page.goto(url);
  return page;
}

export async function setSize(page, { width, height, ratio = 1,
  screen = null }) {
  const session = await page.createCDPSession();
  await session.send('Emulation.setDeviceMetricsOverride', {
    width: width, height: height, deviceScaleFactor: ratio, mobile: false,
    screenWidth: screen ? screen.width : width,
    screenHeight: screen ? screen.height : height,
  });
}

export async function state(page) {
  return page.evaluate(() => document.documentElement.dataset.state);
}

export async function waitForState(page, wanted, what) {
  const states = Array.isArray(wanted) ? wanted : [wanted];
  try {
    await page.waitForFunction(
      (list) => list.includes(document.documentElement.dataset.state),
      { timeout: Patience, polling: 20 }, states);
  } catch (error) {
    throw new Error(what + ': the page never reached "' + states.join('" or "') +
      '"; it is "' + await state(page) + '"');
  }
}

// The page's count of points drawn so far.
export async function pointsDrawn(page) {
  return Number(await page.evaluate(
    () => document.documentElement.dataset.points || '0'));
}

// Waits until the run has drawn this many more points than now, or has
// ended.
export async function waitForPoints(page, more, what) {
  const target = await pointsDrawn(page) + more;
  try {
    await page.waitForFunction((n) => {
      const root = document.documentElement.dataset;
      return Number(root.points || 0) >= n ||
        (root.state !== 'running' && root.state !== 'drawn');
    }, { timeout: Patience, polling: 20 }, target);
  } catch (error) {
    throw new Error(what + ': the run never drew ' + more + ' more points');
  }
}

// Starts a full-screen run with the overlay's click.
export async function startFromOverlay(page) {
  await waitForState(page, 'overlay', 'the page loaded');
  await page.click('#overlay');
  await waitForState(page, ['running', 'drawn'], 'the overlay started a run');
}

// The canvas's pixels as rows of red, green and blue bytes.
export async function canvasRgb(page) {
  const result = await page.evaluate(() => {
    const canvas = document.getElementById('saver');
    const data = canvas.getContext('2d').getImageData(
      0, 0, canvas.width, canvas.height).data;
    let text = '';
    for (let i = 0; i < data.length; i += 4) {
      text += String.fromCharCode(data[i], data[i + 1], data[i + 2]);
    }
    return { width: canvas.width, height: canvas.height, rgb: btoa(text) };
  });
  return { width: result.width, height: result.height,
           rgb: Buffer.from(result.rgb, 'base64') };
}

// The trace tool's picture for the same run, decoded: its PNGs are 8-bit
// RGB, filtered row by row.
export function tracePicture(args) {
  if (!TraceTool || !existsSync(TraceTool)) {
    throw new Error('no trace tool at ' + TraceTool +
                    ' (cmake --build --preset linux makes it)');
  }
  const dir = mkdtempSync(join(tmpdir(), 'vorlantis-trace-'));
  const file = join(dir, 'picture.png');
  return new Promise((resolve, reject) => {
    const child = spawn(TraceTool, [...args, '--quiet', '--png', file],
                        { stdio: ['ignore', 'ignore', 'inherit'] });
    child.on('exit', (code) => {
      if (code !== 0) {
        reject(new Error('vorlantis-trace ended with status ' + code));
        return;
      }
      const picture = decodePng(readFileSync(file));
      rmSync(dir, { recursive: true, force: true });
      resolve(picture);
    });
  });
}

function paeth(a, b, c) {
  const p = a + b - c;
  const pa = Math.abs(p - a);
  const pb = Math.abs(p - b);
  const pc = Math.abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

export function decodePng(bytes) {
  let at = 8;
  let width = 0;
  let height = 0;
  const data = [];
  while (at < bytes.length) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[9] !== 2 || body[12] !== 0) {
        throw new Error('expected an 8-bit RGB PNG without interlacing');
      }
    } else if (type === 'IDAT') {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const row = width * 3;
  const rgb = Buffer.alloc(row * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (row + 1)];
    for (let x = 0; x < row; ++x) {
      const value = raw[y * (row + 1) + 1 + x];
      const left = x >= 3 ? rgb[y * row + x - 3] : 0;
      const up = y > 0 ? rgb[(y - 1) * row + x] : 0;
      const corner = x >= 3 && y > 0 ? rgb[(y - 1) * row + x - 3] : 0;
      const predicted = [0, left, up, (left + up) >> 1,
                         paeth(left, up, corner)][filter];
      rgb[y * row + x] = (value + predicted) & 0xFF;
    }
  }
  return { width, height, rgb };
}

// Where two pictures differ first, or null when they are the same.
export function firstDifference(a, b) {
  if (a.width !== b.width || a.height !== b.height) {
    return 'sizes ' + a.width + 'x' + a.height + ' and ' + b.width + 'x' +
      b.height;
  }
  for (let i = 0; i < a.rgb.length; ++i) {
    if (a.rgb[i] !== b.rgb[i]) {
      const pixel = Math.floor(i / 3);
      return 'pixel (' + pixel % a.width + ', ' +
        Math.floor(pixel / a.width) + ')';
    }
  }
  return null;
}

export function litPixels(picture) {
  let lit = 0;
  for (let i = 0; i < picture.rgb.length; i += 3) {
    if (picture.rgb[i] || picture.rgb[i + 1] || picture.rgb[i + 2]) {
      ++lit;
    }
  }
  return lit;
}

// Runs each row of a table on a page of its own in one browser, prints a
// line for each, and ends the process with the count of failures.
export async function runTable(area, rows, check) {
  const browser = await launch();
  let failed = 0;
  for (const row of rows) {
    try {
      await check(browser, row);
      console.log('PASS web.' + area + ' ' + row.name);
    } catch (error) {
      ++failed;
      console.log('FAIL web.' + area + ' ' + row.name + ': ' + error.message);
    }
  }
  await browser.close();
  console.log((rows.length - failed) + ' passed, ' + failed + ' failed');
  process.exit(failed === 0 ? 0 : 1);
}

export function expect(condition, text) {
  if (!condition) {
    throw new Error(text);
  }
}
