#!/usr/bin/env node
// The page's start on a slow phone link: Chromium's network throttled to 4 Mbit/s down, 1 Mbit/s up and
// 150 ms of latency, the files served gzipped (as any web server sends them), each start on a fresh
// profile. Prints the median of 3 starts: navigation to the first frame shown, and to the menu (its Play
// button found by the probe); with --plain, the files are served as they are.
//
//   node bench/web/throttled_start.js [PAGE_FOLDER] [--plain]     (after make web; default build/web)
'use strict';
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const {launch, openPage, pointOf} = require('../../web/test/run.js');

const plain = process.argv.includes('--plain');
const dir = path.resolve(process.argv.slice(2).find((a) => !a.startsWith('--')) ||
                         path.join(__dirname, '..', '..', 'build', 'web'));
const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
               '.png': 'image/png', '.webmanifest': 'application/manifest+json'};
const gzipped = new Map();

const server = http.createServer((req, res) => {
  const name = path.basename(new URL(req.url, 'http://x').pathname) || 'index.html';
  const file = path.join(dir, name);
  if (!fs.existsSync(file)) {
    res.writeHead(404);
    res.end();
    return;
  }
  const headers = {'Content-Type': types[path.extname(name)] || 'application/octet-stream', 'Cache-Control': 'no-store'};
  let body = fs.readFileSync(file);
  if (!plain) {
    if (!gzipped.has(name)) gzipped.set(name, zlib.gzipSync(body, {level: 9}));
    body = gzipped.get(name);
    headers['Content-Encoding'] = 'gzip';
  }
  headers['Content-Length'] = body.length;
  res.writeHead(200, headers);
  res.end(body);
});

function median(values) {
  const s = [...values].sort((a, b) => a - b);
  return s[Math.floor(s.length / 2)];
}

(async () => {
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  const url = `http://127.0.0.1:${server.address().port}/index.html`;
  const firsts = [], menus = [];
  for (let run = 0; run < 3; ++run) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'flingdom-throttled-'));
    const browser = await launch(profile);
    try {
      const page = await openPage(browser, {write() {}},
                                  {width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true});
      const cdp = await page.createCDPSession();
      await cdp.send('Network.enable');
      await cdp.send('Network.emulateNetworkConditions',
                     {offline: false, latency: 150, downloadThroughput: 4e6 / 8, uploadThroughput: 1e6 / 8});
      await page.goto(url, {waitUntil: 'domcontentloaded'});
      await page.waitForFunction(() => window.Module && Module.flingdomFirstFrameMs, {timeout: 120000, polling: 50});
      firsts.push(await page.evaluate(() => Module.flingdomFirstFrameMs));
      for (;;) {
        if (await pointOf(page, 'Canvas/PlayButton').catch(() => null)) break;
        await new Promise((r) => setTimeout(r, 20));
      }
      menus.push(await page.evaluate(() => performance.now()));
    } finally {
      await browser.close();
      fs.rmSync(profile, {recursive: true, force: true});
    }
  }
  server.close();
  const s = (ms) => (ms / 1000).toFixed(2) + ' s';
  console.log(`${plain ? 'plain' : 'gzipped'}, 4 Mbit/s, 150 ms: first frame ${s(median(firsts))} ` +
              `(${firsts.map(s).join(', ')}), menu ${s(median(menus))} (${menus.map(s).join(', ')}); ` +
              `load ${os.loadavg()[0].toFixed(1)}`);
})().catch((e) => {
  console.error('throttled_start: ' + e.message);
  process.exit(1);
});
