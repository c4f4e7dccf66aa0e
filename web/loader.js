// The page's side of the game: checks for WebGL 2; downloads flingdom.js, .wasm and .data itself, with one
// loading bar over all their bytes (the wasm compiled as it streams in); keeps the browser's own touch
// gestures off the page; and stands in for a phone's system around the game:
// - the back gesture (or the browser's back button) is the game's back key while a level is in play;
// - the sound stops while the page is hidden and comes back with it;
// - a phone held sideways gets a "Turn your phone upright" screen, the level paused behind it;
// - the first touch on a phone asks for fullscreen;
// - another tab playing the game gets a "Flingdom is open in another tab" screen with "Play here" (pre.js
//   holds the start until then); the tab it is taken from stops and says so;
// - when the game ends (Exit, Quit) the page says so and offers to play again; an error says what happened;
// - after the first load an offline worker (sw.js) keeps a copy, so the game starts without a network.
(function () {
  'use strict';
  var overlay = document.getElementById('overlay');
  var title = document.getElementById('title');
  var bar = document.getElementById('bar');
  var fill = document.getElementById('fill');
  var message = document.getElementById('message');
  var again = document.getElementById('again');
  var canvas = document.getElementById('canvas');
  var elsewhere = document.getElementById('elsewhere');
  var elsewhereText = document.getElementById('elsewhere-text');
  var playHere = document.getElementById('play-here');
  var stoppedHere = false;  // another tab took the game over (below)

  function show(heading, text, options) {
    options = options || {};
    overlay.classList.remove('hidden', 'loading');
    title.textContent = heading;
    bar.classList.add('hidden');
    message.textContent = text;
    message.classList.toggle('hidden', !text);
    again.classList.toggle('hidden', !options.playAgain);
  }
  function failed(text) {
    show('Flingdom', text, {playAgain: false});
  }

  function hasWebGL2() {
    try {
      return !!document.createElement('canvas').getContext('webgl2');
    } catch (e) {
      return false;
    }
  }

  if (!hasWebGL2()) {
    failed('Flingdom needs WebGL 2, which this browser does not offer or has switched off. ' +
           'A current Chrome, Firefox, Safari or Edge has it; check that hardware acceleration is on.');
    console.error('Flingdom: no WebGL 2');
    return;
  }

  // No page scroll, pinch zoom, double-tap zoom, long-press menu or text selection: the game takes every touch.
  ['touchstart', 'touchmove', 'touchend', 'gesturestart', 'dblclick'].forEach(function (type) {
    document.addEventListener(type, function (e) {
      if (e.cancelable && e.target !== again && e.target !== playHere) e.preventDefault();
    }, {passive: false});
  });
  document.addEventListener('contextmenu', function (e) { e.preventDefault(); });
  document.addEventListener('selectstart', function (e) { e.preventDefault(); });

  var running = false;  // the game's main has run and it has not ended
  function call(name, returns, types, args) {
    return running ? Module.ccall(name, returns, types || [], args || []) : undefined;
  }
  // A level is in play: its GameManager answers (the menu and the splash have none).
  function inLevel() {
    var paused = call('flingdom_read', 'string', ['string'], ['GameManager.IsPaused']);
    return paused === 'true' || paused === 'false';
  }

  // ---------------------------------------------------------------- sound

  function audioContext() {
    var sdl = window.Module && Module['SDL2'];
    return sdl && sdl.audioContext;
  }
  // Browsers start sound only from a person's gesture; SDL makes its audio context at start-up.
  function resumeAudio() {
    var context = audioContext();
    if (stoppedHere) return;
    if (context && context.state === 'suspended' && document.visibilityState === 'visible') context.resume();
  }
  // SDL's mixer is fed from the audio context's own callbacks, which go on while the hidden page's frames
  // do not: the context itself is held while hidden. The game hears of it when its frames run again and
  // holds or lets go of its voices to match (the switches are the game's, untouched here).
  document.addEventListener('visibilitychange', function () {
    var context = audioContext();
    if (!context) return;
    if (document.visibilityState === 'hidden') context.suspend();
    else resumeAudio();
  });

  // ---------------------------------------------------------------- gestures: fullscreen and the back key

  var phone = window.matchMedia('(pointer: coarse) and (hover: none)').matches &&
              Math.min(screen.width, screen.height) <= 600;
  var askedFullscreen = false;
  function onGesture(e) {
    resumeAudio();
    if (!running) return;
    keepBackEntry();
    // A phone's first touch: fullscreen where the browser allows it (it needs the touch); refused or
    // left later, nothing in play changes.
    if (phone && !askedFullscreen && e.type !== 'keydown') {
      askedFullscreen = true;
      var root = document.documentElement;
      var ask = root.requestFullscreen || root.webkitRequestFullscreen;
      if (ask && !document.fullscreenElement) {
        var asked = ask.call(root, {navigationUI: 'hide'});
        if (asked && asked.catch) asked.catch(function () {});
      }
    }
  }
  ['pointerdown', 'pointerup', 'touchend', 'keydown'].forEach(function (type) {
    document.addEventListener(type, onGesture, true);
  });

  // The page keeps one history entry of its own above where it was opened: a back gesture comes back to
  // the page as a popstate, which a level in play takes as its back key. Elsewhere (the menu) it leaves
  // as it would without the game. The entry is made again after a gesture (browsers pass over entries a
  // page made without one).
  var ours = 'flingdom';
  function keepBackEntry() {
    if (!history.state || history.state.page !== ours) history.pushState({page: ours}, '');
  }
  function sendKey(type) {
    var e = new KeyboardEvent(type, {key: 'Escape', code: 'Escape', bubbles: true, cancelable: true});
    // SDL reads the legacy key code, which a made event does not carry.
    Object.defineProperty(e, 'keyCode', {get: function () { return 27; }});
    Object.defineProperty(e, 'which', {get: function () { return 27; }});
    window.dispatchEvent(e);
  }
  var keyUp = 0;  // the frame request that lifts the key of the last gesture, while one is pending
  function liftKey() {
    if (!keyUp) return;
    cancelAnimationFrame(keyUp);
    keyUp = 0;
    sendKey('keyup');
  }
  window.addEventListener('popstate', function () {
    if (!running || !inLevel()) {
      if (running) history.back();
      return;
    }
    // A gesture that follows the last one within its two frames lifts that one's key first: a key pressed
    // again while down is only a repeat, which the game rightly ignores, and the gesture would be lost.
    liftKey();
    sendKey('keydown');
    // Down and up in separate frames, as a key pressed.
    keyUp = requestAnimationFrame(function () {
      keyUp = requestAnimationFrame(liftKey);
    });
    history.pushState({page: ours}, '');
  });

  // ---------------------------------------------------------------- a phone held sideways

  var sideways = window.matchMedia('(orientation: landscape) and (pointer: coarse) and (hover: none)');
  function onTurn() {
    if (sideways.matches && running) call('flingdom_page_pause');
  }
  if (sideways.addEventListener) sideways.addEventListener('change', onTurn);
  else sideways.addListener(onTurn);

  // ---------------------------------------------------------------- safe areas

  // The insets (a notch, the status bar, the home indicator) as CSS gives them, over the canvas's box, in
  // the canvas's pixels: the game keeps its top bar and the banner inside them.
  var safe = document.getElementById('safe');
  var insets = '';
  function handInsets() {
    if (!running) return;
    var css = getComputedStyle(safe);
    var box = canvas.getBoundingClientRect();
    if (!box.width || !box.height) return;
    var scale = canvas.width / box.width;
    var px = function (v) { return parseFloat(v) || 0; };
    var given = [px(css.paddingTop) - box.top, px(css.paddingRight) - (window.innerWidth - box.right),
                 px(css.paddingBottom) - (window.innerHeight - box.bottom), px(css.paddingLeft) - box.left]
                    .map(function (v) { return Math.max(0, v) * scale; });
    if (given.join() === insets) return;
    insets = given.join();
    call('flingdom_set_insets', null, ['number', 'number', 'number', 'number'], given);
  }
  // After SDL has sized the canvas to the new box; the insets' own changes resize the element they pad.
  function insetsMayHaveChanged() {
    requestAnimationFrame(handInsets);
    setTimeout(handInsets, 250);
  }
  window.addEventListener('resize', insetsMayHaveChanged);
  if (window.ResizeObserver) new ResizeObserver(insetsMayHaveChanged).observe(safe, {box: 'border-box'});

  // ---------------------------------------------------------------- quality

  // Auto starts at High and measures; a software renderer would show seconds of slide show first.
  function softwareRenderer() {
    try {
      var gl = document.createElement('canvas').getContext('webgl2');
      var info = gl && gl.getExtension('WEBGL_debug_renderer_info');
      var name = gl && gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER);
      return /swiftshader|llvmpipe|softpipe|software/i.test(name || '') ? name : '';
    } catch (e) {
      return '';
    }
  }
  var software = softwareRenderer();
  // The first frames, by the page's clock: three in a row over 100 ms after the first two (which compile
  // shaders) and Auto goes to Low at once rather than after its measurement.
  function watchFirstFrames() {
    var last = 0, seen = 0, slow = 0;
    function tick(now) {
      if (!running) return;
      if (last && ++seen > 2) slow = now - last > 100 ? slow + 1 : 0;
      last = now;
      if (slow >= 3) call('flingdom_auto_low', null, ['string'], ['the first frames took over 100 ms']);
      else if (seen < 60) requestAnimationFrame(tick);
    }
    requestAnimationFrame(tick);
  }

  // ---------------------------------------------------------------- another tab plays

  // 'waiting': the game has not started here, another tab has it; 'lost': that tab took it over from this
  // one, which stops (its frames, its sound) and no longer saves; null: the screen goes. `take` plays here.
  function elsewhereScreen(state, take) {
    elsewhere.classList.toggle('hidden', !state);
    if (!state) return;
    elsewhereText.textContent = state === 'lost' ? 'The game was opened there, so this tab stopped: ' +
                                                   'nothing it plays from now on is saved.' : '';
    elsewhereText.classList.toggle('hidden', state !== 'lost');
    playHere.disabled = false;
    playHere.onclick = function () {
      playHere.disabled = true;
      take();
    };
    if (state === 'lost') {
      stoppedHere = true;
      call('flingdom_page_pause');
      if (Module.pauseMainLoop) Module.pauseMainLoop();
      var context = audioContext();
      if (context) context.suspend();
    }
  }

  // ---------------------------------------------------------------- the end of the game

  function playAgain() {
    again.disabled = true;
    // The stored settings reach IndexedDB first; then the menu, with the coins and levels kept.
    (function wait() {
      if (Module.flingdomSyncing && Module.flingdomSyncing()) return setTimeout(wait, 50);
      location.replace(location.pathname + '?scene=1');
    })();
  }
  again.addEventListener('click', playAgain);

  // ---------------------------------------------------------------- the download

  var sizes = JSON.parse(bar.dataset.bytes || '{}');
  var parts = ['js', 'wasm', 'data'];
  var got = {js: 0, wasm: 0, data: 0};
  var done = {js: false, wasm: false, data: false};
  var total = parts.reduce(function (sum, p) { return sum + (sizes[p] || 0); }, 0);
  // Full only once every byte is in; until then at most just short of it, whatever the sizes said. Drawn
  // once an animation frame, however many pieces arrive in it.
  var painting = false;
  function progress() {
    if (painting) return;
    painting = true;
    requestAnimationFrame(paintProgress);
  }
  function paintProgress() {
    painting = false;
    var sum = parts.reduce(function (s, p) { return s + got[p]; }, 0);
    var all = parts.every(function (p) { return done[p]; });
    var value = all ? 1 : Math.min(total ? sum / total : 0, 0.99);
    bar.setAttribute('aria-valuenow', value.toFixed(4));
    fill.style.width = (100 * value).toFixed(1) + '%';
  }

  // Streams `name`, counting its bytes into `part` as they come; each chunk also goes to `onChunk`.
  function download(name, part, onChunk) {
    return fetch(name, {credentials: 'same-origin'}).then(function (response) {
      if (!response.ok) throw new Error(name + ': HTTP ' + response.status);
      var reader = response.body.getReader();
      var chunks = [];
      return (function next() {
        return reader.read().then(function (step) {
          if (step.done) {
            done[part] = true;
            progress();
            return chunks;
          }
          got[part] += step.value.byteLength;
          if (onChunk) onChunk(step.value);
          else chunks.push(step.value);
          progress();
          return next();
        });
      })();
    });
  }
  function joined(chunks) {
    var length = chunks.reduce(function (s, c) { return s + c.byteLength; }, 0);
    var out = new Uint8Array(length);
    var at = 0;
    chunks.forEach(function (c) { out.set(c, at); at += c.byteLength; });
    return out;
  }

  // The wasm compiles while it downloads; the game instantiates it once flingdom.js runs.
  var wasmFeed;
  var wasmStream = new ReadableStream({start: function (c) { wasmFeed = c; }});
  var wasmDownload = download('flingdom.wasm', 'wasm', function (chunk) { wasmFeed.enqueue(chunk); })
                         .then(function () { wasmFeed.close(); }, function (e) { wasmFeed.error(e); throw e; });
  var wasmModule = WebAssembly.compileStreaming(
      new Response(wasmStream, {headers: {'Content-Type': 'application/wasm'}}));
  var data = null;

  // What the game last wrote to its error output: when it stops on a refused address flag (exit code 2),
  // the page shows the runner's own words, what and where, as a terminal would.
  var lastErrors = [];
  function refusal(code) {
    var told = lastErrors.filter(function (l) { return !/^Run with --help/.test(l); }).join('\n');
    return told ? told : 'The game stopped (exit code ' + code + ').';
  }

  window.Module = {
    canvas: canvas,
    // The data file is in memory before flingdom.js runs (below).
    getPreloadedPackage: function () {
      var given = data;
      data = null;
      return given;
    },
    instantiateWasm: function (imports, receive) {
      wasmModule.then(function (module) {
        return WebAssembly.instantiate(module, imports).then(function (instance) { receive(instance, module); });
      }).catch(function (e) {
        failed('Flingdom could not start its code (' + e.message + '). Reloading the page tries again.');
      });
      return {};
    },
    setStatus: function () {},
    flingdomElsewhere: elsewhereScreen,
    onRuntimeInitialized: function () {
      paintProgress();
      overlay.classList.add('hidden');
      canvas.focus();
    },
    postRun: [function () {
      if (window.flingdomExitCode !== undefined) return;
      running = true;
      if (software) call('flingdom_auto_low', null, ['string'], ['a software WebGL renderer (' + software + ')']);
      else watchFirstFrames();
      onTurn();
      handInsets();
      offlineCopy();
    }],
    print: function (text) { console.log(text); },
    printErr: function (text) {
      console.error(text);
      lastErrors.push(text);
      if (lastErrors.length > 6) lastErrors.shift();
    },
    onAbort: function (what) {
      running = false;
      failed('Flingdom stopped with an error: ' + what + '. Reloading the page starts it again.');
    },
    onExit: function (code) {
      running = false;
      window.flingdomExitCode = code;
      if (code === 0) show('Thanks for playing', '', {playAgain: true});
      else show('Flingdom', refusal(code), {playAgain: true});
    }
  };
  // The GPU may take the canvas's context away (a driver reset, too many pages drawing): the game pauses and
  // draws nothing, and makes everything it draws with again once the browser gives the context back
  // (platform/web/GpuContext.cpp). Until then this notice stands over the last picture.
  var gpuNotice = null;
  canvas.addEventListener('webglcontextlost', function (e) {
    e.preventDefault();  // else the context never comes back
    if (gpuNotice) return;
    gpuNotice = document.createElement('div');
    gpuNotice.id = 'gpu-notice';
    gpuNotice.setAttribute('role', 'status');
    gpuNotice.style.cssText = 'position:fixed;left:0;right:0;top:40%;z-index:3;padding:16px 12px;' +
                              'background:rgba(20,30,60,0.9);color:#fff;font-size:18px;text-align:center;' +
                              'pointer-events:none;';
    gpuNotice.textContent = 'The graphics were lost. The game is paused until they are back.';
    document.body.appendChild(gpuNotice);
  });
  canvas.addEventListener('webglcontextrestored', function () {
    if (gpuNotice) gpuNotice.remove();
    gpuNotice = null;
  });

  var script = download('flingdom.js', 'js');
  var dataDownload = download('flingdom.data', 'data').then(function (chunks) { data = joined(chunks).buffer; });
  Promise.all([script, dataDownload]).then(function (results) {
    var tag = document.createElement('script');
    tag.textContent = new TextDecoder().decode(joined(results[0]));
    document.body.appendChild(tag);
  }).catch(function (e) {
    failed('Flingdom could not be downloaded (' + e.message + '). Check the connection and reload.');
  });
  wasmDownload.catch(function (e) {
    failed('Flingdom could not be downloaded (' + e.message + '). Check the connection and reload.');
  });

  // ---------------------------------------------------------------- the offline copy

  // Registered once the game runs, so that its copy does not compete with the first download. A newer
  // build's worker fills its cache in the background and takes over once this page's game has started
  // (everything it needs is loaded by then): the next load is the new build, whole.
  function offlineCopy() {
    if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
    navigator.serviceWorker.register('sw.js').then(function (registration) {
      function takeOver(worker) {
        if (!worker) return;
        if (worker.state === 'installed') worker.postMessage('take over');
        else worker.addEventListener('statechange', function () {
          if (worker.state === 'installed') worker.postMessage('take over');
        });
      }
      takeOver(registration.waiting || registration.installing);
      registration.addEventListener('updatefound', function () { takeOver(registration.installing); });
    }).catch(function (e) {
      console.error('Flingdom: no offline copy: ' + e.message);
    });
  }
})();
