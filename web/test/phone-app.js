// The page as a phone app, in headless Chromium at a phone's size (390 x 844 at a device pixel ratio of 3,
// with touch): its manifest and icons, the offline copy, the back gesture, the closing screen, the sound
// across hiding, the loading bar against the bytes sent, the sideways screen and fullscreen. Run by run.js
// with its other tests.
'use strict';

const fs = require('fs');
const http = require('http');
const path = require('path');
const {serve, launch, openPage, pointOf, read, until, frames, fingers, quality, runScript, runBot} = require('./run.js');

const phone = {width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true};
const sideways = {width: 844, height: 390, deviceScaleFactor: 3, hasTouch: true, isMobile: true, isLandscape: true};

async function withPhone(ctx, body, viewport = phone) {
  const browser = await launch(ctx.profile);
  try {
    const page = await openPage(browser, ctx.log, viewport);
    await body(page, browser);
  } finally {
    await browser.close();
  }
}

function check(condition, what) {
  if (!condition) throw new Error(what);
}

async function tap(page, touch, objectPath) {
  const at = await pointOf(page, objectPath);
  await touch('touchStart', [at]);
  await frames(page, 2);
  await touch('touchEnd');
}

async function paused(page) {
  return read(page, 'GameManager.IsPaused').catch(() => '');
}

// Level 1 opened directly, its objective panel closed with a finger: the level in play.
async function levelInPlay(ctx, page, touch, query = '') {
  await page.goto(`${ctx.base}/index.html?scene=2&seed=1${query}`);
  await until(page, 'Level 1 paused behind its objective', async () => (await paused(page)) === 'true' || undefined);
  await tap(page, touch, 'Canvas/ObjectivePanel/Box/CloseButton');
  await until(page, 'the level to start', async () => (await paused(page)) === 'false');
}

// The page's own closing screen, as the player sees it.
async function closingScreen(page) {
  return page.evaluate(() => {
    const overlay = document.getElementById('overlay');
    const again = document.getElementById('again');
    const shown = (e) => !e.classList.contains('hidden') && getComputedStyle(e).display !== 'none';
    return {shown: shown(overlay), title: document.getElementById('title').textContent,
            button: shown(again) ? again.textContent : null, code: window.flingdomExitCode};
  });
}

async function waitForClosing(page) {
  await page.waitForFunction(() => window.flingdomExitCode !== undefined && !Module.flingdomSyncing(),
                             {timeout: 120000});
  return closingScreen(page);
}

async function tapElement(page, touch, selector) {
  const box = await page.$eval(selector, (e) => {
    const r = e.getBoundingClientRect();
    return {x: r.left + r.width / 2, y: r.top + r.height / 2};
  });
  await touch('touchStart', [box]);
  await touch('touchEnd');
}

module.exports = {
  // The manifest names the game, its standalone display and portrait orientation, and its icons, which
  // load at their sizes (one maskable); the apple-touch-icon too.
  async manifestAndIcons(ctx) {
    await withPhone(ctx, async (page) => {
      await page.goto(`${ctx.base}/index.html?scene=1`);
      const found = await page.evaluate(async () => {
        const link = document.querySelector('link[rel=manifest]');
        const manifest = await (await fetch(link.href)).json();
        const size = async (href) => {
          const image = new Image();
          image.src = new URL(href, link.href).href;
          await image.decode();
          return image.naturalWidth + 'x' + image.naturalHeight;
        };
        const icons = [];
        for (const icon of manifest.icons) icons.push({sizes: icon.sizes, purpose: icon.purpose, loaded: await size(icon.src)});
        const apple = document.querySelector('link[rel=apple-touch-icon]');
        return {manifest, icons, apple: await size(apple.href)};
      });
      const m = found.manifest;
      check(m.name === 'Flingdom' && m.short_name === 'Flingdom', 'the manifest names ' + m.name);
      check(['standalone', 'fullscreen'].includes(m.display), 'display ' + m.display);
      check(m.orientation === 'portrait' && m.start_url && m.theme_color && m.background_color,
            'orientation, start_url and colours: ' + JSON.stringify(m));
      for (const icon of found.icons) check(icon.loaded === icon.sizes, `icon ${icon.sizes} loaded at ${icon.loaded}`);
      for (const size of ['192x192', '512x512'])
        check(found.icons.some((i) => i.sizes === size), 'no ' + size + ' icon');
      check(found.icons.some((i) => i.purpose === 'maskable'), 'no maskable icon');
      check(found.apple === '180x180', 'the apple-touch-icon is ' + found.apple);
    });
  },

  // After a first load the offline worker holds the page: with the server gone, a reload (with another
  // address's options) starts the game and reaches the menu.
  async offlineReload(ctx) {
    const server = await serve();
    const sockets = new Set();
    server.on('connection', (s) => {
      sockets.add(s);
      s.on('close', () => sockets.delete(s));
    });
    const base = `http://127.0.0.1:${server.address().port}`;
    try {
      await withPhone(ctx, async (page) => {
        await page.goto(`${base}/index.html?scene=1`);
        await frames(page, 10);
        await page.waitForFunction(() => navigator.serviceWorker.controller !== null, {timeout: 120000});
        const cache = await page.evaluate(async () => (await caches.keys()).filter((k) => k.startsWith('flingdom-')));
        check(cache.length === 1, 'caches: ' + cache.join(', '));
        server.close();
        for (const s of sockets) s.destroy();
        await page.goto(`${base}/index.html?scene=1&seed=2`);
        await until(page, 'the menu, offline', async () => !!(await pointOf(page, 'Canvas/ExitButton').catch(() => null)));
      });
    } finally {
      server.close();
      for (const s of sockets) s.destroy();
    }
  },

  // A new build on the server: the load that finds it still runs the old build whole (its worker, its
  // cache), and the next load is the new build, with only its cache left.
  async newBuildTakesOver(ctx) {
    const dir = fs.mkdtempSync(path.join(require('os').tmpdir(), 'flingdom-build-'));
    for (const f of fs.readdirSync(ctx.pageDir)) fs.copyFileSync(path.join(ctx.pageDir, f), path.join(dir, f));
    const server = await serve({extra: [['/next/', dir]]});
    const base = `http://127.0.0.1:${server.address().port}/next`;
    const build = () => page.evaluate(() => document.querySelector('meta[name=flingdom-build]')?.content || 'first');
    let page;
    try {
      await withPhone(ctx, async (p) => {
        page = p;
        await page.goto(`${base}/index.html?scene=1`);
        await frames(page, 5);
        await page.waitForFunction(() => navigator.serviceWorker.controller !== null, {timeout: 120000});
        // The next build: another page and so another cache name, as the build makes them.
        const index = fs.readFileSync(path.join(dir, 'index.html'), 'utf8');
        fs.writeFileSync(path.join(dir, 'index.html'),
                         index.replace('<title>', '<meta name="flingdom-build" content="second"><title>'));
        const sw = fs.readFileSync(path.join(dir, 'sw.js'), 'utf8');
        fs.writeFileSync(path.join(dir, 'sw.js'), sw.replace(/const CACHE = 'flingdom-[0-9a-f]+'/,
                                                             "const CACHE = 'flingdom-second'"));
        await page.goto(`${base}/index.html?scene=1`);
        await frames(page, 5);
        check((await build()) === 'first', 'the load that found the new build showed ' + await build());
        await page.waitForFunction(async () => (await navigator.serviceWorker.getRegistration()).active &&
                                               (await caches.keys()).includes('flingdom-second'),
                                   {timeout: 120000, polling: 200});
        await page.waitForFunction(async () => {
          const r = await navigator.serviceWorker.getRegistration();
          return r.active && r.active.scriptURL && !r.waiting && !r.installing;
        }, {timeout: 120000, polling: 200});
        await page.goto(`${base}/index.html?scene=1`);
        await frames(page, 5);
        check((await build()) === 'second', 'the next load showed ' + await build());
        const caches = await page.evaluate(async () => (await caches.keys()).filter((k) => k.startsWith('flingdom-')));
        check(caches.join() === 'flingdom-second', 'caches: ' + caches.join(', '));
      });
    } finally {
      server.close();
      fs.rmSync(dir, {recursive: true, force: true});
    }
  },

  // A back gesture in a level is the back key: the page stays where it was with the level paused behind
  // its pause panel, and a second gesture resumes it.
  async backGesture(ctx) {
    await withPhone(ctx, async (page) => {
      const touch = await fingers(page);
      await levelInPlay(ctx, page, touch);
      const url = page.url();
      for (const [n, expected] of [[1, 'true'], [2, 'false'], [3, 'true']]) {
        await page.goBack({timeout: 5000}).catch(() => null);
        await until(page, `back gesture ${n}: paused ${expected}`, async () => (await paused(page)) === expected,
                    300);
        check(page.url() === url, `back gesture ${n} left the page for ${page.url()}`);
        const panel = await read(page, 'Canvas/PausePanel.activeSelf').catch(() => '?');
        if (!panel.startsWith('?')) check(panel === expected, `the pause panel's shown is ${panel}`);
      }
    }, phone);
  },

  // Exit on the menu and Quit on the pause panel end the game as ever (its exit line, its saves) and show
  // the page's closing screen, never a black page; "Play again" starts the menu with the coins kept.
  async closingScreen(ctx) {
    const menuShown = async (page) => !!(await pointOf(page, 'Canvas/ExitButton').catch(() => null));
    await withPhone(ctx, async (page) => {
      const touch = await fingers(page);
      await runScript(ctx, page, '/web-tests/stored_progress.txt');
      await page.goto(`${ctx.base}/index.html?scene=1`);
      await until(page, 'the menu', () => menuShown(page));
      await frames(page, 60);
      const from = page.lines.length;
      await tap(page, touch, 'Canvas/ExitButton');
      const exit = await waitForClosing(page);
      check(exit.shown && exit.title === 'Thanks for playing' && exit.button === 'Play again' && exit.code === 0,
            'after Exit: ' + JSON.stringify(exit));
      check(page.lines.slice(from).some((l) => /quitting the game/.test(l)), 'no quit logged');
      fs.writeFileSync(path.join(ctx.outDir, 'web-closing.png'), await page.screenshot());

      await tapElement(page, touch, '#again');
      await page.waitForFunction(() => location.search === '?scene=1', {timeout: 30000});
      await until(page, 'the menu again', () => menuShown(page));

      await levelInPlay(ctx, page, touch);
      await tap(page, touch, 'Canvas/HUD/TopBar/PauseButton');
      await until(page, 'the pause panel', async () => (await paused(page)) === 'true');
      await frames(page, 30);
      await tap(page, touch, 'Canvas/PausePanel/Box/Exit');
      const quit = await waitForClosing(page);
      check(quit.shown && quit.title === 'Thanks for playing' && quit.button === 'Play again',
            'after Quit: ' + JSON.stringify(quit));
      await runScript(ctx, page, '/web-tests/progress_kept.txt');
    });
  },

  // Hidden (another tab in front) the sound stops with the audio context; shown again, the context runs
  // and the mixer's output is not silent.
  async soundAcrossHiding(ctx) {
    await withPhone(ctx, async (page, browser) => {
      // Everything SDL's mixer sends to the speakers passes an analyser first.
      await page.evaluateOnNewDocument(() => {
        const connect = AudioNode.prototype.connect;
        AudioNode.prototype.connect = function (target, ...rest) {
          if (target instanceof AudioDestinationNode && !(this instanceof AnalyserNode)) {
            const analyser = target.context.createAnalyser();
            analyser.fftSize = 2048;
            connect.call(this, analyser);
            connect.call(analyser, target);
            window.flingdomAnalyser = analyser;
            return target;
          }
          return connect.call(this, target, ...rest);
        };
      });
      const touch = await fingers(page);
      await levelInPlay(ctx, page, touch);
      const loudness = () => page.evaluate(async () => {
        const a = window.flingdomAnalyser;
        if (!a) return -1;
        let peak = 0;
        const data = new Float32Array(a.fftSize);
        for (let i = 0; i < 20; ++i) {
          a.getFloatTimeDomainData(data);
          for (const v of data) peak = Math.max(peak, Math.abs(v));
          await new Promise((r) => setTimeout(r, 50));
        }
        return peak;
      });
      const state = () => page.evaluate(() => Module.SDL2.audioContext.state + ' ' + document.visibilityState);
      await frames(page, 60);
      const before = await loudness();
      check(before > 0.001, 'no sound before hiding: peak ' + before);

      const other = await browser.newPage();
      await other.goto('about:blank');
      await other.bringToFront();
      await page.waitForFunction(() => document.visibilityState === 'hidden', {timeout: 10000});
      await page.waitForFunction(() => Module.SDL2.audioContext.state === 'suspended', {timeout: 10000});

      await page.bringToFront();
      await other.close();
      await page.waitForFunction(() => document.visibilityState === 'visible', {timeout: 10000});
      await frames(page, 30);
      check((await state()) === 'running visible', 'shown again: ' + await state());
      check((await paused(page)) === 'true', 'the level did not pause while hidden');
      const after = await loudness();
      check(after > 0.001, 'silent after coming back: peak ' + after + ' (before: ' + before + ')');
    });
  },

  // The bar over every byte: served slowly and counted by the server, it never shows more than has been
  // sent, is not full until all is, and moves while the wasm comes.
  async loadingBar(ctx) {
    const sent = {};
    const pageDir = ctx.pageDir;
    const server = http.createServer((req, res) => {
      const name = path.basename(new URL(req.url, 'http://x').pathname) || 'index.html';
      const file = path.join(pageDir, name);
      if (!fs.existsSync(file) || name === 'sw.js') {
        res.writeHead(404);
        res.end();
        return;
      }
      const body = fs.readFileSync(file);
      const type = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm'}[path.extname(name)];
      res.writeHead(200, {'Content-Type': type || 'application/octet-stream', 'Cache-Control': 'no-store',
                          'Content-Length': body.length});
      sent[name] = 0;
      let at = 0;
      const step = 96 * 1024;
      (function more() {
        if (at >= body.length) return res.end();
        const chunk = body.subarray(at, at + step);
        at += chunk.length;
        res.write(chunk, () => {
          sent[name] += chunk.length;
          setTimeout(more, 25);
        });
      })();
    });
    await new Promise((r) => server.listen(0, '127.0.0.1', r));
    const total = ['flingdom.js', 'flingdom.wasm', 'flingdom.data']
                      .reduce((s, f) => s + fs.statSync(path.join(pageDir, f)).size, 0);
    const counted = () => ['flingdom.js', 'flingdom.wasm', 'flingdom.data'].reduce((s, f) => s + (sent[f] || 0), 0);
    try {
      await withPhone(ctx, async (page) => {
        page.goto(`http://127.0.0.1:${server.address().port}/index.html?scene=1`).catch(() => null);
        const samples = [];
        for (let i = 0; i < 2000; ++i) {
          const value = await page.evaluate(() => {
            const bar = document.getElementById('bar');
            return bar ? Number(bar.getAttribute('aria-valuenow')) : 0;
          }).catch(() => 0);
          const after = counted();
          samples.push({value, after});
          check(value * total <= after + 5e-5 * total + 1, `the bar read ${value} with ${after} of ${total} bytes sent`);
          if (value === 1) {
            check(after === total, `full with ${after} of ${total} bytes sent`);
            break;
          }
          await new Promise((r) => setTimeout(r, 20));
        }
        const last = samples[samples.length - 1];
        check(last.value === 1, 'never full: ' + last.value);
        const between = new Set(samples.filter((s) => s.value > 0.2 && s.value < 0.95).map((s) => s.value));
        check(between.size >= 5, 'the bar moved through only ' + between.size + ' values');
        await frames(page, 5);
      });
    } finally {
      server.close();
    }
  },

  // A phone turned sideways shows the upright screen with the level paused behind it; turned back it goes;
  // a desktop's wide window keeps its letterboxed game.
  async landscape(ctx) {
    await withPhone(ctx, async (page) => {
      const touch = await fingers(page);
      await levelInPlay(ctx, page, touch);
      const upright = () => page.evaluate(() => {
        const e = document.getElementById('upright');
        return getComputedStyle(e).display !== 'none' ? e.textContent.trim() : '';
      });
      check((await upright()) === '', 'the upright screen in portrait');
      await page.setViewport(sideways);
      await until(page, 'the level paused', async () => (await paused(page)) === 'true', 300);
      check((await upright()) === 'Turn your phone upright', 'sideways: ' + await upright());
      fs.writeFileSync(path.join(ctx.outDir, 'web-sideways.png'), await page.screenshot());
      await page.setViewport(phone);
      await frames(page, 5);
      check((await upright()) === '', 'the upright screen stayed');
      check((await paused(page)) === 'true', 'turned back, the level resumed by itself');
    });
    await withPhone(ctx, async (page) => {
      await page.goto(`${ctx.base}/index.html?scene=1`);
      await frames(page, 5);
      const shown = await page.evaluate(() => getComputedStyle(document.getElementById('upright')).display);
      check(shown === 'none', 'a desktop window shows the upright screen');
    }, {width: 960, height: 540, deviceScaleFactor: 1});
  },

  // The first touch on a phone asks for fullscreen, once; a desktop's click never does.
  async fullscreen(ctx) {
    const count = async (page) => page.evaluate(() => window.fullscreenAsks);
    const stub = () => {
      window.fullscreenAsks = 0;
      Element.prototype.requestFullscreen = function () {
        ++window.fullscreenAsks;
        return Promise.resolve();
      };
    };
    await withPhone(ctx, async (page) => {
      await page.evaluateOnNewDocument(stub);
      const touch = await fingers(page);
      await levelInPlay(ctx, page, touch);
      await tap(page, touch, 'Canvas/HUD/TopBar/PauseButton');
      check((await count(page)) === 1, 'a phone asked ' + await count(page) + ' times');
    });
    await withPhone(ctx, async (page) => {
      await page.evaluateOnNewDocument(stub);
      await page.goto(`${ctx.base}/index.html?scene=2&seed=1`);
      await until(page, 'Level 1', async () => (await paused(page)) === 'true' || undefined);
      const close = await pointOf(page, 'Canvas/ObjectivePanel/Box/CloseButton');
      await page.mouse.click(close.x, close.y);
      await frames(page, 5);
      check((await count(page)) === 0, 'a desktop asked for fullscreen');
    }, {width: 540, height: 960, deviceScaleFactor: 1});
  },

  // Auto on the browser's software renderer draws Low from the first frame, and says why; ?quality=high
  // still wins.
  async autoOnSoftware(ctx) {
    await withPhone(ctx, async (page) => {
      const from = page.lines.length;
      await page.goto(`${ctx.base}/index.html?scene=2&seed=1`);
      await page.waitForFunction(() => window.Module && Module.calledRun &&
                                       Module.ccall('flingdom_frame', 'number', [], []) >= 1, {polling: 'raf'});
      const first = await quality(page);
      check(first === 'Low', 'the first frame drawn at ' + first);
      check(page.lines.slice(from).some((l) => /software WebGL renderer \(.*SwiftShader/.test(l)), 'no reason logged');
      await page.goto(`${ctx.base}/index.html?scene=2&seed=1&quality=high`);
      await frames(page, 3);
      check((await quality(page)) === 'High', '?quality=high drew at ' + await quality(page));
    });
  },

  // Merges vibrate through the browser's vibration call where it has one; without it the settings' row
  // says the device cannot vibrate.
  async vibration(ctx) {
    await withPhone(ctx, async (page) => {
      await page.evaluateOnNewDocument(() => {
        window.vibrations = [];
        Navigator.prototype.vibrate = function (ms) {
          window.vibrations.push(ms);
          return true;
        };
      });
      await runBot(ctx, page, 1);
      const pulses = await page.evaluate(() => window.vibrations);
      check(pulses.length > 0 && pulses.every((ms) => ms > 0 && ms <= 1000), 'pulses: ' + JSON.stringify(pulses));
    });
    await withPhone(ctx, async (page) => {
      await page.evaluateOnNewDocument(() => { delete Navigator.prototype.vibrate; });
      await runScript(ctx, page, '/web-tests/no_vibrator.txt');
    });
  },

  // The safe-area insets of a phone with a notch and a home indicator reach the game: the top bar moves
  // down out from under the status bar.
  async safeArea(ctx) {
    await withPhone(ctx, async (page) => {
      const touch = await fingers(page);
      await levelInPlay(ctx, page, touch);
      const before = await pointOf(page, 'Canvas/HUD/TopBar/PauseButton');
      const cdp = await page.createCDPSession();
      await cdp.send('Emulation.setSafeAreaInsetsOverride', {insets: {top: 47, bottom: 34, left: 0, right: 0}});
      const safeTop = await page.evaluate(() => getComputedStyle(document.getElementById('safe')).paddingTop);
      check(safeTop === '47px', 'the page reads a top inset of ' + safeTop);
      let after = before;
      await until(page, 'the top bar to move', async () => {
        after = await pointOf(page, 'Canvas/HUD/TopBar/PauseButton');
        return after.y - before.y > 40 || `${before.y} -> ${after.y}`;
      }, 120);
      check(after.y - before.y < 54, `the pause button moved from ${before.y} to ${after.y}`);
      fs.writeFileSync(path.join(ctx.outDir, 'web-safe-area.png'), await page.screenshot());
    });
  },
};
