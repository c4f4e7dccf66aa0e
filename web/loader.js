// The page's side of the game: checks for WebGL 2, shows the loading bar while flingdom.js, .wasm and .data
// download, keeps the browser's own touch gestures off the page, starts the sound on the first touch or key
// (browsers hold it until then) and shows a clear message when the game cannot start or stops with an error.
(function () {
  'use strict';
  var overlay = document.getElementById('overlay');
  var fill = document.getElementById('fill');
  var message = document.getElementById('message');
  var canvas = document.getElementById('canvas');

  function show(text, failed) {
    overlay.classList.remove('hidden');
    document.getElementById('bar').classList.toggle('hidden', !!failed);
    message.textContent = text;
  }

  function hasWebGL2() {
    try {
      return !!document.createElement('canvas').getContext('webgl2');
    } catch (e) {
      return false;
    }
  }

  if (!hasWebGL2()) {
    show('Flingdom needs WebGL 2, which this browser does not offer or has switched off. ' +
         'A current Chrome, Firefox, Safari or Edge has it; check that hardware acceleration is on.', true);
    console.error('Flingdom: no WebGL 2');
    return;
  }

  // No page scroll, pinch zoom, double-tap zoom, long-press menu or text selection: the game takes every touch.
  ['touchstart', 'touchmove', 'touchend', 'gesturestart', 'dblclick'].forEach(function (type) {
    document.addEventListener(type, function (e) {
      if (e.cancelable) e.preventDefault();
    }, {passive: false});
  });
  document.addEventListener('contextmenu', function (e) { e.preventDefault(); });
  document.addEventListener('selectstart', function (e) { e.preventDefault(); });

  // Browsers start sound only from a person's gesture; SDL makes its audio context at start-up.
  function resumeAudio() {
    var sdl = window.Module && Module['SDL2'];
    var context = sdl && sdl.audioContext;
    if (context && context.state === 'suspended') context.resume();
  }
  ['pointerdown', 'pointerup', 'touchend', 'keydown'].forEach(function (type) {
    document.addEventListener(type, resumeAudio, true);
  });

  var started = false;
  window.Module = {
    canvas: canvas,
    // Emscripten reports the data file's download as "Downloading data... (done/total)".
    setStatus: function (text) {
      if (started || !text) return;
      var m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text);
      if (m) fill.style.width = Math.min(100, 100 * Number(m[1]) / Number(m[2])).toFixed(1) + '%';
    },
    onRuntimeInitialized: function () {
      started = true;
      fill.style.width = '100%';
      overlay.classList.add('hidden');
      canvas.focus();
    },
    print: function (text) { console.log(text); },
    printErr: function (text) { console.error(text); },
    onAbort: function (what) {
      show('Flingdom stopped with an error: ' + what + '. Reloading the page starts it again.', true);
    },
    onExit: function (code) {
      window.flingdomExitCode = code;
    }
  };
  canvas.addEventListener('webglcontextlost', function (e) {
    e.preventDefault();
    show('The graphics context was lost. Reloading the page starts the game again.', true);
  });

  var script = document.createElement('script');
  script.src = 'flingdom.js';
  script.async = true;
  script.onerror = function () { show('flingdom.js could not be loaded. Check the connection and reload.', true); };
  document.body.appendChild(script);
})();
