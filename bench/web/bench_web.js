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
//   (the page's animation frames), over 120 frames once the objective panel is closed and Auto has measured.
// Each figure is printed with the machine's load average, which it depends on.
'use strict';
const {execFileSync} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const {serve, launch, openPage, frames, quality, startLevelOne} = require('../../web/test/run.js');

const repo = path.resolve(__dirname, '..', '..');
const pageDir = path.join(repo, 'build', 'web');
const benchPageDir = path.join(repo, 'build', 'web-build', 'bench-page');
const benchGame = path.join(repo, 'build', 'release', 'bench', 'game', 'bench_game');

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

(async () => {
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

  const server = await serve();
  const base = `http://127.0.0.1:${server.address().port}`;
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

  const heap = await withProfile(async (browser) => {
    const page = await openPage(browser, {write() {}});
    await page.goto(`${base}/index.html?seed=1&pace=fast&autoplay=1&stats=1`);
    await page.waitForFunction(() => window.flingdomExitCode !== undefined, {timeout: 900000, polling: 500});
    console.log('  the bot on Level 1 in the page: ' + page.lines.find((l) => l.startsWith('frames: ')));
    return page.evaluate(() => Module.HEAP8.buffer.byteLength);
  });
  row('wasm heap after the bot\'s Level 1 (its peak)', (heap / 1048576).toFixed(0) + ' MB', 'at most 96 MB',
      heap <= 96 * 1048576);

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
  server.close();
  console.log('figure / value / target / result / load average (1, 5, 15 min)');
  for (const r of rows) console.log(r);
})().catch((e) => {
  console.error('bench_web: ' + e.message);
  process.exit(1);
});
