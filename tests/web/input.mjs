// The saver's ending rules in a full-screen run: each input that ends it
// ends it, and the page leaves full screen and offers the overlay again;
// each input that does not is taken and the run draws on. The overlay's
// own gesture, a click or a key, is no input of the run.
import * as web from './browser.mjs';

// More than two frames of points at the pace: once they are drawn, every
// input given before has been taken, since messages come before points.
const Settle = 8000;

async function isFullScreen(page) {
  return page.evaluate(() => document.fullscreenElement !== null);
}

async function expectEnded(page, what) {
  await web.waitForState(page, 'overlay', what + ' ended the run');
  web.expect(!await isFullScreen(page), 'the page stayed full screen');
  web.expect(await page.evaluate(() =>
    !document.getElementById('overlay').hidden), 'the overlay is hidden');
}

async function expectRunning(page, what) {
  await web.waitForPoints(page, Settle, 'after ' + what);
  const now = await web.state(page);
  web.expect(now === 'running', what + ' ended the run (the page is ' + now +
             ')');
  web.expect(await isFullScreen(page), 'the page left full screen');
}

// Moves the pointer to a new spot each time, well inside the canvas.
let spot = 0;
async function move(page) {
  spot = (spot + 1) % 20;
  await page.mouse.move(100 + 13 * spot, 80 + 7 * spot);
}

const Rows = [
  { name: 'a letter key ends it', ends: true,
    input: (page) => page.keyboard.press('KeyA') },
  { name: 'Shift ends it', ends: true,
    input: (page) => page.keyboard.press('ShiftLeft') },
  { name: 'Enter ends it', ends: true,
    input: (page) => page.keyboard.press('Enter') },
  { name: 'Escape ends it', ends: true,
    input: (page) => page.keyboard.press('Escape') },
  { name: 'a left click ends it', ends: true,
    input: (page) => page.mouse.click(200, 150) },
  { name: 'the third mouse move ends it', ends: true,
    input: async (page) => {
      await move(page);
      await move(page);
      await expectRunning(page, 'two mouse moves');
      await move(page);
    } },
  // Headless Chromium moves no focus between its tabs, so the window's
  // blur is the browser's own event, dispatched.
  { name: 'the page losing the keyboard ends it', ends: true,
    input: (page) => page.evaluate(() => window.dispatchEvent(
      new FocusEvent('blur'))) },
  { name: 'leaving full screen ends it', ends: true,
    input: (page) => page.evaluate(() => document.exitFullscreen()) },
  { name: 'two mouse moves do not end it', ends: false,
    input: async (page) => {
      await move(page);
      await move(page);
    } },
  { name: 'a right click does not end it', ends: false,
    input: (page) => page.mouse.click(200, 150, { button: 'right' }) },
  { name: 'a middle click does not end it', ends: false,
    input: (page) => page.mouse.click(200, 150, { button: 'middle' }) },
  { name: 'the wheel does not end it', ends: false,
    input: async (page) => {
      await page.mouse.wheel({ deltaY: -100 });
      await page.mouse.wheel({ deltaY: 100 });
    } },
  { name: 'Alt does not end it', ends: false,
    input: (page) => page.keyboard.press('AltLeft') },
  { name: 'Alt+X does not end it', ends: false,
    input: async (page) => {
      await page.keyboard.down('AltLeft');
      await page.keyboard.press('KeyX');
      await page.keyboard.up('AltLeft');
    } },
  { name: 'F10 does not end it', ends: false,
    input: (page) => page.keyboard.press('F10') },
];

const GestureRows = [
  { name: 'the overlay click is not an ending input', start: async (page) => {
    await page.click('#overlay');
  } },
  { name: 'the overlay key, held and repeating, is not an ending input',
    start: async (page) => {
      await page.keyboard.down('KeyS');
      await web.waitForState(page, 'running', 'the key started a run');
      await page.keyboard.down('KeyS');
      await page.keyboard.up('KeyS');
    } },
];

await web.runTable('input', [...Rows, ...GestureRows],
                   async function (browser, row) {
  const page = await web.openPage(browser, web.pageUrl());
  await web.waitForState(page, 'overlay', 'the page loaded');
  if (row.start) {
    await row.start(page);
    await web.waitForState(page, 'running', 'the gesture started a run');
    await expectRunning(page, 'the gesture');
    await page.close();
    return;
  }
  // The click's own moves are the run's appearance and nothing more; the
  // pointer first shows itself at the click's spot.
  await web.startFromOverlay(page);
  web.expect(await isFullScreen(page), 'the run is not full screen');
  await web.waitForPoints(page, Settle, 'the start');
  await row.input(page);
  if (row.ends) {
    await expectEnded(page, row.name);
    // And the overlay starts the next run.
    await page.click('#overlay');
    await web.waitForState(page, 'running', 'the overlay started a new run');
  } else {
    await expectRunning(page, row.name);
  }
  await page.close();
});
