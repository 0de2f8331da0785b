// Figures of the page in headless Chromium, against the Wayland driver's
// pace (640 points to a slice of 4 ms: 160000 points a second, a pattern of
// 200000 points in 1.25 s):
// - a full pattern's time: from the run's first frame to its 200000th
//   point, full screen at 1024x768, over several runs;
// - idle passes per second at that pace (each draws one point);
// - the passes per second the page could draw unpaced: the points over the
//   time its frames kept the main thread.
// It prints the figures and judges nothing. Usage: node pace.mjs [RUNS]
import * as web from '../../tests/web/browser.mjs';

const WaylandPointsPerSecond = 160000;
const PatternPoints = 200000;

// Times the run's start and end from inside the page, and how long its
// frames keep the main thread.
function watch() {
  window.bench = { busy: 0 };
  const request = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = function (callback) {
    return request(function (time) {
      const start = performance.now();
      callback(time);
      window.bench.busy += performance.now() - start;
    });
  };
  new MutationObserver(function () {
    const state = document.documentElement.dataset.state;
    if (state === 'running' && !window.bench.running) {
      window.bench.running = performance.now();
      window.bench.busy = 0;
    } else if (state === 'drawn' && !window.bench.drawn) {
      window.bench.drawn = performance.now();
    }
  }).observe(document, { attributes: true, subtree: true,
                        attributeFilter: ['data-state'] });
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

const runs = Number(process.argv[2] || 5);
const browser = await web.launch();
const times = [];
const unpaced = [];
for (let run = 0; run < runs; ++run) {
  const page = await web.openPage(browser, web.pageUrl(
    '?seed=' + (10000 + 7919 * run) + '&points=' + PatternPoints),
  { width: 1024, height: 768, before: watch });
  await web.startFromOverlay(page);
  await web.waitForState(page, 'drawn', 'a full pattern');
  const figures = await page.evaluate(() => window.bench);
  const seconds = (figures.drawn - figures.running) / 1000;
  times.push(seconds);
  unpaced.push(PatternPoints / (figures.busy / 1000));
  console.log('run ' + (run + 1) + ': a pattern in ' + seconds.toFixed(3) +
              ' s, main thread busy ' + (figures.busy / 1000).toFixed(3) +
              ' s');
  await page.close();
}
await browser.close();

const time = median(times);
console.log('full pattern: ' + time.toFixed(3) + ' s (median of ' + runs +
            '; ' + Math.min(...times).toFixed(3) + ' to ' +
            Math.max(...times).toFixed(3) + ' s); Wayland\'s pace ' +
            (PatternPoints / WaylandPointsPerSecond).toFixed(3) + ' s');
console.log('idle passes per second: ' + Math.round(PatternPoints / time) +
            ' (' + (100 * PatternPoints / time / WaylandPointsPerSecond)
              .toFixed(1) + '% of Wayland\'s ' + WaylandPointsPerSecond + ')');
console.log('unpaced passes per second: ' + Math.round(median(unpaced)) +
            ' (the points over the time the frames kept the main thread)');
