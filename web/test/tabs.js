// Two tabs of one profile and a browser killed mid-save: one tab plays at a time, the other says so and
// offers "Play here"; each save reaches IndexedDB as its own transaction of the keys it changed; the
// earlier page's whole-file store is carried over once (web/pre.js).
'use strict';

const fs = require('fs');
const path = require('path');
const {launch, openPage, frames, runScript, waitForLine, readPageFile} = require('./run.js');

function check(condition, what) {
  if (!condition) throw new Error(what);
}

// The settings a level win writes, as the game holds them (the game must be running).
const progressKeys = ['GAME_COINS_TOTAL', 'GAME_LEVEL_INDEX', 'LEVEL_FURTHEST']
                         .concat(Array.from({length: 10}, (_, i) => 'LEVEL_STARS_' + (i + 1)));
async function progress(page) {
  return page.evaluate((keys) => {
    const out = {};
    for (const k of keys) {
      const v = Module.ccall('flingdom_stored', 'string', ['string'], [k]);
      if (v.startsWith('?')) throw new Error(k + ': ' + v.slice(1));
      out[k] = v === 'absent' ? 0 : Number(v);
    }
    return out;
  }, progressKeys);
}
const shown = (p) => JSON.stringify(p);

// The menu opened in `page`, which reads what is stored: the progress it finds.
async function storedProgress(ctx, page) {
  await page.goto(`${ctx.base}/index.html?scene=1`);
  await page.waitForFunction(() => window.Module && Module.calledRun && Module.ccall('flingdom_frame', 'number', [], []) > 2,
                             {timeout: 120000, polling: 100});
  return progress(page);
}

// The "open in another tab" screen as the player sees it: its heading, its text and its button.
async function elsewhere(page) {
  return page.evaluate(() => {
    const screen = document.getElementById('elsewhere');
    const visible = (e) => !!e && !e.classList.contains('hidden') && e.getBoundingClientRect().height > 0;
    return {shown: visible(screen), title: document.getElementById('elsewhere-title').textContent,
            text: visible(document.getElementById('elsewhere-text')) ? document.getElementById('elsewhere-text').textContent : '',
            button: visible(document.getElementById('play-here')) ? document.getElementById('play-here').textContent : ''};
  }).catch(() => ({shown: false}));
}
async function waitForElsewhere(page, what) {
  await page.waitForFunction(() => {
    const e = document.getElementById('elsewhere');
    return e && !e.classList.contains('hidden');
  }, {timeout: 120000, polling: 100}).catch(() => { throw new Error(what + ': no "open in another tab" screen'); });
  const screen = await elsewhere(page);
  check(screen.shown && screen.title === 'Flingdom is open in another tab' && screen.button === 'Play here',
        what + ': the screen shows ' + JSON.stringify(screen));
  return screen;
}
// A click on "Play here", the tab in front (as a player's would be; a tab behind gets no frames).
async function playHere(page) {
  await page.bringToFront();
  const box = await page.$eval('#play-here', (e) => {
    const r = e.getBoundingClientRect();
    return {x: r.left + r.width / 2, y: r.top + r.height / 2};
  });
  await page.mouse.click(box.x, box.y);
}

// The bot's run in a page already loading it: every level won, the game ended and its saves written.
async function botFinished(page, levels, from, {allWon = true} = {}) {
  const totals = await waitForLine(page, /^bot: \d+ levels, \d+ won/, 600000, from);
  await page.waitForFunction(() => window.flingdomExitCode !== undefined && !Module.flingdomSyncing(),
                             {timeout: 120000, polling: 100});
  check(totals.startsWith(`bot: ${levels} levels, ${allWon ? levels + ' won' : ''}`), 'the bot: ' + totals);
}

function wonEverything(p, levels, what) {
  check(p.LEVEL_FURTHEST >= levels, what + ': furthest level ' + p.LEVEL_FURTHEST + ', not ' + levels + ' (' + shown(p) + ')');
  for (let n = 1; n <= levels; ++n)
    check(p['LEVEL_STARS_' + n] >= 1, what + ': no stars for level ' + n + ' (' + shown(p) + ')');
}

// One stored setting as the game in `page` holds it (0 when absent).
async function storedValue(page, key) {
  const v = await page.evaluate((k) => Module.ccall('flingdom_stored', 'string', ['string'], [k]), key);
  check(!v.startsWith('?'), key + ': ' + v);
  return v === 'absent' ? 0 : Number(v);
}

// Nothing of `before` lost in `after`: every coin, level won and star at least as it was (the level Play
// opens goes back to Level 1 after the last).
function keptAll(after, before, what) {
  for (const k of progressKeys.filter((key) => key !== 'GAME_LEVEL_INDEX'))
    check(after[k] >= before[k], what + ': ' + k + ' went from ' + before[k] + ' to ' + after[k] + ' (' + shown(after) + ')');
}

module.exports = {
  // Tab A plays Level 1 and is frozen in the background before its win; tab B of the same profile shows
  // "Flingdom is open in another tab" (the game not started), takes the game over with "Play here" and its
  // bot wins two levels. Woken, A has stopped and says so, having written nothing; "Play here" back in A
  // reads B's progress and wins a level on top of it (the next one, Level 2 again: a run of the bot ends at
  // its last win, before Next); B then stops.
  async staleTab(ctx) {
    const browser = await launch(ctx.profile);
    try {
      const a = await openPage(browser, ctx.log);
      await a.goto(`${ctx.base}/index.html?seed=1&pace=fast&autoplay=1`);
      await a.waitForFunction(() => window.Module && Module.calledRun, {timeout: 120000, polling: 100});
      await frames(a, 20);
      // Frozen between saves: a frozen tab's transaction under way would hold every other tab's until the
      // browser times it out.
      await a.evaluate(() => new Promise((idle) => (function wait() {
        if (Module.flingdomSyncing()) setTimeout(wait, 0);
        else idle();
      })()));
      const aSession = await a.createCDPSession();
      await aSession.send('Page.setWebLifecycleState', {state: 'frozen'});

      const b = await openPage(browser, ctx.log);
      let from = b.lines.length;
      await b.goto(`${ctx.base}/index.html?seed=1&pace=fast&autoplay=2`);
      await waitForElsewhere(b, 'tab B while A plays');
      check(!(await b.evaluate(() => Module.calledRun)), 'tab B: the game started behind the screen');
      fs.writeFileSync(path.join(ctx.outDir, 'web-another-tab.png'), await b.screenshot());
      await playHere(b);
      await botFinished(b, 2, from);
      const afterB = await storedProgress(ctx, b);
      ctx.log.write('TEST after B: ' + shown(afterB) + '\n');
      wonEverything(afterB, 2, 'after B');

      await aSession.send('Page.setWebLifecycleState', {state: 'active'});
      const lostA = await waitForElsewhere(a, 'tab A woken');
      check(/stopped/.test(lostA.text), 'tab A woken: the screen does not say it stopped: ' + JSON.stringify(lostA));
      await frames(b, 30);
      const frozenFrame = await a.evaluate(() => Module.ccall('flingdom_frame', 'number', [], []));
      await frames(b, 60);
      check(await a.evaluate(() => Module.ccall('flingdom_frame', 'number', [], [])) === frozenFrame,
            'tab A woken: its game still runs');
      const stillB = await progress(b);
      check(shown(stillB) === shown(afterB), 'tab A wrote after it lost the game: ' + shown(afterB) + ' became ' + shown(stillB));

      from = a.lines.length;
      await playHere(a);
      await botFinished(a, 1, from);
      const lostB = await waitForElsewhere(b, 'tab B after A played again');
      check(/stopped/.test(lostB.text), 'tab B: the screen does not say it stopped');
      await b.close();
      const final = await storedProgress(ctx, a);
      ctx.log.write('TEST at the end: ' + shown(final) + '\n');
      keptAll(final, afterB, 'at the end');
      check(final.GAME_COINS_TOTAL > afterB.GAME_COINS_TOTAL,
            'at the end: coins ' + final.GAME_COINS_TOTAL + ', not more than B left (' + afterB.GAME_COINS_TOTAL + ')');
    } finally {
      await browser.close();
    }
  },

  // Two windows of one profile start the bot at once: one plays, the other waits behind its screen. Once the
  // first has won a level, "Play here" in the second takes over: the first stops and says so, and the second
  // plays on from the first's progress. The store ends with every level either won and the coins of both.
  async twoWindows(ctx) {
    const browser = await launch(ctx.profile);
    try {
      const [x, y] = [await openPage(browser, ctx.log), await openPage(browser, ctx.log)];
      const url = `${ctx.base}/index.html?seed=1&pace=fast&autoplay=10`;
      await Promise.all([x.goto(url), y.goto(url)]);
      await Promise.race([waitForElsewhere(x, 'x'), waitForElsewhere(y, 'y')]);
      const [first, second] = (await elsewhere(x)).shown ? [y, x] : [x, y];
      check(!(await elsewhere(first)).shown, 'both windows show the "open in another tab" screen');
      await first.bringToFront();
      await waitForLine(first, /^bot: LEVEL 1 .* won/, 600000);
      const from = second.lines.length;
      await playHere(second);
      const lost = await waitForElsewhere(first, 'the first window');
      check(/stopped/.test(lost.text), 'the first window: the screen does not say it stopped');
      const firstHeld = await progress(first);
      await second.waitForFunction(() => Module.calledRun, {timeout: 120000, polling: 100});
      const secondStart = await progress(second);
      wonEverything(secondStart, 1, 'what the second window read');
      check(secondStart.GAME_COINS_TOTAL > 0 && secondStart.GAME_COINS_TOTAL <= firstHeld.GAME_COINS_TOTAL,
            'what the second window read: coins ' + secondStart.GAME_COINS_TOTAL + ', the first held ' +
            firstHeld.GAME_COINS_TOTAL);
      await botFinished(second, 10, from, {allWon: false});
      await first.close();
      const final = await storedProgress(ctx, second);
      ctx.log.write('TEST at the end: ' + shown(final) + '\n');
      keptAll(final, secondStart, 'at the end');
      // Every level either window won: the first's Level 1, and each the second's bot reports.
      const won = second.lines.slice(from).map((l) => /^bot: LEVEL (\d+) .* won/.exec(l)).filter(Boolean)
                      .map((m) => Number(m[1]));
      check(won.length > 0, 'the second window won nothing');
      for (const n of won.concat([1]))
        check(final['LEVEL_STARS_' + n] >= 1,
              'at the end: no stars for level ' + n + ' (' + shown(final) + ')');
      check(final.LEVEL_FURTHEST >= Math.max(...won), 'at the end: furthest ' + final.LEVEL_FURTHEST + ' (' + shown(final) + ')');
      check(final.GAME_COINS_TOTAL > secondStart.GAME_COINS_TOTAL, 'at the end: coins ' + shown(final));
    } finally {
      await browser.close();
    }
  },

  // A burst of saves, each its own change, then the page's main thread held (as a long frame, a busy
  // phone would) and the browser killed (SIGKILL: nothing gets to finish) a second later. Started again on
  // the profile, the store holds every save but at most the last: the saves reached the browser as they
  // were made, and its writes did not wait for the page.
  async killMidSave(ctx) {
    let browser = await launch(ctx.profile);
    try {
      const page = await openPage(browser, ctx.log);
      await page.goto(`${ctx.base}/index.html?seed=1&script=${encodeURIComponent('/web-tests/save_stream.txt')}`);
      await page.waitForFunction(() => window.Module && Module.calledRun &&
                                       Module.ccall('flingdom_stored', 'string', ['string'], ['Step']) === '40',
                                 {timeout: 120000, polling: 1});
      page.evaluate(() => {
        const until = performance.now() + 5000;
        while (performance.now() < until) {
        }
      }).catch(() => {});
      await new Promise((resolve) => setTimeout(resolve, 1000));
      browser.process().kill('SIGKILL');
    } finally {
      if (browser.process().exitCode === null && browser.process().signalCode === null)
        await new Promise((resolve) => browser.process().once('exit', resolve));
      browser.disconnect();
    }
    browser = await launch(ctx.profile);
    try {
      const page = await openPage(browser, ctx.log);
      await storedProgress(ctx, page);
      const kept = await storedValue(page, 'Step');
      ctx.log.write(`TEST killed after step 40; kept step ${kept}\n`);
      check(kept >= 39, `the game had saved step 40 when the browser was killed; the store kept step ${kept}`);
    } finally {
      await browser.close();
    }
  },

  // A profile whose settings are the earlier page's whole-file copy (the file system's database "/save",
  // its store file and write-ahead log): the game starts from them, they move into the settings' records at
  // the first save, and the old copy is gone, so a later start reads the records and nothing twice.
  async oldStoreCarried(ctx) {
    const browser = await launch(ctx.profile);
    try {
      const page = await openPage(browser, ctx.log);
      // The store file of a run that set the age, 37 coins and the level reached, as the earlier page kept it.
      await runScript(ctx, page, '/web-tests/stored_progress.txt');
      const files = {};
      for (const name of ['/save/prefs.db', '/save/prefs.db-wal']) {
        const there = await page.evaluate((f) => !!Module.FS.analyzePath(f).exists, name);
        if (there) files[name] = (await readPageFile(page, name)).toString('base64');
      }
      await page.goto(`${ctx.base}/web-tests/no-such-page`);
      await page.evaluate(async (files) => {
        const done = (r) => new Promise((ok, no) => { r.onsuccess = () => ok(r.result); r.onerror = () => no(r.error); });
        await done(indexedDB.deleteDatabase('flingdom'));
        const open = indexedDB.open('/save', 21);
        open.onupgradeneeded = () => open.result.createObjectStore('FILE_DATA').createIndex('timestamp', 'timestamp', {unique: false});
        const db = await done(open);
        const t = db.transaction('FILE_DATA', 'readwrite');
        t.objectStore('FILE_DATA').put({timestamp: new Date(), mode: 16877}, '/save');
        for (const [name, data] of Object.entries(files)) {
          const bytes = Uint8Array.from(atob(data), (c) => c.charCodeAt(0));
          t.objectStore('FILE_DATA').put({timestamp: new Date(), mode: 33188, contents: bytes}, name);
        }
        await new Promise((ok, no) => { t.oncomplete = ok; t.onabort = () => no(t.error); });
        db.close();
      }, files);

      const carried = await storedProgress(ctx, page);
      check(carried.GAME_COINS_TOTAL === 37 && carried.GAME_LEVEL_INDEX === 3,
            'the earlier store was not read: ' + shown(carried));
      await runScript(ctx, page, '/web-tests/coins_set_50.txt');
      await page.waitForFunction(() => !Module.flingdomSyncing(), {timeout: 60000, polling: 100});
      const databases = await page.evaluate(async () => (await indexedDB.databases()).map((d) => d.name));
      check(!databases.includes('/save'), 'the earlier store is still there: ' + databases.join(', '));
      await runScript(ctx, page, '/web-tests/progress_carried.txt');
    } finally {
      await browser.close();
    }
  },
};
