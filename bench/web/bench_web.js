#!/usr/bin/env node
// bench_web: the browser build's figures against their targets (docs/performance.md), in Debian's headless
// Chromium on SwiftShader from 127.0.0.1. Run after `make web` and `make build-release`: `make bench-web`.
//
// - download: the files of build/web, each gzipped at level 9, together;
// - start: navigation to the first frame shown, median of 5 cold starts (a fresh profile each);
// - frame work at 200 pieces: bench_game's frame-cost section (Level 1 with 200 pieces on the board, 1,000
//   frames, drawing left out) in the bench page and natively, three rounds taken in turn, the medians' median
//   of each as a ratio; the bench page is served cross-origin isolated, which gives its clock the native
//   one's fine resolution;
// - wasm heap: the page's linear memory after the bot has played Level 1 at its fast pace (it only grows, so
//   this is its peak);
// - Level 1 at each graphics choice (?quality=auto|high|low; no targets of its own): the tier Auto picks on
//   SwiftShader and the median it measured, and the frames as shown, from one new game frame to the next
//   (the page's animation frames), over 120 frames once the objective panel is closed and Auto has measured;
// - frames and CPU, with the CPU as it is and throttled 4x (CDP Emulation.setCPUThrottlingRate, set before the
//   page loads), on pages the game runs as it does for a player (no script or bot, which run the fixed step
//   faster than the page's animation frames): Level 1 in play at Auto with a throw by mouse every 1.5 s
//   (20 s), then its pause panel (10 s); the menu at rest on a second start, the app-open ad closed (10 s);
//   that page hidden behind another tab (10 s); and a blank page (10 s), what the throttling costs by
//   itself. Each: the game frames run per wall second, the page's main-thread task time (CDP
//   Performance.getMetrics TaskDuration) and the CPU time of Chromium's renderers (the game runs in one) and
//   of all its processes (CDP SystemInfo.getProcessInfo; the GPU process, which draws with SwiftShader,
//   included), each per wall second.
// Each figure is printed with the machine's load average, which it depends on. `--only cpu` (or another
// section: download, start, heap, tiers, work) runs one section.
'use strict';
const {execFileSync} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const {serve, launch, openPage, frames, quality, read, until, waitForLine, pointOf, runScript, startLevelOne} =
    require('../../web/test/run.js');

const repo = path.resolve(__dirname, '..', '..');
const pageDir = path.join(repo, 'build', 'web');
const benchPageDir = path.join(repo, 'build', 'web-build', 'bench-page');
const benchGame = path.join(repo, 'build', 'release', 'bench', 'game', 'bench_game');
const only = process.argv.includes('--only') ? process.argv[process.argv.indexOf('--only') + 1] : null;
const runs = (section) => !only || only === section;

function median(values) {
  const s = [...values].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
}
// The 200-piece row of bench_game's frame-cost table: its median in ms.
function medianAt200(lines) {
  for (const line of lines) {
    const m = /^\s*200 pieces\s+median ([0-9.]+) ms/.exec(line);
    if (m) return Number(m[1]);
  }
  throw new Error('no 200-piece row in:\n' + lines.join('\n'));
}
const load = () => os.loadavg().map((l) => l.toFixed(1)).join(' ');
const rows = [];
function row(figure, value, target, ok) {
  rows.push(`${figure} / ${value} / ${target} / ${ok === undefined ? '-' : ok ? 'met' : 'NOT MET'} / load ${load()}`);
}

// The wall time between `count` game frames in a row, as the page shows them.
async function frameIntervals(page, count) {
  return page.evaluate((count) => new Promise((resolve) => {
    const frame = () => Module.ccall('flingdom_frame', 'number', [], []);
    const times = [];
    let last = frame();
    const tick = () => {
      const now = frame();
      if (now !== last) times.push(performance.now());
      last = now;
      if (times.length > count) resolve(times.slice(1).map((t, i) => t - times[i]));
      else requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  }), count);
}
const p90 = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length * 0.9)];

async function withProfile(body) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'flingdom-bench-'));
  const browser = await launch(profile);
  try {
    return await body(browser);
  } finally {
    await browser.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
}

// What the page costs over `seconds` of wall time from now: game frames run, the page's main-thread task time
// and the CPU time of Chromium's renderers and of all its processes, each per wall second.
async function cost(browser, page, seconds) {
  const cdp = await page.createCDPSession();
  await cdp.send('Performance.enable');
  const system = await browser.target().createCDPSession();
  const sample = async () => {
    const metrics = (await cdp.send('Performance.getMetrics')).metrics;
    const processes = (await system.send('SystemInfo.getProcessInfo')).processInfo;
    const frame = () => (window.Module ? Module.ccall('flingdom_frame', 'number', [], []) : 0);
    return {at: Date.now(), frame: await page.evaluate(frame),
            task: metrics.find((m) => m.name === 'TaskDuration').value, processes};
  };
  const a = await sample();
  await new Promise((r) => setTimeout(r, seconds * 1000));
  const b = await sample();
  await cdp.detach();
  await system.detach();
  // The CPU time each process spent in between (one that started since counts whole; one that ended since,
  // such as a closed page's renderer, is left out).
  const spent = (type) => b.processes.filter((p) => !type || p.type === type).reduce((sum, p) => {
    const before = a.processes.find((q) => q.id === p.id);
    return sum + p.cpuTime - (before ? before.cpuTime : 0);
  }, 0);
  const wall = (b.at - a.at) / 1000;
  const perSecond = (seconds) => (seconds / wall).toFixed(3);
  return `${((b.frame - a.frame) / wall).toFixed(1)} frames/s; the page's main-thread tasks ` +
         `${perSecond(b.task - a.task)} s/s; CPU s per wall s: renderers ${perSecond(spent('renderer'))}, ` +
         `all of Chromium ${perSecond(spent())}`;
}

// A page whose CPU is throttled `rate` times from its first load on.
async function throttledPage(browser, rate) {
  const page = await openPage(browser, {write() {}});
  const cdp = await page.createCDPSession();
  await cdp.send('Emulation.setCPUThrottlingRate', {rate});
  return page;
}

(async () => {
  if (runs('download')) download();
  const server = await serve({extra: [['/bench-scripts/', path.join(__dirname, 'scripts')]]});
  const base = `http://127.0.0.1:${server.address().port}`;
  if (runs('start')) await start(base);
  if (runs('heap')) await botHeap(base);
  if (runs('tiers')) await tiers(base);
  if (runs('work')) await frameWork();
  if (runs('cpu')) await cpu(base);
  server.close();
  console.log('figure / value / target / result / load average (1, 5, 15 min)');
  for (const r of rows) console.log(r);
})().catch((e) => {
  console.error('bench_web: ' + e.message);
  process.exit(1);
});

async function cpu(base) {
  for (const rate of [1, 4]) {
    const cpu = rate === 1 ? 'CPU as it is' : `CPU throttled ${rate}x`;
    await withProfile(async (browser) => {
      // Level 1 as a player plays it: a throw every 1.5 s, dragged straight down from the piece with the
      // mouse (left and right of the middle by turns), for as long as the figure is taken.
      let page = await throttledPage(browser, rate);
      await startLevelOne(page, `${base}/index.html?scene=2&seed=1`);
      const tier = await quality(page);
      let playing = true;
      const play = (async () => {
        for (let n = 0; playing; ++n) {
          const piece = await pointOf(page, 'BallSpawner.currentBallInstance').catch(() => null);
          if (piece) {
            await page.mouse.move(piece.x, piece.y);
            await page.mouse.down();
            const aim = (n % 2 ? 1 : -1) * (n % 3) * 8;
            for (let i = 1; i <= 6; ++i) await page.mouse.move(piece.x + aim * i / 6, piece.y + 20 * i);
            await page.mouse.up();
          }
          await new Promise((r) => setTimeout(r, 1500));
        }
      })();
      await new Promise((r) => setTimeout(r, 3000));  // the first pieces in the air
      row(`Level 1 in play at Auto (drawn at ${tier}), a throw every 1.5 s, ${cpu}, 20 s`,
          await cost(browser, page, 20), 'none set');
      playing = false;
      await play;
      row(`  its pause panel, ${cpu}, 10 s`, await pausePanel(browser, page), 'none set');
      await page.close();

      // The menu from the splash on a second start (the age given), the app-open ad closed with Escape.
      page = await throttledPage(browser, rate);
      await runScript({base}, page, '/bench-scripts/age_given.txt');
      const from = page.lines.length;
      await page.goto(`${base}/index.html?seed=1`);
      await waitForLine(page, /App open ad full screen content opened/, 120000, from);
      await frames(page, 30);
      await page.keyboard.press('Escape');
      await waitForLine(page, /App open ad full screen content closed/, 60000, from);
      await frames(page, 60);
      row(`the menu at rest, ${cpu}, 10 s`, await cost(browser, page, 10), 'none set');
      // Another tab in front hides the page: the browser stops its animation frames.
      const front = await browser.newPage();
      await front.bringToFront();
      if ((await page.evaluate(() => document.visibilityState)) !== 'hidden') throw new Error('the page is not hidden');
      row(`the page hidden (the menu behind another tab), ${cpu}, 10 s`, await cost(browser, page, 10), 'none set');
      await front.close();
      await page.close();

      // Throttling has a cost of its own, in the renderer: a blank page under the same rate.
      page = await throttledPage(browser, rate);
      await page.goto('about:blank');
      row(`a blank page (the throttling's own cost), ${cpu}, 10 s`, await cost(browser, page, 10), 'none set');
      await page.close();
    });
  }
}

// The pause button clicked, the panel left to settle, then its cost over 10 s.
async function pausePanel(browser, page) {
  const button = await pointOf(page, 'Canvas/HUD/TopBar/PauseButton');
  await page.mouse.click(button.x, button.y);
  await until(page, 'the pause panel', async () => (await read(page, 'GameManager.IsPaused')) === 'true');
  await frames(page, 60);
  return cost(browser, page, 10);
}

function download() {
  let total = 0;
  for (const name of ['index.html', 'loader.js', 'flingdom.js', 'flingdom.wasm', 'flingdom.data', 'sw.js',
                      'manifest.webmanifest', 'icon-192.png', 'icon-512.png', 'icon-maskable-512.png',
                      'apple-touch-icon.png']) {
    const bytes = zlib.gzipSync(fs.readFileSync(path.join(pageDir, name)), {level: 9}).length;
    total += bytes;
    console.log(`  ${name}: ${(fs.statSync(path.join(pageDir, name)).size / 1e6).toFixed(2)} MB, ` +
                `${(bytes / 1e6).toFixed(2)} MB gzipped`);
  }
  row('download, gzipped', (total / 1e6).toFixed(2) + ' MB', 'at most 2.5 MB', total <= 2.5e6);
}

async function start(base) {
  const starts = [];
  for (let i = 0; i < 5; ++i) {
    starts.push(await withProfile(async (browser) => {
      const page = await openPage(browser, {write() {}});
      await page.goto(`${base}/index.html`);
      await page.waitForFunction(() => window.Module && Module.flingdomFirstFrameMs, {timeout: 120000});
      return page.evaluate(() => Module.flingdomFirstFrameMs);
    }));
  }
  console.log('  starts (ms): ' + starts.map((s) => s.toFixed(0)).join(', ') + ` (load ${load()})`);
  const start = median(starts);
  row('start, navigation to the first frame (median of 5)', (start / 1000).toFixed(2) + ' s', 'at most 1.5 s',
      start <= 1500);
}

async function botHeap(base) {
  const heap = await withProfile(async (browser) => {
    const page = await openPage(browser, {write() {}});
    await page.goto(`${base}/index.html?seed=1&pace=fast&autoplay=1&stats=1`);
    await page.waitForFunction(() => window.flingdomExitCode !== undefined, {timeout: 900000, polling: 500});
    console.log('  the bot on Level 1 in the page: ' + page.lines.find((l) => l.startsWith('frames: ')));
    return page.evaluate(() => Module.HEAP8.buffer.byteLength);
  });
  row('wasm heap after the bot\'s Level 1 (its peak)', (heap / 1048576).toFixed(0) + ' MB', 'at most 96 MB',
      heap <= 96 * 1048576);
}

async function tiers(base) {
  for (const choice of ['auto', 'high', 'low']) {
    await withProfile(async (browser) => {
      const page = await openPage(browser, {write() {}});
      await startLevelOne(page, `${base}/index.html?scene=2&seed=1&quality=${choice}`);
      await frames(page, 100);  // Auto's measurement (30 frames left out, 60 measured) is over by then
      const shown = await frameIntervals(page, 120);
      const tier = await quality(page);
      const auto = page.lines.map((l) => /frames took a median ([0-9.]+) ms/.exec(l)).find((m) => m);
      const software = page.lines.some((l) => l.includes('a software WebGL renderer'));
      if (choice === 'auto')
        row('Level 1 at Auto: the tier it draws at',
            tier + (auto ? ` (High measured at ${auto[1]} ms)` : software ? ' (from the start: a software renderer)' : ''),
            'none set');
      row(`Level 1 at ${choice}, frames as shown`,
          `median ${median(shown).toFixed(1)} ms, p90 ${p90(shown).toFixed(1)} ms (drawn at ${tier})`, 'none set');
    });
  }
}

async function frameWork() {
  const isolated = await serve({extra: [['/bench/', benchPageDir]],
                                headers: {'Cross-Origin-Opener-Policy': 'same-origin',
                                          'Cross-Origin-Embedder-Policy': 'require-corp'}});
  const benchBase = `http://127.0.0.1:${isolated.address().port}`;
  const web = [], native = [];
  for (let round = 0; round < 3; ++round) {
    native.push(medianAt200(execFileSync(benchGame, ['frames'], {encoding: 'utf8'}).split('\n')));
    web.push(await withProfile(async (browser) => {
      const page = await openPage(browser, {write() {}});
      await page.goto(`${benchBase}/bench/index.html`);
      await page.waitForFunction(() => window.benchExitCode !== undefined, {timeout: 900000, polling: 500});
      if (!(await page.evaluate(() => crossOriginIsolated))) throw new Error('the bench page is not isolated');
      return medianAt200(page.lines);
    }));
    console.log(`  200 pieces, round ${round + 1}: page ${web[round]} ms, native ${native[round]} ms ` +
                `(load ${load()})`);
  }
  isolated.close();
  const ratio = median(web) / median(native);
  row('frame work at 200 pieces, median page / native', `${ratio.toFixed(2)}x (${median(web)} / ` +
      `${median(native)} ms)`, 'at most 2.5x', ratio <= 2.5);
}
