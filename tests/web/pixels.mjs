// The canvas holds exactly the trace tool's picture for the same seed,
// size and count of points: full screen at two seeds and two sizes, on a
// screen of twice the density, a preview smaller than its screen and one
// as large as it.
import * as web from './browser.mjs';

const Rows = [
  { name: 'seed 1234, 640x480, past a pattern', seed: 1234, points: 250000,
    css: { width: 640, height: 480 }, ratio: 1, trace: ['--size', '640x480'] },
  { name: 'seed 86399999, 1024x768', seed: 86399999, points: 60000,
    css: { width: 1024, height: 768 }, ratio: 1,
    trace: ['--size', '1024x768'] },
  { name: 'seed 1234, 640x480 device pixels at a ratio of 2', seed: 1234,
    points: 60000, css: { width: 320, height: 240 }, ratio: 2,
    trace: ['--size', '640x480'] },
  { name: 'preview, seed 4321, 480x360 on a 1280x960 screen', seed: 4321,
    points: 60000, mode: 'preview', css: { width: 480, height: 360 },
    ratio: 1, screen: { width: 1280, height: 960 },
    trace: ['--size', '1280x960', '--preview', '480x360'] },
  { name: 'preview as large as its screen, at the full-screen scale',
    seed: 4321, points: 60000, mode: 'preview',
    css: { width: 800, height: 600 }, ratio: 1,
    trace: ['--size', '800x600', '--preview', '800x600'] },
];

await web.runTable('pixels', Rows, async function (browser, row) {
  const query = '?seed=' + row.seed + '&points=' + row.points +
    (row.mode ? '&mode=' + row.mode : '');
  const page = await web.openPage(browser, web.pageUrl(query), {
    width: row.css.width, height: row.css.height, ratio: row.ratio,
    screen: row.screen });
  if (!row.mode) {
    await web.startFromOverlay(page);
  }
  await web.waitForState(page, 'drawn', 'the count of points');
  const shown = await web.canvasRgb(page);
  const traced = await web.tracePicture(
    ['--seed', String(row.seed), '--points', String(row.points), ...row.trace]);
  web.expect(web.litPixels(traced) > 1000, 'the trace drew almost nothing');
  const difference = web.firstDifference(shown, traced);
  web.expect(difference === null,
             'the canvas and the trace differ first at ' + difference);
  await page.close();
});
