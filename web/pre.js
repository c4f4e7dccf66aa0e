// Runs inside flingdom.js before the game starts: turns the page's address into the runner's flags, mounts
// the stored settings' folder and fetches a playtest script, holding the start until both are ready.
//
//   index.html?scene=N&seed=K&script=URL&autoplay=N&pace=fast&quality=low&stats=1&date=YYYY-MM-DD&ad=...&set=...
//
// Stored settings live in /save, an IndexedDB-backed folder. Writes reach its in-memory copy at once and
// IndexedDB only through FS.syncfs, which the game asks for after each save (Module.flingdomSyncSave) and the
// page asks for when it is hidden; a sync asked for while one runs is folded into one more afterwards.
(function () {
  var params = new URLSearchParams(typeof location === 'undefined' ? '' : location.search);
  var args = ['--save-dir', '/save'];
  var whole = /^[0-9]{1,9}$/;
  function flag(name, value) {
    args.push(name, value);
  }
  if (params.has('scene')) {
    if (whole.test(params.get('scene'))) flag('--scene', params.get('scene'));
    else console.error('Flingdom: ?scene= takes a scene number');
  }
  if (params.has('seed')) {
    if (whole.test(params.get('seed'))) flag('--seed', params.get('seed'));
    else console.error('Flingdom: ?seed= takes a whole number');
  }
  if (params.has('autoplay')) {
    if (whole.test(params.get('autoplay'))) args.push('--autoplay', '--levels', params.get('autoplay'));
    else console.error('Flingdom: ?autoplay= takes a number of levels');
  }
  if (params.has('pace')) flag('--pace', params.get('pace'));
  if (params.has('quality')) flag('--quality', params.get('quality'));
  if (params.get('stats') === '1') args.push('--stats');
  if (params.has('date')) {
    if (/^[0-9]{4}-[0-9]{2}-[0-9]{2}$/.test(params.get('date'))) flag('--date', params.get('date'));
    else console.error('Flingdom: ?date= takes a day as YYYY-MM-DD');
  }
  // Handed on as they are, one value a flag: the runner checks them as it checks its command line.
  params.getAll('ad').forEach(function (v) { flag('--ad', v); });
  params.getAll('set').forEach(function (v) { flag('--set', v); });

  // A playtest script can set stored values, so only one from this page's own site is run.
  var script = null;
  if (params.has('script')) {
    var url = new URL(params.get('script'), location.href);
    if (url.origin !== location.origin) {
      console.error('Flingdom: ?script= must name a file of this site, not ' + url.origin);
    } else {
      var name = decodeURIComponent(url.pathname.split('/').pop()).replace(/[^A-Za-z0-9._-]/g, '_') || 'script';
      script = {url: url.href, path: '/scripts/' + name};
      flag('--script', script.path);
    }
  }
  Module['arguments'] = (Module['arguments'] || []).concat(args);

  // A copy that fails is made again, a few times: the store's files can change under a copy in flight (the
  // write-ahead log is removed when the store closes), which fails that copy, and the next one carries
  // the files as they are now.
  var syncing = false, again = false, retries = 0;
  function syncSave() {
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err && retries < 3) {
        ++retries;
        again = true;
      } else if (err) {
        console.error('Flingdom: stored settings could not be written to IndexedDB: ' + err);
      } else {
        retries = 0;
      }
      if (again) {
        again = false;
        syncSave();
      }
    });
  }
  Module['flingdomSyncSave'] = syncSave;
  Module['flingdomSyncing'] = function () { return syncing || again; };

  Module['preRun'] = [].concat(Module['preRun'] || [], function () {
    FS.mkdir('/save');
    FS.mount(IDBFS, {}, '/save');
    addRunDependency('flingdom-save');
    FS.syncfs(true, function (err) {
      if (err) console.error('Flingdom: stored settings could not be read from IndexedDB: ' + err);
      removeRunDependency('flingdom-save');
    });
    if (script) {
      addRunDependency('flingdom-script');
      fetch(script.url).then(function (r) {
        if (!r.ok) throw new Error('HTTP ' + r.status);
        return r.text();
      }).then(function (text) {
        FS.mkdirTree('/scripts');
        FS.writeFile(script.path, text);
      }).catch(function (e) {
        console.error('Flingdom: cannot read the script ' + script.url + ': ' + e.message);
      }).finally(function () {
        removeRunDependency('flingdom-script');
      });
    }
  });

  if (typeof document !== 'undefined') {
    document.addEventListener('visibilitychange', function () {
      if (document.visibilityState === 'hidden' && Module['calledRun']) syncSave();
    });
    window.addEventListener('pagehide', function () {
      if (Module['calledRun']) syncSave();
    });
  }
})();
