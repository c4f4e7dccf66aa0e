#!/usr/bin/env node
// The browser build's tests: the page in Debian's headless Chromium (software WebGL 2), driven through
// puppeteer-core. The playtest scripts of tests/game/e2e run in the page exactly as in the native runner and
// end with "SCRIPT PASS" or "SCRIPT FAIL <line>: <what>" on the console; the rest drive real touch events
// through the DevTools protocol and read the game through the page's probe (platform/web/Probe.cpp).
//
//   node web/test/run.js [--page build/web] [--out build/web-test] [TEST...]
//
// Each test starts from a fresh browser profile unless it says otherwise; stored settings live in the
// profile's IndexedDB, so "a browser restart" is a new browser on the same profile folder. Exit code 0 when
// every test passed. Logs and pictures go to the --out folder.
'use strict';

const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

const repo = path.resolve(__dirname, '..', '..');
const argv = process.argv.slice(2);
function option(name, fallback) {
  const i = argv.indexOf(name);
  if (i < 0) return fallback;
  const value = argv[i + 1];
  argv.splice(i, 2);
  return value;
}
const pageDir = path.resolve(option('--page', path.join(repo, 'build', 'web')));
const outDir = path.resolve(option('--out', path.join(repo, 'build', 'web-test')));
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
// Game time runs as fast as the CPU allows in a scripted page; a loaded 2-core machine is the slow case.
const scriptTimeoutMs = Number(process.env.FL_WEB_TEST_TIMEOUT || 900) * 1000;
const scriptsDir = path.join(repo, 'tests', 'game', 'e2e', 'scripts');
const webScriptsDir = path.join(__dirname, 'scripts');

// ------------------------------------------------------------------ a static server on 127.0.0.1

const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
               '.data': 'application/octet-stream', '.txt': 'text/plain', '.json': 'application/json',
               '.png': 'image/png', '.webmanifest': 'application/manifest+json'};
// URL prefix -> folder; nothing outside these folders is ever served.
const mounts = [['/tests/', scriptsDir], ['/tools/', path.join(scriptsDir, '..', 'tools')],
                ['/web-tests/', webScriptsDir], ['/', pageDir]];

// `extra` mounts go first; `headers` are added to every answer (the bench page asks for cross-origin
// isolation, which gives the page's clock its fine resolution).
function serve({extra = [], headers = {}} = {}) {
  const all = extra.concat(mounts);
  const server = http.createServer((req, res) => {
    let file = null;
    try {
      const url = decodeURIComponent(new URL(req.url, 'http://x').pathname);
      for (const [prefix, dir] of all) {
        if (!url.startsWith(prefix)) continue;
        const candidate = path.resolve(dir, '.' + url.slice(prefix.length - 1));
        if (candidate === dir || candidate.startsWith(dir + path.sep)) file = candidate;
        break;
      }
      if (file && fs.statSync(file).isDirectory()) file = path.join(file, 'index.html');
    } catch (e) {
      file = null;
    }
    if (!file || !fs.existsSync(file)) {
      res.writeHead(404, {'Content-Type': 'text/plain'});
      res.end('not found');
      return;
    }
    res.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                        'Cache-Control': 'no-store', ...headers});
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// ------------------------------------------------------------------ the browser and the page

function launch(profile) {
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', '--no-first-run', '--disable-quic',
                '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
                '--disable-backgrounding-occluded-windows', '--autoplay-policy=no-user-gesture-required'];
  // Chromium's sandbox cannot start as root (CI runs as root); as anyone else it stays on.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({executablePath: chromium, headless: true, userDataDir: profile, args,
                           protocolTimeout: scriptTimeoutMs + 60000});
}

// A page that records its console into `log` and can wait for a line.
async function openPage(browser, log, viewport) {
  const page = await browser.newPage();
  await page.setViewport(viewport || {width: 540, height: 960, deviceScaleFactor: 1});
  page.lines = [];
  page.waiters = [];
  const add = (text) => {
    page.lines.push(text);
    log.write(text + '\n');
    page.waiters = page.waiters.filter((w) => !w(text));
  };
  page.on('console', (m) => add(m.text()));
  page.on('pageerror', (e) => add('PAGE ERROR ' + e.message));
  return page;
}

// Resolves with the first console line (from now on, or already seen since `from`) that matches.
function waitForLine(page, pattern, timeoutMs, from = 0) {
  const seen = page.lines.slice(from).find((l) => pattern.test(l));
  if (seen) return Promise.resolve(seen);
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('no console line ' + pattern + ' within ' +
                                                      timeoutMs / 1000 + ' s')), timeoutMs);
    page.waiters.push((text) => {
      if (!pattern.test(text)) return false;
      clearTimeout(timer);
      resolve(text);
      return true;
    });
  });
}

// Runs a playtest script in the page; resolves when it passed and its stored settings reached IndexedDB.
async function runScript(ctx, page, scriptUrl, query = '') {
  const from = page.lines.length;
  await page.goto(`${ctx.base}/index.html?seed=1&script=${encodeURIComponent(scriptUrl)}${query}`);
  const verdict = await waitForLine(page, /^SCRIPT (PASS|FAIL)/, scriptTimeoutMs, from);
  await page.waitForFunction(() => window.Module && Module.flingdomSyncing && !Module.flingdomSyncing(),
                             {timeout: scriptTimeoutMs});
  for (const line of page.lines.slice(from)) {
    const m = /^SCREENSHOT (.+)$/.exec(line);
    if (m) fs.writeFileSync(path.join(outDir, path.basename(m[1])), await readPageFile(page, m[1]));
  }
  if (!verdict.startsWith('SCRIPT PASS')) throw new Error(scriptUrl + ': ' + verdict);
}

// The bot plays `levels` levels at its fast pace; resolves when it won them all without an error.
async function runBot(ctx, page, levels) {
  const from = page.lines.length;
  await page.goto(`${ctx.base}/index.html?seed=1&pace=fast&autoplay=${levels}`);
  const totals = await waitForLine(page, /^bot: \d+ levels, \d+ won/, scriptTimeoutMs, from);
  await page.waitForFunction(() => window.flingdomExitCode !== undefined && !Module.flingdomSyncing(),
                             {timeout: scriptTimeoutMs});
  const code = await page.evaluate(() => window.flingdomExitCode);
  if (code !== 0 || !totals.startsWith(`bot: ${levels} levels, ${levels} won`))
    throw new Error(`the bot: "${totals}", exit code ${code}`);
}

async function readPageFile(page, file) {
  const base64 = await page.evaluate((f) => {
    const bytes = Module.FS.readFile(f);
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text);
  }, file);
  return Buffer.from(base64, 'base64');
}

// The probe's readings; screen points come back as the page's CSS pixels for input events.
async function read(page, typeDotField) {
  return page.evaluate((p) => Module.ccall('flingdom_read', 'string', ['string'], [p]), typeDotField);
}
async function pointOf(page, objectPath) {
  return page.evaluate((p) => {
    const answer = Module.ccall('flingdom_screen_point', 'string', ['string'], [p]);
    if (answer.startsWith('?')) throw new Error(p + ': ' + answer.slice(1));
    const [x, y] = answer.split(' ').map(Number);
    const canvas = document.getElementById('canvas');
    const box = canvas.getBoundingClientRect();
    return {x: box.left + x * box.width / canvas.width, y: box.top + (canvas.height - y) * box.height / canvas.height};
  }, objectPath);
}
// Touch events through the DevTools protocol, as a phone's finger sends them: touch(type, points).
async function fingers(page) {
  const cdp = await page.createCDPSession();
  await cdp.send('Emulation.setTouchEmulationEnabled', {enabled: true, maxTouchPoints: 1});
  return (type, points = []) => cdp.send('Input.dispatchTouchEvent', {type, touchPoints: points});
}

// The game's frame count (-1 until the game runs). Waits are counted in it: a loaded machine stretches wall
// time, not game frames; the wall-clock limit is only a backstop for a page that hangs.
async function frame(page) {
  return page.evaluate(() => (window.Module && Module.calledRun ? Module.ccall('flingdom_frame', 'number', [], []) : -1));
}
async function frames(page, count) {
  const target = Math.max(await frame(page), 0) + count;
  await page.waitForFunction((t) => Module.calledRun && Module.ccall('flingdom_frame', 'number', [], []) >= t,
                             {polling: 'raf', timeout: scriptTimeoutMs}, target);
}

// The tier the game's last frame was drawn at: "High" or "Low".
async function quality(page) {
  return page.evaluate(() => Module.ccall('flingdom_quality', 'string', [], []));
}

// Checks `test` once a game frame until it answers true, for at most `limit` frames of the running game.
async function until(page, what, test, limit = 1800) {
  let first = -1;
  let last;
  for (;;) {
    last = await test();
    if (last === true) return;
    const now = await frame(page);
    if (first < 0) first = now;
    if (first >= 0 && now - first > limit) break;
    await frames(page, 1);
  }
  throw new Error(`${what}: not seen within ${limit} frames` +
                  (last !== undefined && last !== false ? ' (saw ' + last + ')' : ''));
}

// ------------------------------------------------------------------ the tests

const tests = {
  // A first run by script (the splash, the age prompt, the menu's ads, Level 1 opening), then the bot wins
  // Level 1 in the page; the age and the coins won survive a reload and a browser restart on the profile.
  // (Level 1's own win script builds its Castle in the page too, but the clock reads 27 s at the win, not the
  // 28 s the script checks: the browser's C library rounds sinf, cosf and the other float trigonometry
  // differently from glibc in the last bit now and then, and Bullet turns the pieces with them every step.)
  async firstRunWinAndRestart(ctx) {
    let browser = await launch(ctx.profile);
    try {
      const page = await openPage(browser, ctx.log);
      await runScript(ctx, page, '/tools/level1_win.head.txt');
      await runBot(ctx, page, 1);
      await runScript(ctx, page, '/web-tests/coins_kept.txt');
    } finally {
      await browser.close();
    }
    browser = await launch(ctx.profile);
    try {
      await runScript(ctx, await openPage(browser, ctx.log), '/web-tests/coins_kept.txt');
    } finally {
      await browser.close();
    }
  },

  async pause(ctx) {
    await withPage(ctx, (page) => runScript(ctx, page, '/tests/level1_pause.txt'));
  },

  // The menu's Endless and Daily reached in the page, the day taken from ?date=.
  async endlessAndDaily(ctx) {
    await withPage(ctx, (page) => runScript(ctx, page, '/web-tests/endless_and_daily.txt', '&date=2027-01-05'));
  },

  // Music and sound switched off stay off after a reload.
  async settings(ctx) {
    await withPage(ctx, async (page) => {
      await runScript(ctx, page, '/tests/settings.txt');
      await runScript(ctx, page, '/tests/settings.restart.txt');
    });
  },

  // A finger on a phone-sized page: tap the objective panel's close button, then press the piece in the
  // slingshot, pull it back and let go. The piece leaves the slingshot and the next one follows.
  async touchThrow(ctx) {
    await withPage(ctx, async (page) => {
      const touch = await fingers(page);
      await page.goto(`${ctx.base}/index.html?scene=2&seed=1`);
      await until(page, 'Level 1 paused behind its objective',
                  async () => (await read(page, 'GameManager.IsPaused').catch(() => '')) === 'true' || undefined);
      const close = await pointOf(page, 'Canvas/ObjectivePanel/Box/CloseButton');
      await touch('touchStart', [close]);
      await touch('touchEnd');
      await until(page, 'the level to start', async () => (await read(page, 'GameManager.IsPaused')) === 'false');
      const piece = await pointOf(page, 'BallSpawner.currentBallInstance');
      await touch('touchStart', [piece]);
      for (let i = 1; i <= 8; ++i) {
        await touch('touchMove', [{x: piece.x, y: piece.y + 14 * i}]);
        await frames(page, 3);
      }
      await until(page, 'the drag', async () => (await read(page, 'SlingshotNoRigidbody.isDragging')) === 'true');
      await touch('touchEnd');
      await until(page, 'the throw', async () => (await read(page, 'BallSpawner.currentBallInstance')) === 'none');
      await until(page, 'the next piece', async () => (await read(page, 'BallSpawner.currentBallInstance')) !== 'none');
      if ((await read(page, 'SlingshotNoRigidbody.isDragging')) !== 'false') throw new Error('still dragging');
    }, {width: 360, height: 640, deviceScaleFactor: 2, hasTouch: true, isMobile: true});
  },

  // The menu as the player sees it: the title's letters and the buttons' faces where they belong.
  async menuPicture(ctx) {
    await withPage(ctx, async (page) => {
      await runScript(ctx, page, '/web-tests/menu_picture.txt');
      await checkPicture(page, path.join(outDir, 'web-menu.png'), 'the menu picture', menuChecks);
    });
  },

  // The graphics tiers in the browser's WebGL. Nothing stored: Auto on SwiftShader, a software renderer,
  // draws at Low from the first frame, without waiting for a measurement. The Graphics switch's row in the
  // settings panel stores its choice, and a stored Low or High is what the page draws at after a reload,
  // from its first frame to past Auto's measurement. Level 1 looks right in both tiers.
  async tiers(ctx) {
    await withPage(ctx, async (page) => {
      const auto = await levelOne(ctx, page, 'web-level1-auto.png');
      if (auto.first !== 'Low' || auto.last !== 'Low' || !auto.told('a software WebGL renderer'))
        throw new Error(`Auto: drew at ${auto.first} and then ${auto.last}` +
                        (auto.told('a software WebGL renderer') ? '' : ', with no software renderer logged'));
      await checkPicture(page, auto.file, 'Level 1 at Auto', levelChecks);

      await runScript(ctx, page, '/tests/graphics.txt');
      const low = await levelOne(ctx, page, 'web-level1-low.png');
      if (low.first !== 'Low' || low.last !== 'Low' || low.steppedDown || !low.told('Renderer: quality Low'))
        throw new Error(`a stored Low: drew at ${low.first} and then ${low.last}`);
      await checkPicture(page, low.file, 'Level 1 at Low', levelChecks);

      await runScript(ctx, page, '/tests/graphics.restart.txt');
      await runScript(ctx, page, '/web-tests/graphics_high.txt');
      const high = await levelOne(ctx, page, 'web-level1-high.png');
      if (high.first !== 'High' || high.last !== 'High' || high.steppedDown ||
          !high.told('Renderer: quality High'))
        throw new Error(`a stored High: drew at ${high.first} and then ${high.last}`);
      await checkPicture(page, high.file, 'Level 1 at High', levelChecks);
    });
  },
};

// Opens Level 1 at `url` and closes its objective panel with a click; resolves with the tier of the frames
// drawn behind the panel.
async function startLevelOne(page, url) {
  await page.goto(url);
  await until(page, 'Level 1 paused behind its objective',
              async () => (await read(page, 'GameManager.IsPaused').catch(() => '')) === 'true' || undefined);
  const tier = await quality(page);
  const close = await pointOf(page, 'Canvas/ObjectivePanel/Box/CloseButton');
  await page.mouse.click(close.x, close.y);
  await until(page, 'the level to start', async () => (await read(page, 'GameManager.IsPaused')) === 'false');
  return tier;
}

// Level 1 from a reload, its objective panel closed with a click, then past Auto's measurement (which starts
// at the scene's load): the tier of its first frames and of its last, whether Auto stepped down, and the
// page's picture in the out folder.
async function levelOne(ctx, page, picture) {
  const from = page.lines.length;
  const first = await startLevelOne(page, `${ctx.base}/index.html?scene=2&seed=1`);
  await frames(page, 150);
  const last = await quality(page);
  const file = path.join(outDir, picture);
  fs.writeFileSync(file, await page.screenshot());
  const lines = page.lines.slice(from);
  return {first, last, file, told: (line) => lines.some((l) => l.includes(line)),
          steppedDown: lines.some((l) => /frames took a median [0-9.]+ ms; drawing at Low/.test(l))};
}

async function withPage(ctx, body, viewport) {
  const browser = await launch(ctx.profile);
  try {
    await body(await openPage(browser, ctx.log, viewport));
  } finally {
    await browser.close();
  }
}

// Where the menu's picture (540 x 960) must show what: the share of a box's pixels of a kind of colour (a
// hue and brightness rather than one exact colour, which the menu's palette is free to deepen or lighten).
// The boxes avoid the letters on the buttons; the title's box holds its white letters on the sky.
const menuChecks = [
  {what: 'the title\'s white letters', box: [80, 190, 460, 250], looks: 'white', min: 0.2, max: 0.7},
  {what: 'the sky around the title', box: [80, 190, 460, 250], looks: 'sky', min: 0.2, max: 0.8},
  {what: 'the Play button\'s green face', box: [150, 408, 390, 420], looks: 'green', min: 0.9, max: 1},
  {what: 'the Daily button\'s green face', box: [145, 580, 160, 615], looks: 'green', min: 0.9, max: 1},
  {what: 'the Exit button\'s red face', box: [140, 650, 200, 695], looks: 'red', min: 0.9, max: 1},
  {what: 'the coin counter\'s dark plate', box: [325, 333, 345, 367], looks: 'dark blue', min: 0.9, max: 1},
];

// Level 1 (540 x 960) with its objective panel closed, in either tier: the board, its paving and the danger
// line (Low's cached background), the pieces at the slingshot and on the stand, and the HUD over them. The
// boxes keep clear of the guide's text, the shadows and the labels.
const levelChecks = [
  {what: 'the board\'s grass', box: [80, 250, 460, 470], looks: 'green', min: 0.95, max: 1},
  {what: 'the danger line', box: [60, 604, 480, 608], looks: 'red', min: 0.8, max: 1},
  {what: 'the paving left of the slingshot', box: [30, 745, 200, 800], looks: 'paving', min: 0.6, max: 1},
  {what: 'the paving right of the stand', box: [450, 745, 510, 800], looks: 'paving', min: 0.6, max: 1},
  {what: 'the Hut in the slingshot', box: [258, 645, 282, 665], looks: 'cream', min: 0.35, max: 1},
  {what: 'the next piece\'s red roof', box: [410, 660, 450, 690], looks: 'red', min: 0.25, max: 0.8},
  {what: 'the pause button', box: [18, 22, 30, 70], looks: 'blue', min: 0.9, max: 1},
  {what: 'the clock\'s dark plate', box: [190, 24, 205, 70], looks: 'dark', min: 0.9, max: 1},
  {what: 'the Smash button', box: [24, 812, 70, 820], looks: 'red', min: 0.9, max: 1},
  {what: 'the Free Drop button', box: [152, 812, 260, 820], looks: 'purple', min: 0.9, max: 1},
  {what: 'the Swap button', box: [282, 812, 390, 820], looks: 'green', min: 0.9, max: 1},
  {what: 'the Skip button', box: [412, 850, 470, 862], looks: 'orange', min: 0.9, max: 1},
];

// Decodes the PNG with the browser's own decoder, in a page of its own beside the game's, and measures each
// check's box.
async function checkPicture(gamePage, file, what, checks) {
  const page = await gamePage.browser().newPage();
  try {
    const problems = await page.evaluate(async (data, checks) => {
      const image = new Image();
      image.src = 'data:image/png;base64,' + data;
      await image.decode();
      const c = document.createElement('canvas');
      c.width = image.width;
      c.height = image.height;
      const g = c.getContext('2d');
      g.drawImage(image, 0, 0);
      if (image.width !== 540 || image.height !== 960) return ['its size is ' + image.width + 'x' + image.height];
      const looks = {
        'white': (r, g, b) => r > 215 && g > 215 && b > 215,
        'sky': (r, g, b) => b > 150 && b > r + 50,
        'green': (r, g, b) => g > r + 40 && g > b + 20,
        'red': (r, g, b) => r > g + 80 && r > b + 80,
        'dark blue': (r, g, b) => Math.max(r, g, b) < 120 && b > r + 25,
        'dark': (r, g, b) => Math.max(r, g, b) < 90,
        'blue': (r, g, b) => b > r + 100 && b > g + 60,
        'purple': (r, g, b) => b > g + 60 && r > g + 40,
        'orange': (r, g, b) => r > 150 && r > g + 60 && g > b + 40,
        'cream': (r, g, b) => r > 220 && g > 200 && b > 150 && r - b > 25,
        'paving': (r, g, b) => r > 150 && r >= g && g >= b && r - b >= 15 && r - b <= 80,
      };
      const out = [];
      for (const check of checks) {
        const [x0, y0, x1, y1] = check.box;
        const d = g.getImageData(x0, y0, x1 - x0, y1 - y0).data;
        let hits = 0;
        for (let i = 0; i < d.length; i += 4) {
          if (looks[check.looks](d[i], d[i + 1], d[i + 2])) ++hits;
        }
        const share = hits / (d.length / 4);
        if (share < check.min || share > check.max)
          out.push(check.what + ': ' + (100 * share).toFixed(1) + '% of its box, not ' + 100 * check.min + '-' +
                   100 * check.max + '%');
      }
      return out;
    }, fs.readFileSync(file).toString('base64'), checks);
    if (problems.length) throw new Error(what + ': ' + problems.join('; '));
  } finally {
    await page.close();
  }
}

// ------------------------------------------------------------------ main

module.exports = {serve, launch, openPage, pointOf, read, until, frames, fingers, quality, startLevelOne, runScript, runBot,
                  waitForLine, checkPicture, levelChecks, readPageFile};
// The page as a phone app (web/test/phone-app.js).
Object.assign(tests, require('./phone-app.js'));
// The page when its storage fails or a flag is refused (web/test/faults.js).
Object.assign(tests, require('./faults.js'));
// Two tabs of one profile, a browser killed mid-save, the earlier store carried over (web/test/tabs.js).
Object.assign(tests, require('./tabs.js'));
// The page's GPU context lost and back, and a canvas past the drawing buffer (web/test/gpu.js).
Object.assign(tests, require('./gpu.js'));

if (require.main === module) main();

async function main() {
  fs.mkdirSync(outDir, {recursive: true});
  if (!fs.existsSync(path.join(pageDir, 'flingdom.wasm'))) {
    console.error(`web test: ${pageDir} holds no build (make web)`);
    process.exit(2);
  }
  const server = await serve();
  const base = `http://127.0.0.1:${server.address().port}`;
  const chosen = argv.length ? argv : Object.keys(tests);
  let failed = 0;
  for (const name of chosen) {
    if (!tests[name]) {
      console.error(`web test: no test ${name} (${Object.keys(tests).join(', ')})`);
      process.exit(2);
    }
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'flingdom-web-'));
    const log = fs.createWriteStream(path.join(outDir, name + '.log'));
    const start = Date.now();
    try {
      await tests[name]({base, profile, log, outDir, pageDir});
      console.log(`ok - ${name} (${((Date.now() - start) / 1000).toFixed(1)} s)`);
    } catch (e) {
      ++failed;
      console.log(`not ok - ${name}: ${e.message} (log: ${path.join(outDir, name + '.log')})`);
    } finally {
      log.end();
      fs.rmSync(profile, {recursive: true, force: true});
    }
  }
  server.close();
  process.exit(failed ? 1 : 0);
}
