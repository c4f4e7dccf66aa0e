#!/usr/bin/env node
// Takes the README's picture of the page: Level 1 in Chromium at a phone's size (390 x 844 at a device pixel
// ratio of 2), its objective closed with a tap and one piece thrown. With --desktop, a 1280 x 720 window
// instead, to see the letterbox.
//
//   node web/test/phone-picture.js OUT.png [--desktop]      (after make web)
'use strict';
const path = require('path');
const {serve, launch, openPage, pointOf, read, until, fingers} = require('./run.js');

(async () => {
  const out = path.resolve(process.argv[2] || 'web-phone.png');
  const desktop = process.argv.includes('--desktop');
  const viewport = desktop ? {width: 1280, height: 720, deviceScaleFactor: 1}
                           : {width: 390, height: 844, deviceScaleFactor: 2, hasTouch: true, isMobile: true};
  const server = await serve();
  const profile = require('fs').mkdtempSync(path.join(require('os').tmpdir(), 'flingdom-picture-'));
  const browser = await launch(profile);
  try {
    const page = await openPage(browser, {write() {}}, viewport);
    await page.goto(`http://127.0.0.1:${server.address().port}/index.html?scene=2&seed=3`);
    await until(page, 'Level 1', async () => (await read(page, 'GameManager.IsPaused').catch(() => '')) === 'true');
    const touch = await fingers(page);
    await touch('touchStart', [await pointOf(page, 'Canvas/ObjectivePanel/Box/CloseButton')]);
    await touch('touchEnd');
    await until(page, 'the level to start', async () => (await read(page, 'GameManager.IsPaused')) === 'false');
    const piece = await pointOf(page, 'BallSpawner.currentBallInstance');
    await touch('touchStart', [piece]);
    for (let i = 1; i <= 8; ++i) {
      await touch('touchMove', [{x: piece.x + 3 * i, y: piece.y + 12 * i}]);
      await new Promise((r) => setTimeout(r, 60));
    }
    await until(page, 'the drag', async () => (await read(page, 'SlingshotNoRigidbody.isDragging')) === 'true');
    await touch('touchEnd');
    await until(page, 'the next piece', async () => (await read(page, 'BallSpawner.currentBallInstance')) !== 'none');
    await page.screenshot({path: out});
    console.log('wrote ' + out);
  } finally {
    await browser.close();
    server.close();
    require('fs').rmSync(profile, {recursive: true, force: true});
  }
})();
