// The page loads and runs from file:// and from a static server on the
// loopback, asks for nothing beyond its own files, and leaves no cookie
// and nothing in storage.
import { spawn } from 'node:child_process';
import * as web from './browser.mjs';

// python3's static server on a free loopback port, serving the page's
// folder; resolves to its address once it says it listens.
function serve() {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', ['-u', '-m', 'http.server', '--bind',
      '127.0.0.1', '--directory', web.PageDir, '0'],
    { stdio: ['ignore', 'pipe', 'ignore'] });
    let said = '';
    const timer = setTimeout(() => {
      server.kill();
      reject(new Error('the static server never said where it listens'));
    }, web.Patience);
    server.stdout.on('data', (chunk) => {
      said += chunk;
      const port = /port (\d+)/.exec(said);
      if (port) {
        clearTimeout(timer);
        resolve({ url: 'http://127.0.0.1:' + port[1] + '/', server });
      }
    });
    server.on('exit', () => reject(new Error('the static server ended')));
  });
}

async function leftBehind(page) {
  return page.evaluate(async () => {
    const databases = indexedDB.databases ? await indexedDB.databases() : [];
    return { cookie: document.cookie, local: localStorage.length,
      session: sessionStorage.length, databases: databases.length };
  });
}

const Rows = [
  { name: 'from file://', open: async () => ({ url: web.pageUrl('') }) },
  { name: 'from a static server', open: serve },
];

await web.runTable('loading', Rows, async function (browser, row) {
  const place = await row.open();
  try {
    const base = place.url.endsWith('/') ? place.url + 'index.html'
                                         : place.url;
    const page = await web.openPage(browser, base + '?seed=5000&points=20000');
    await web.startFromOverlay(page);
    await web.waitForState(page, 'drawn', 'the count of points');
    const picture = await web.canvasRgb(page);
    web.expect(web.litPixels(picture) > 1000, 'the canvas is nearly black');
    await page.keyboard.press('KeyA');
    await web.waitForState(page, 'overlay', 'the key ended the run');
    web.expect(page.foreignRequests.length === 0,
               'requests for ' + page.foreignRequests.join(', '));
    web.expect(page.consoleErrors.length === 0,
               'errors: ' + page.consoleErrors.join('; '));
    const left = await leftBehind(page);
    web.expect(left.cookie === '' && left.local === 0 && left.session === 0 &&
               left.databases === 0, 'left behind ' + JSON.stringify(left));
    const cookies = await browser.cookies();
    web.expect(cookies.length === 0, cookies.length + ' cookies');
    await page.close();
  } finally {
    if (place.server) {
      place.server.kill();
    }
  }
});
