// The page when something fails under it: the browser's storage (web/pre.js), a refused address flag.
'use strict';

// Waits, with a short limit, until the page's copy to IndexedDB is no longer pending: a copy that never
// answers would otherwise hold every later save behind it.
async function settled(page, what) {
  await page.waitForFunction(() => window.Module && Module.flingdomSyncing && !Module.flingdomSyncing(),
                             {timeout: 60000}).catch(() => {
    throw new Error(what + ': the copy to IndexedDB is still pending after 60 s');
  });
}

module.exports = {
  // A 1-byte quota for the site: the save is refused, the page says so once and goes on; with room again,
  // the next save carries everything, which a reload reads back.
  async storageFull(ctx) {
    const {launch, openPage, runScript, waitForLine} = require('./run.js');
    const browser = await launch(ctx.profile);
    try {
      const page = await openPage(browser, ctx.log);
      // A first load makes the site's database, so the full storage meets the saves, not the first read.
      await page.goto(`${ctx.base}/index.html?seed=1`);
      await page.waitForFunction(() => window.Module && Module.calledRun, {timeout: 120000});
      const cdp = await page.createCDPSession();
      await cdp.send('Storage.overrideQuotaForOrigin', {origin: ctx.base, quotaSize: 1});
      // This Chromium lets small writes through over the override (the settings' records are a few bytes
      // each): the page's IndexedDB refuses them too, as a browser out of room does.
      const refusing = await page.evaluateOnNewDocument(() => {
        window.flingdomTestFull = true;
        for (const method of ['put', 'add']) {
          const real = IDBObjectStore.prototype[method];
          IDBObjectStore.prototype[method] = function (...args) {
            if (window.flingdomTestFull && this.transaction.db.name === 'flingdom')
              throw new DOMException('The quota for this site is exceeded.', 'QuotaExceededError');
            return real.apply(this, args);
          };
        }
      });

      const from = page.lines.length;
      await page.goto(`${ctx.base}/index.html?seed=1&script=${encodeURIComponent('/web-tests/stored_progress.txt')}`);
      await waitForLine(page, /^SCRIPT PASS/, 120000, from);
      await page.evaluate(() => Module.flingdomSyncSave());
      await settled(page, 'a full storage');
      const notice = await page.evaluate(() => Module.flingdomStorageNotice());
      if (notice !== 'Progress cannot be saved: this browser\'s storage is full.')
        throw new Error(`a full storage: the page shows "${notice}"`);
      const shown = await page.evaluate(() => {
        const box = document.getElementById('storage-notice');
        const r = box.getBoundingClientRect();
        return document.querySelectorAll('#storage-notice').length === 1 && r.height > 0 &&
               getComputedStyle(box).visibility === 'visible';
      });
      if (!shown) throw new Error('a full storage: the notice is not one visible line');
      if (!page.lines.slice(from).some((l) => /could not be written to IndexedDB/.test(l)))
        throw new Error('a full storage: nothing logged');

      await cdp.send('Storage.overrideQuotaForOrigin', {origin: ctx.base});
      await page.removeScriptToEvaluateOnNewDocument(refusing.identifier);
      await page.evaluate(() => { window.flingdomTestFull = false; });
      await page.evaluate(() => Module.flingdomSyncSave());
      await settled(page, 'room again');
      if (await page.evaluate(() => Module.flingdomStorageNotice()))
        throw new Error('room again: the notice stays');
      await runScript(ctx, page, '/web-tests/progress_stored.txt');
    } finally {
      await browser.close();
    }
  },

  // A flag the runner refuses stops the game with exit code 2; the page shows the runner's message, which
  // names the flag and what it takes, where a terminal would have shown it.
  async refusedFlag(ctx) {
    const {launch, openPage} = require('./run.js');
    const browser = await launch(ctx.profile);
    try {
      const page = await openPage(browser, ctx.log);
      for (const [query, says] of [['quality=Low', /--quality/], ['scene=999', /999/], ['ad=evil', /evil|--ad/]]) {
        await page.goto(`${ctx.base}/index.html?${query}`);
        await page.waitForFunction(() => window.flingdomExitCode !== undefined, {timeout: 120000});
        const shown = await page.evaluate(() => {
          const m = document.getElementById('message');
          return m && m.getBoundingClientRect().height > 0 ? m.textContent : '';
        });
        if (!says.test(shown) || /exit code/.test(shown))
          throw new Error(`?${query}: the page shows "${shown}"`);
      }
    } finally {
      await browser.close();
    }
  },

  // Blocked storage, as a browser that refuses the site its data or a private mode gives it: no IndexedDB
  // at all, or one whose every touch throws SecurityError. The game plays (the bot wins Level 1 and its
  // saves go on in memory) and the page says the progress will not be kept.
  async blockedStorage(ctx) {
    const {launch, openPage, runBot} = require('./run.js');
    const blocks = {
      'no IndexedDB': () => { delete window.indexedDB; Object.defineProperty(window, 'indexedDB', {value: undefined}); },
      'access refused': () => {
        Object.defineProperty(window, 'indexedDB', {get() { throw new DOMException('The user denied permission to access the database.', 'SecurityError'); }});
      },
    };
    for (const [what, block] of Object.entries(blocks)) {
      const browser = await launch(ctx.profile);
      try {
        const page = await openPage(browser, ctx.log);
        await page.evaluateOnNewDocument(block);
        await runBot(ctx, page, 1).catch((e) => { throw new Error(`${what}: ${e.message}`); });
        const notice = await page.evaluate(() => Module.flingdomStorageNotice());
        if (!/progress will not be kept/.test(notice)) throw new Error(`${what}: the page shows "${notice}"`);
      } finally {
        await browser.close();
      }
    }
  },
};
