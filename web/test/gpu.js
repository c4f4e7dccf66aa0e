// The page's GPU: its WebGL context lost and given back.
'use strict';
const fs = require('fs');
const path = require('path');

// The game's clock in Level 1, in game seconds.
async function clock(page) {
  const {read} = require('./run.js');
  return Number(await read(page, 'GameManager.elapsedTime'));
}

module.exports = {
  // The context lost (WEBGL_lose_context) in play: the game pauses, its clock holds and the page says why;
  // given back, the game is behind its pause panel, and once resumed the picture is the level's again.
  async gpuContextLost(ctx) {
    const {launch, openPage, read, until, frames, startLevelOne, pointOf, waitForLine, checkPicture,
           levelChecks} = require('./run.js');
    const browser = await launch(ctx.profile);
    try {
      const page = await openPage(browser, ctx.log);
      await startLevelOne(page, `${ctx.base}/index.html?scene=2&seed=1`);
      await frames(page, 30);
      const from = page.lines.length;
      await page.evaluate(() => {
        window.loseContext = Module.ctx.getExtension('WEBGL_lose_context');
        window.loseContext.loseContext();
      });
      await waitForLine(page, /GPU context was lost/, 60000, from);
      const lostAt = await clock(page);
      await frames(page, 120);
      if ((await clock(page)) !== lostAt) throw new Error(`lost: the clock ran on from ${lostAt} to ${await clock(page)}`);
      if ((await read(page, 'GameManager.IsPaused')) !== 'true') throw new Error('lost: the game is not paused');
      const notice = await page.evaluate(() => {
        const box = document.getElementById('gpu-notice');
        return box && box.getBoundingClientRect().height > 0 ? box.textContent : '';
      });
      if (!/graphics were lost/.test(notice)) throw new Error(`lost: the page shows "${notice}"`);

      await page.evaluate(() => window.loseContext.restoreContext());
      await waitForLine(page, /GPU context is back/, 60000, from);
      await frames(page, 10);
      if (await page.evaluate(() => !!document.getElementById('gpu-notice')))
        throw new Error('back: the notice stays');
      if ((await read(page, 'GameManager.IsPaused')) !== 'true') throw new Error('back: the game is not paused');
      if ((await clock(page)) !== lostAt) throw new Error('back: the clock ran before the game was resumed');
      fs.writeFileSync(path.join(ctx.outDir, 'web-gpu-back-paused.png'), await page.screenshot());
      const resume = await pointOf(page, 'Canvas/PausePanel/Box/Resume');
      await page.mouse.click(resume.x, resume.y);
      await until(page, 'play resumed from the pause panel',
                  async () => (await read(page, 'GameManager.IsPaused')) === 'false');
      await frames(page, 120);
      if (!((await clock(page)) > lostAt)) throw new Error('resumed: the clock does not run');
      const file = path.join(ctx.outDir, 'web-gpu-back.png');
      fs.writeFileSync(file, await page.screenshot());
      await checkPicture(page, file, 'Level 1 after the context came back', levelChecks);
      const errors = page.lines.slice(from).filter((l) => /GL error|did not start again|PAGE ERROR/.test(l));
      if (errors.length) throw new Error('back: ' + errors.join('; '));
    } finally {
      await browser.close();
    }
  },
};
