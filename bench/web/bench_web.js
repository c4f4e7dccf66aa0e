#!/usr/bin/env node
// bench_web: the browser build's figures against their targets (docs/performance.md), in Debian's headless
// Chromium on SwiftShader from 127.0.0.1. Run after `make web` and `make build-release`: `make bench-web`.
//
// - download: the files of build/web, each gzipped at level 9, together;
// - start: navigation to the first frame shown, median of 5 cold starts (a fresh profile each);
// - frame work: the median frame's work with drawing left out, the bot playing Level 1 at its fast pace on
//   one seed, in the page and in the native release build headless, as a ratio;
// - wasm heap: the page's linear memory at the end of that run (it only grows, so this is its peak).
'use strict';
const {execFileSync} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const {serve, launch, openPage} = require('../../web/test/run.js');

const repo = path.resolve(__dirname, '..', '..');
const pageDir = path.join(repo, 'build', 'web');
const flingdom = path.join(repo, 'build', 'release', 'flingdom');

function median(values) {
  const s = [...values].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
}
function medianWork(line) {
  const m = /frame work time: median ([0-9.]+) ms/.exec(line || '');
  if (!m) throw new Error('no frame summary in: ' + line);
  return Number(m[1]);
}
const rows = [];
function row(figure, value, target, ok) {
  rows.push(`${figure} / ${value} / ${target} / ${ok ? 'met' : 'NOT MET'}`);
}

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
  for (const name of ['index.html', 'loader.js', 'flingdom.js', 'flingdom.wasm', 'flingdom.data']) {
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
  console.log('  starts (ms): ' + starts.map((s) => s.toFixed(0)).join(', '));
  const start = median(starts);
  row('start, navigation to the first frame (median of 5)', (start / 1000).toFixed(2) + ' s', 'at most 1.5 s',
      start <= 1500);

  const {web, heap} = await withProfile(async (browser) => {
    const page = await openPage(browser, {write() {}});
    await page.goto(`${base}/index.html?seed=1&pace=fast&autoplay=1&stats=1`);
    await page.waitForFunction(() => window.flingdomExitCode !== undefined, {timeout: 900000, polling: 500});
    return {web: page.lines.find((l) => l.startsWith('frames: ')),
            heap: await page.evaluate(() => Module.HEAP8.buffer.byteLength)};
  });
  const native = execFileSync(flingdom, ['--headless', '--autoplay', '--levels', '1', '--pace', 'fast',
                                         '--seed', '1', '--stats', '--save-dir',
                                         fs.mkdtempSync(path.join(os.tmpdir(), 'flingdom-bench-'))],
                              {encoding: 'utf8'}).split('\n').find((l) => l.startsWith('frames: '));
  console.log('  page:   ' + web + '\n  native: ' + native);
  const ratio = medianWork(web) / medianWork(native);
  row('frame work, bot on Level 1, median page / native', ratio.toFixed(2) + 'x', 'at most 2.5x', ratio <= 2.5);
  row('wasm heap at the end (its peak)', (heap / 1048576).toFixed(0) + ' MB', 'at most 96 MB',
      heap <= 96 * 1048576);
  server.close();
  console.log('figure / value / target / result');
  for (const r of rows) console.log(r);
})().catch((e) => {
  console.error('bench_web: ' + e.message);
  process.exit(1);
});
