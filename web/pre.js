// Runs inside flingdom.js before the game starts: turns the page's address into the runner's flags, makes
// this the one tab that plays, reads the stored settings and fetches a playtest script, holding the start
// until all are ready.
//
//   index.html?scene=N&seed=K&script=URL&autoplay=N&pace=fast&quality=low&stats=1&date=YYYY-MM-DD&ad=...&set=...
//
// Stored settings live in IndexedDB, one record a setting (the database "flingdom", its store "settings").
// The game's own store file is in the page's memory (/save): it starts from the records read here
// (Module.flingdomLasting), and each save it commits comes back as its changes (Module.flingdomKeep), written
// at once as one transaction of the keys that changed. A browser killed at any moment loses only the writes
// still under way, and no tab ever writes a key it did not change; a value that only gets better (stars,
// bests, the furthest level) is written as the better of the record and the game's.
//
// One tab plays at a time (the Web Locks API): another tab of the site says so and offers to play there,
// which takes the lock from the first tab; that tab stops writing and says why (loader.js shows both).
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

  // ---------------------------------------------------------------- one tab plays

  // Granted (true) or held by another tab (false); `steal` takes it from that tab. Where the browser has no
  // locks (an old one, a page not served over HTTPS) every tab starts, and the one that started last owns
  // the store (readAll).
  var lockName = 'flingdom';
  var lost = false;  // another tab took the game over: nothing more is written from here
  function takeLock(steal, answer) {
    var locks = typeof navigator !== 'undefined' && navigator.locks;
    if (!locks) {
      console.error('Flingdom: this browser has no Web Locks: another tab of the game could play at once');
      return answer(true);
    }
    var granted = false;
    try {
      locks.request(lockName, steal ? {steal: true} : {ifAvailable: true}, function (lock) {
        granted = !!lock;
        answer(granted);
        // Held for the page's life.
        return lock ? new Promise(function () {}) : undefined;
      }).catch(function (e) {
        if (!granted) {
          console.error('Flingdom: the Web Locks API refused the lock (' + describe(e) + '); playing without it');
          return answer(true);
        }
        loseGame('it asked to play there');
      });
    } catch (e) {
      answer(true);
    }
  }
  // The tab that lost the game takes it back by starting again, which reads what the other tab stored.
  var playHereKey = 'flingdom-play-here';
  function playHereAfterReload() {
    try {
      sessionStorage.setItem(playHereKey, '1');
    } catch (e) {
    }
    location.reload();
  }
  function askedToPlayHere() {
    try {
      var asked = sessionStorage.getItem(playHereKey) === '1';
      sessionStorage.removeItem(playHereKey);
      return asked;
    } catch (e) {
      return false;
    }
  }

  // ---------------------------------------------------------------- the stored settings

  var dbName = 'flingdom', settingsStore = 'settings', metaStore = 'meta';
  // The earlier page's copy of its whole save folder (the file system's IndexedDB database), read once.
  var oldDbName = '/save', oldFiles = ['/save/prefs.db', '/save/prefs.db-wal'];
  var db = null;
  // Every setting as the game holds it, key -> {value, better}: a write that failed is made again from
  // here, with the values of now.
  var held = new Map();
  var unsaved = new Set(), unsavedClear = false;
  var inFlight = 0, failing = false, later = null;
  // Until a write carries the mark that this profile's settings are kept as records, the earlier whole copy
  // is looked for at each start.
  var unmarked = false, carried = false;

  function openDb(done) {
    var request;
    try {
      request = indexedDB.open(dbName, 1);
    } catch (e) {
      return done(e);
    }
    request.onupgradeneeded = function () {
      request.result.createObjectStore(settingsStore);
      request.result.createObjectStore(metaStore);
    };
    request.onsuccess = function () {
      db = request.result;
      // Another page closing the database (a newer build upgrading it, the site's data cleared): the next
      // write opens it again.
      db.onversionchange = function () {
        db.close();
        db = null;
      };
      db.onclose = function () { db = null; };
      done(null);
    };
    request.onerror = function (e) {
      e.preventDefault();
      done(request.error || new Error('IndexedDB refused the database'));
    };
    request.onblocked = function () {
      console.error('Flingdom: the stored settings wait for another tab to close their database');
    };
  }

  // Every record (only whole numbers in range are settings), and whether the profile is marked. The same
  // transaction makes this tab the store's owner and marks the owner before it as evicted; every write
  // carries a check that fails, aborting it whole, once its tab is marked (see write), so a tab that
  // started earlier writes nothing more and stops, whether or not the browser has Web Locks. When storage
  // refuses even that (full), the settings are read alone.
  var tabId = Date.now().toString(36) + '-' + Math.random().toString(36).slice(2);
  function evictedKey(id) {
    return 'evicted:' + id;
  }
  function readAll(done, claim) {
    if (claim === undefined) claim = true;
    var t, keys, values, mark;
    try {
      t = db.transaction([settingsStore, metaStore], claim ? 'readwrite' : 'readonly');
    } catch (e) {
      return done(e);
    }
    t.objectStore(settingsStore).getAllKeys().onsuccess = function (e) { keys = e.target.result; };
    t.objectStore(settingsStore).getAll().onsuccess = function (e) { values = e.target.result; };
    t.objectStore(metaStore).get('records').onsuccess = function (e) { mark = e.target.result; };
    if (claim) {
      t.objectStore(metaStore).get('owner').onsuccess = function (e) {
        var before = e.target.result;
        try {
          if (typeof before === 'string' && before !== tabId) t.objectStore(metaStore).put(1, evictedKey(before));
          t.objectStore(metaStore).put(tabId, 'owner');
        } catch (refused) {
          t.abort();  // read again without the claim (below)
        }
      };
    }
    t.oncomplete = function () {
      var lasting = {keys: [], values: [], carryFolder: false};
      keys.forEach(function (key, i) {
        var v = values[i];
        if (typeof key !== 'string' || typeof v !== 'number' || !Number.isInteger(v) || v < -2147483648 ||
            v > 2147483647) {
          console.error('Flingdom: a stored setting (' + String(key) + ') is not a whole number in range and was ignored');
          return;
        }
        lasting.keys.push(key);
        lasting.values.push(v);
        held.set(key, {value: v, better: 0});
      });
      unmarked = mark === undefined;
      done(null, lasting);
    };
    t.onabort = function () {
      if (claim) return readAll(done, false);
      done(t.error || new Error('the read was aborted'));
    };
  }

  // Another tab took the game over: this one writes nothing more and says so.
  function loseGame(why) {
    if (lost) return;
    lost = true;
    console.error('Flingdom: the game was opened in another tab (' + why + '); this tab no longer saves');
    if (Module['flingdomElsewhere']) Module['flingdomElsewhere']('lost', playHereAfterReload);
  }

  // The earlier page's files, or null: opening a database that does not exist would make it, so that open
  // is called off.
  function readOldFiles(done) {
    var request;
    try {
      request = indexedDB.open(oldDbName);
    } catch (e) {
      return done(null);
    }
    request.onupgradeneeded = function () { request.transaction.abort(); };
    request.onerror = function (e) {
      e.preventDefault();
      done(null);
    };
    request.onsuccess = function () {
      var old = request.result;
      if (!old.objectStoreNames.contains('FILE_DATA')) {
        old.close();
        return done(null);
      }
      var t = old.transaction('FILE_DATA', 'readonly'), files = {};
      oldFiles.forEach(function (path) {
        t.objectStore('FILE_DATA').get(path).onsuccess = function (e) {
          var entry = e.target.result;
          if (entry && entry.contents) files[path] = entry.contents;
        };
      });
      t.oncomplete = function () {
        old.close();
        done(files[oldFiles[0]] ? files : null);
      };
      t.onabort = function () {
        old.close();
        done(null);
      };
    };
  }

  function removeOldDb() {
    try {
      indexedDB.deleteDatabase(oldDbName);
    } catch (e) {
    }
  }

  // Reads the records into Module.flingdomLasting; before the first write that marks the profile, the
  // earlier page's whole copy goes into /save instead, for the game to read and hand back as records.
  function readSettings(done) {
    openDb(function (err) {
      if (err) return done(err);
      readAll(function (err, lasting) {
        if (err) return done(err);
        if (!unmarked) {
          Module['flingdomLasting'] = lasting;
          removeOldDb();
          return done(null);
        }
        readOldFiles(function (files) {
          if (files) {
            for (var path in files) FS.writeFile(path, files[path]);
            lasting.carryFolder = carried = true;
            console.log('Flingdom: the stored settings of an earlier version are carried over');
          }
          Module['flingdomLasting'] = lasting;
          done(null);
        });
      });
    });
  }

  // The game committed a save (each change [key, value or null when deleted, +1/-1 for a value that only
  // gets higher/lower]): its changes go to IndexedDB now, as one transaction.
  function keep(clearAll, changes) {
    var batch = changes.map(function (c) { return {key: c[0], value: c[1], better: c[2]}; });
    if (clearAll) held.clear();
    batch.forEach(function (c) {
      if (c.value === null) held.delete(c.key);
      else held.set(c.key, {value: c.value, better: c.better});
    });
    if (inMemory || lost) return;
    if (clearAll) {
      unsavedClear = true;
      unsaved.clear();
    }
    batch.forEach(function (c) { unsaved.add(c.key); });
    write();
  }
  Module['flingdomKeep'] = keep;

  function write() {
    if (inMemory || lost || (!unsaved.size && !unsavedClear && !unmarked)) return;
    if (!db) {
      // Opened again after the browser closed it; the writes wait for it.
      ++inFlight;
      return openDb(function (err) {
        --inFlight;
        if (err) return failed(err, new Set(), false);
        write();
      });
    }
    var keys = unsaved, clear = unsavedClear, mark = unmarked;
    unsaved = new Set();
    unsavedClear = false;
    var t;
    try {
      t = db.transaction([settingsStore, metaStore], 'readwrite');
    } catch (e) {
      db = null;
      return failed(e, keys, clear);
    }
    ++inFlight;
    // A request the browser refuses at once (it may throw for room, too) ends the write as an abort would.
    var thrown = null;
    function refuse(e) {
      thrown = thrown || e;
      try {
        t.abort();
      } catch (ignored) {
      }
    }
    try {
      var store = t.objectStore(settingsStore), meta = t.objectStore(metaStore);
      // Fails (and aborts everything here) once a later tab marked this one evicted; else leaves nothing.
      meta.add(1, evictedKey(tabId));
      meta.delete(evictedKey(tabId));
      if (clear) {
        store.clear();
        held.forEach(function (c, key) { keys.add(key); });
      }
      var reads = 0;
      keys.forEach(function (key) {
        var c = held.get(key);
        if (!c) return store.delete(key);
        if (!c.better) return store.put(c.value, key);
        // The better of the record and the game's, read and written in this one transaction.
        ++reads;
        store.get(key).onsuccess = function (e) {
          var was = e.target.result;
          var keepWas = typeof was === 'number' && Number.isInteger(was) && (c.better > 0 ? was > c.value : was < c.value);
          try {
            store.put(keepWas ? was : c.value, key);
          } catch (e) {
            return refuse(e);
          }
          if (--reads === 0) commitNow(t);
        };
      });
      if (mark) meta.put(1, 'records');
      // Committed without waiting for this page's next turn: a busy page (the game's frames) would hold it.
      if (!reads) commitNow(t);
    } catch (e) {
      refuse(e);
    }
    var done = false;
    t.oncomplete = function () {
      if (done) return;
      done = true;
      --inFlight;
      if (mark) {
        unmarked = false;
        if (carried) removeOldDb();
      }
      if (failing) {
        failing = false;
        storageNotice(null);
        console.log('Flingdom: stored settings are written to IndexedDB again');
      }
    };
    t.onabort = function () {
      if (done) return;
      done = true;
      --inFlight;
      if (!thrown && t.error && t.error.name === 'ConstraintError') return loseGame('it started after this one');
      if (!lost) failed(thrown || t.error || new Error('the write was aborted'), keys, clear);
    };
  }

  function commitNow(t) {
    try {
      if (t.commit) t.commit();
    } catch (e) {
      // Already committing, or aborted: its own events say which.
    }
  }

  // The keys go back among the unsaved, to be written with their values of then at the next save, when
  // asked, or on a timer: saving never stops for good. A full storage is told once, on the page.
  function failed(err, keys, clear) {
    keys.forEach(function (key) { unsaved.add(key); });
    unsavedClear = unsavedClear || clear;
    if (!failing) console.error('Flingdom: stored settings could not be written to IndexedDB: ' + describe(err));
    failing = true;
    if (isFull(err)) storageNotice('Progress cannot be saved: this browser\'s storage is full.');
    if (!later) later = setTimeout(function () { later = null; write(); }, 30000);
  }

  Module['flingdomSyncSave'] = write;
  Module['flingdomSyncing'] = function () { return inFlight > 0; };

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
    return name === 'QuotaExceededError' || /quota/i.test(describe(err));
  }
  function describe(err) {
    return err && err.message ? (err.name ? err.name + ': ' : '') + err.message : String(err);
  }

  Module['preRun'] = [].concat(Module['preRun'] || [], function () {
    FS.mkdir('/save');
    addRunDependency('flingdom-save');
    function start() {
      if (!storageOffered()) {
        memoryOnly('this browser offers no IndexedDB to the page');
        return removeRunDependency('flingdom-save');
      }
      readSettings(function (err) {
        if (err) {
          console.error('Flingdom: stored settings could not be read from IndexedDB: ' + describe(err));
          memoryOnly(describe(err));
        }
        removeRunDependency('flingdom-save');
      });
    }
    // The settings are read only once this tab holds the game, so a tab that takes it over reads what the
    // other one stored.
    takeLock(askedToPlayHere(), function (granted) {
      if (granted) return start();
      console.log('Flingdom: the game is open in another tab');
      if (!Module['flingdomElsewhere']) return;
      Module['flingdomElsewhere']('waiting', function () {
        takeLock(true, function () {
          Module['flingdomElsewhere'](null);
          start();
        });
      });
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
      if (document.visibilityState === 'hidden' && Module['calledRun']) write();
    });
    window.addEventListener('pagehide', function () {
      if (Module['calledRun']) write();
    });
  }
})();
