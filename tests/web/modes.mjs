// The page's modes and settings: the mode read by its first letter as the
// saver reads its argument, a preview that follows its canvas's size at
// the next pattern and takes no input, the configure box, and bad input or
// a browser that lacks what a mode needs, which show one line and run
// nothing.
import * as web from './browser.mjs';

async function messageLine(page) {
  return page.evaluate(() => document.getElementById('message').textContent);
}

// What a page that runs nothing shows: one line, and an empty canvas.
async function expectMessage(page, words) {
  await web.waitForState(page, 'message', 'the page said "' + words + '"');
  const line = await messageLine(page);
  web.expect(line.includes(words), 'the page says "' + line + '"');
  web.expect(!line.includes('\n'), 'the message is more than one line');
  web.expect(await web.pointsDrawn(page) === 0, 'points were drawn');
  web.expect(await page.evaluate(() =>
    document.getElementById('overlay').hidden), 'the overlay is offered');
}

// The mean column of the lit pixels: a pattern is symmetric about its
// centre's column.
async function litCentre(page) {
  const picture = await web.canvasRgb(page);
  let sum = 0;
  let count = 0;
  for (let i = 0; i < picture.rgb.length; i += 3) {
    if (picture.rgb[i] || picture.rgb[i + 1] || picture.rgb[i + 2]) {
      sum += (i / 3) % picture.width;
      ++count;
    }
  }
  return { count, x: sum / count, width: picture.width, height: picture.height };
}

// Looks at most this many times, 30000 points apart: a few patterns' worth.
const Looks = 25;

// The centre of the first picture, from 30000 points on, that shows more
// than a few pixels. Which pattern follows a resize depends on when the
// preview sees it, and a pattern may leave the canvas or settle on a few
// pixels; the next one shows.
async function shownCentre(page, what) {
  for (let look = 0; look < Looks; ++look) {
    await web.waitForPoints(page, 30000, what);
    const centre = await litCentre(page);
    if (centre.count > 100) {
      return centre;
    }
  }
  throw new Error(what + ': the canvas stayed nearly black for ' +
                  Looks * 30000 + ' points');
}

const Rows = [
  { name: 'no mode offers full screen', query: '', state: 'overlay' },
  { name: 'mode=s offers full screen', query: '?mode=s', state: 'overlay' },
  { name: 'mode=Fullscreen offers full screen', query: '?mode=Fullscreen',
    state: 'overlay' },
  { name: 'mode=P previews', query: '?mode=P', state: 'running' },
  { name: 'mode=pony previews: only the first letter counts',
    query: '?mode=pony', state: 'running' },
  { name: 'mode=configure shows that there are no settings',
    query: '?mode=configure', message: 'Sorry, No Display Properties...' },
  { name: 'an unknown mode', query: '?mode=xyz', message: 'Unknown mode' },
  { name: 'an empty mode', query: '?mode=', message: 'Unknown mode' },
  { name: 'a seed with a letter', query: '?seed=12a4', message:
    'Malformed seed' },
  { name: 'a seed past midnight', query: '?seed=86400000', message:
    'Malformed seed' },
  { name: 'a negative seed', query: '?mode=preview&seed=-5', message:
    'Malformed seed' },
  { name: 'a malformed count of points', query: '?points=1e5', message:
    'Malformed points' },
  { name: 'a browser without WebAssembly', query: '', message: 'WebAssembly',
    before: () => { delete window.WebAssembly; } },
  { name: 'a browser without the Fullscreen API', query: '',
    message: 'Fullscreen API', before: () => {
      Object.defineProperty(Document.prototype, 'fullscreenEnabled',
                            { get: () => false });
    } },
  { name: 'a preview needs no Fullscreen API', query: '?mode=preview',
    state: 'running', before: () => {
      Object.defineProperty(Document.prototype, 'fullscreenEnabled',
                            { get: () => false });
    } },
  { name: 'a preview takes no input', query: '?mode=preview',
    state: 'running', input: async (page) => {
      await page.keyboard.press('KeyA');
      await page.mouse.click(50, 50);
      for (let i = 0; i < 4; ++i) {
        await page.mouse.move(60 + 10 * i, 60);
      }
      await web.waitForPoints(page, 8000, 'after the input');
      web.expect(await web.state(page) === 'running', 'the input ended it');
    } },
  { name: 'a preview follows its canvas at the next pattern',
    query: '?mode=preview&seed=1234', state: 'running',
    input: async (page) => {
      const before = await shownCentre(page, 'the first pattern');
      web.expect(Math.abs(before.x - 200) < 40,
                 'the pattern is not centred on the 400-pixel canvas (' +
                 before.x + ')');
      await web.setSize(page, { width: 700, height: 300,
                                screen: { width: 1600, height: 1200 } });
      // A preview looks at its size every 4000 points.
      const after = await shownCentre(page, 'after the resize');
      web.expect(after.width === 700 && after.height === 300,
                 'the canvas is ' + after.width + 'x' + after.height);
      web.expect(Math.abs(after.x - 350) < 40,
                 'the pattern is not centred on the 700-pixel canvas (' +
                 after.x + ')');
    } },
];

await web.runTable('modes', Rows, async function (browser, row) {
  const opened = await web.openPage(browser, web.pageUrl(row.query), {
    width: 400, height: 300, screen: { width: 1600, height: 1200 },
    before: row.before });
  if (row.message) {
    await expectMessage(opened, row.message);
  } else {
    await web.waitForState(opened, row.state, 'the page started');
    if (row.input) {
      await row.input(opened);
    }
  }
  await opened.close();
});
