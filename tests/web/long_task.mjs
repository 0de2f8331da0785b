// The page never holds the main thread for long: the long-task observer,
// watching from before the page's own script, sees no task of 50 ms or
// more while the page loads, a run draws a pattern and the next one, and
// the run ends.
import * as web from './browser.mjs';

function watchLongTasks() {
  window.longTasks = [];
  new PerformanceObserver(function (list) {
    for (const entry of list.getEntries()) {
      // The page's state as the observer hears of it says which part of
      // the run the task was in.
      window.longTasks.push(Math.round(entry.duration) + ' ms (' +
        document.documentElement.dataset.state + ')');
    }
  }).observe({ type: 'longtask', buffered: true });
}

const Rows = [
  { name: 'full screen, 1280x960, a pattern and the next', css:
    { width: 1280, height: 960 }, start: web.startFromOverlay },
  { name: 'preview, 800x600', query: '?mode=preview', css:
    { width: 800, height: 600 }, start: async () => {} },
];

await web.runTable('long_task', Rows, async function (browser, row) {
  const page = await web.openPage(browser, web.pageUrl(
    (row.query || '?') + '&seed=30000'), { width: row.css.width,
    height: row.css.height, screen: { width: 1600, height: 1200 },
    before: watchLongTasks });
  await row.start(page);
  await web.waitForPoints(page, 250000, 'a pattern and the next');
  if (!row.query) {
    await page.keyboard.press('KeyA');
    await web.waitForState(page, 'overlay', 'the key ended the run');
  }
  const tasks = await page.evaluate(() => window.longTasks);
  web.expect(tasks.length === 0, 'long tasks of ' + tasks.join(', '));
  await page.close();
});
