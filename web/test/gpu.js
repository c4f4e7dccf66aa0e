// The page's GPU: its WebGL context lost and given back, and a canvas larger than the drawing buffer the
// browser grants it.
'use strict';
const fs = require('fs');
const path = require('path');

// The game's clock in Level 1, in game seconds.
async function clock(page) {
  const {read} = require('./run.js');
  return Number(await read(page, 'GameManager.elapsedTime'));
}

// Level 1 opened at `viewport`, paused behind its objective panel (a still picture): the page's picture
// scaled by the browser to 200 x 200 (RGBA), and the canvas's sizes.
async function stillLevelPicture(ctx, viewport) {
  const {launch, openPage, read, until, frames} = require('./run.js');
  const browser = await launch(ctx.profile);
  try {
    const page = await openPage(browser, ctx.log, viewport);
    await page.goto(`${ctx.base}/index.html?scene=2&seed=1`);
    await until(page, 'Level 1 paused behind its objective',
                async () => (await read(page, 'GameManager.IsPaused').catch(() => '')) === 'true' || undefined);
    await frames(page, 30);
    // The device's own ratio: the page's script sees only the one it may draw at.
    const sizes = await page.evaluate((ratio) => {
      const canvas = document.getElementById('canvas');
      const box = canvas.getBoundingClientRect();
      return {asked: [Math.round(box.width * ratio), Math.round(box.height * ratio)],
              canvas: [canvas.width, canvas.height],
              buffer: [Module.ctx.drawingBufferWidth, Module.ctx.drawingBufferHeight],
              most: Module.ctx.getParameter(Module.ctx.MAX_RENDERBUFFER_SIZE)};
    }, viewport.deviceScaleFactor);
    const shot = await page.screenshot({encoding: 'base64', clip: {x: 0, y: 0, width: viewport.width,
                                                                   height: viewport.height,
                                                                   scale: 400 / viewport.width / viewport.deviceScaleFactor}});
    const pixels = await page.evaluate(async (data) => {
      const image = new Image();
      image.src = 'data:image/png;base64,' + data;
      await image.decode();
      const c = document.createElement('canvas');
      c.width = c.height = 200;
      const g = c.getContext('2d');
      g.imageSmoothingQuality = 'high';
      g.drawImage(image, 0, 0, 200, 200);
      return Array.from(g.getImageData(0, 0, 200, 200).data);
    }, shot);
    fs.writeFileSync(path.join(ctx.outDir, `web-still-${viewport.width}x${viewport.deviceScaleFactor}.png`),
                     Buffer.from(shot, 'base64'));
    return {sizes, pixels};
  } finally {
    await browser.close();
  }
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
      // The game's draw calls, counted as they reach WebGL.
      await page.evaluateOnNewDocument(() => {
        window.drawCalls = 0;
        for (const name of ['drawArrays', 'drawElements', 'clear', 'blitFramebuffer']) {
          const call = WebGL2RenderingContext.prototype[name];
          WebGL2RenderingContext.prototype[name] = function (...args) {
            ++window.drawCalls;
            return call.apply(this, args);
          };
        }
      });
      await startLevelOne(page, `${ctx.base}/index.html?scene=2&seed=1`);
      await frames(page, 30);
      const from = page.lines.length;
      await page.evaluate(() => {
        window.loseContext = Module.ctx.getExtension('WEBGL_lose_context');
        window.loseContext.loseContext();
      });
      await waitForLine(page, /GPU context was lost/, 60000, from);
      const lostAt = await clock(page);
      const drawnBefore = await page.evaluate(() => window.drawCalls);
      if (!drawnBefore) throw new Error('no draw calls counted before the loss');
      await frames(page, 120);
      const drawnLost = (await page.evaluate(() => window.drawCalls)) - drawnBefore;
      if (drawnLost) throw new Error(`lost: ${drawnLost} draw calls in 120 frames`);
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

  // A 4000 x 4000 page at 3 pixels a point would ask for a canvas larger than the browser grants a drawing
  // buffer: the canvas is the largest that is granted whole, in the page's shape, so the page shows the
  // level as a small page does, not squeezed, cut or enlarged.
  async hugeCanvas(ctx) {
    const small = await stillLevelPicture(ctx, {width: 400, height: 400, deviceScaleFactor: 1});
    const huge = await stillLevelPicture(ctx, {width: 4000, height: 4000, deviceScaleFactor: 3});
    const {asked, canvas, buffer, most} = huge.sizes;
    if (Math.max(...asked) <= most)
      throw new Error(`nothing to test: the browser takes a ${asked.join('x')} buffer (at most ${most} a side)`);
    if (canvas.join() !== buffer.join())
      throw new Error(`a ${canvas.join('x')} canvas holds a ${buffer.join('x')} buffer: it is stretched unevenly`);
    let sum = 0;
    for (let i = 0; i < small.pixels.length; i += 4)
      for (let c = 0; c < 3; ++c) sum += Math.abs(small.pixels[i + c] - huge.pixels[i + c]);
    const mean = sum / (3 * small.pixels.length / 4);
    if (mean > 12)
      throw new Error(`the page asking for ${asked.join('x')} (a ${buffer.join('x')} buffer) ` +
                      `differs from the 400 x 400 page by ${mean.toFixed(1)} a channel on average ` +
                      '(web-still-400x1.png, web-still-4000x3.png)');
  },
};
