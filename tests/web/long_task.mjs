// The page never holds the main thread for long: the long-task observer,
// watching from before the page's own script, sees no task of 50 ms or
// more while the page loads, a run draws a pattern and the next one, and
// the run ends. On a busy machine a task also grows while its thread waits
// for a core, so a long task is the page's fault only when a control page,
// doing the most work a frame of ours may do for as long right after, saw
// none as long: a page that blocks shows tasks far beyond the control's.
import * as web from './browser.mjs';

// A frame of the page works for at most three quarters of a 60 Hz frame.
const FrameBudgetMs = 12.5;
// Attempts a row gets before tasks longer than the control's fail it.
const Attempts = 3;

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

// The long tasks, in ms, of a blank page that spends the page's whole
// frame budget in every frame for `spanMs`.
async function controlLongTasks(browser, spanMs) {
  const page = await browser.newPage();
  await page.goto('about:blank');
  const tasks = await page.evaluate(function (spanMs, budgetMs) {
    return new Promise(function (resolve) {
      const seen = [];
      new PerformanceObserver(function (list) {
        for (const entry of list.getEntries()) {
          seen.push(Math.round(entry.duration));
        }
      }).observe({ type: 'longtask' });
      const end = performance.now() + spanMs;
      function frame() {
        const stop = performance.now() + budgetMs;
        while (performance.now() < stop) {
          // The work a frame of the page may do.
        }
        if (performance.now() < end) {
          requestAnimationFrame(frame);
        } else {
          setTimeout(() => resolve(seen), 100);
        }
      }
      requestAnimationFrame(frame);
    });
  }, spanMs, FrameBudgetMs);
  await page.close();
  return tasks;
}

// The page's long tasks over a run, as texts, with how long the run took.
async function pageLongTasks(browser, row) {
  const began = Date.now();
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
  await page.close();
  return { tasks, spanMs: Date.now() - began };
}

const longest = (texts) => Math.max(0, ...texts.map((text) => parseInt(text, 10)));

await web.runTable('long_task', Rows, async function (browser, row) {
  const seen = [];
  for (let attempt = 1; attempt <= Attempts; ++attempt) {
    const run = await pageLongTasks(browser, row);
    if (run.tasks.length === 0) {
      return;
    }
    const control = await controlLongTasks(browser, run.spanMs);
    seen.push('long tasks of ' + run.tasks.join(', ') + '; the control\'s: ' +
              (control.length ? control.join(', ') + ' ms' : 'none'));
    if (longest(run.tasks) <= Math.max(0, ...control)) {
      console.log('the machine held a control page as long: ' + seen.at(-1));
      return;
    }
  }
  web.expect(false, seen.join('; then '));
});
