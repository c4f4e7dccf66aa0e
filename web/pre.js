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
  // the files as they are now. A copy the browser refuses for room (the quota, a full disk) is told once
  // and tried again later, with the next save and on a timer: saving never stops for good.
  var syncing = false, again = false, retries = 0, later = null;
  function syncSave() {
    if (inMemory) return;
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    syncOnce(function (err) {
      syncing = false;
      if (err && isFull(err)) {
        retries = 0;
        storageNotice('Progress cannot be saved: this browser\'s storage is full.');
        console.error('Flingdom: stored settings could not be written to IndexedDB: ' + describe(err));
        if (!later) later = setTimeout(function () { later = null; syncSave(); }, 30000);
        again = false;
        return;
      }
      if (err && retries < 3) {
        ++retries;
        again = true;
      } else if (err) {
        console.error('Flingdom: stored settings could not be written to IndexedDB: ' + describe(err));
      } else {
        retries = 0;
        storageNotice(null);
      }
      if (again) {
        again = false;
        syncSave();
      }
    });
  }
  Module['flingdomSyncSave'] = syncSave;
  Module['flingdomSyncing'] = function () { return syncing || again; };

  // One copy of the folder to IndexedDB, its callback called exactly once. The file system's copy answers
  // a failed request but not a transaction the browser aborts at commit (the quota is checked there), which
  // would leave the copy pending for ever: the abort is listened for on the database's transactions.
  var finish = null;
  function syncOnce(callback) {
    var called = false;
    finish = function (err) {
      if (called) return;
      called = true;
      finish = null;
      callback(err);
    };
    var db = IDBFS.dbs['/save'];
    if (db && !db.flingdomWatched) {
      db.flingdomWatched = true;
      var open = db.transaction;
      db.transaction = function () {
        var t = open.apply(db, arguments);
        // The copy this transaction belongs to: a late abort never ends the copy after it.
        var mine = finish;
        t.addEventListener('abort', function () {
          if (mine) mine(t.error || new Error('the write was aborted'));
        });
        return t;
      };
    }
    try {
      FS.syncfs(false, function (err) { if (finish) finish(err); });
    } catch (e) {
      finish(e);
    }
  }
  // Blocked storage (site data refused, some private modes): the page has no IndexedDB, or touching it
  // throws. The game then plays on the folder in memory, and says that its progress will not be kept.
  var inMemory = false;
  function storageOffered() {
    try {
      return typeof indexedDB !== 'undefined' && !!indexedDB;
    } catch (e) {
      return false;
    }
  }
  function memoryOnly(why) {
    inMemory = true;
    console.error('Flingdom: stored settings are kept in memory only: ' + why);
    storageNotice('This browser does not let the page store data: progress will not be kept after it closes.');
  }

  function isFull(err) {
    var name = err && (err.name || (err.error && err.error.name));
    return name === 'QuotaExceededError' || name === 'AbortError' || /quota|abort/i.test(describe(err));
  }
  function describe(err) {
    return err && err.message ? (err.name ? err.name + ': ' : '') + err.message : String(err);
  }

  Module['preRun'] = [].concat(Module['preRun'] || [], function () {
    FS.mkdir('/save');
    if (!storageOffered()) {
      memoryOnly('this browser offers no IndexedDB to the page');
    } else {
      FS.mount(IDBFS, {}, '/save');
      addRunDependency('flingdom-save');
      FS.syncfs(true, function (err) {
        if (err) {
          console.error('Flingdom: stored settings could not be read from IndexedDB: ' + describe(err));
          // A refused database (blocked storage) is refused at every save too: say so now, once.
          if (err.name === 'SecurityError' || !IDBFS.dbs['/save']) memoryOnly(describe(err));
        }
        removeRunDependency('flingdom-save');
      });
    }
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

  // A line over the top of the game about its stored settings (null takes it away). Its text is also the
  // page's `flingdomStorageNotice`, which the tests read.
  function storageNotice(text) {
    if (typeof document === 'undefined') return;
    var box = document.getElementById('storage-notice');
    if (!text) {
      if (box) box.remove();
      return;
    }
    if (!box) {
      box = document.createElement('div');
      box.id = 'storage-notice';
      box.setAttribute('role', 'status');
      box.style.cssText = 'position:fixed;left:0;right:0;top:env(safe-area-inset-top,0px);z-index:3;' +
                          'padding:8px 12px;background:#7a1f1f;color:#fff;font-size:15px;text-align:center;' +
                          'pointer-events:none;';
      document.body.appendChild(box);
    }
    box.textContent = text;
  }
  Module['flingdomStorageNotice'] = function () {
    var box = typeof document === 'undefined' ? null : document.getElementById('storage-notice');
    return box ? box.textContent : '';
  };

  if (typeof document !== 'undefined') {
    document.addEventListener('visibilitychange', function () {
      if (document.visibilityState === 'hidden' && Module['calledRun']) syncSave();
    });
    window.addEventListener('pagehide', function () {
      if (Module['calledRun']) syncSave();
    });
  }
})();
