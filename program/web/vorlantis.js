// Vorlantis in a page: loads the module carried below, reads the page's
// settings from its address, and runs the saver one frame at a time from
// requestAnimationFrame, handing the module the page's DOM events and
// putting what it drew on the canvas. Each run is a new instance of the
// module, as each start of the saver is a new process. Nothing is stored
// and nothing is fetched: the module's bytes are in this file, since a
// page opened from file:// may not read another file.
(function () {
  'use strict';

  const ModuleBase64 = '@MODULE@';

  const html = document.documentElement;
  const canvas = document.getElementById('saver');
  const overlay = document.getElementById('overlay');
  const message = document.getElementById('message');
  // Black pixels come transparent, over the page's black (web_driver.h).
  const context = canvas.getContext('2d');

  // The page's state, for the reader of the page (and its tests): loading,
  // overlay, starting, running, drawn (the count of points is drawn) or
  // message.
  function setState(state) {
    html.dataset.state = state;
  }

  // One line in the page, and nothing runs.
  function say(text) {
    message.textContent = text;
    message.hidden = false;
    overlay.hidden = true;
    setState('message');
  }

  // ---- The page's settings ----

  const MaxSeed = 86399999;
  const MaxPoints = 1e12;

  // As the saver reads its first argument: only the first letter counts.
  function readMode(value) {
    if (value === null) {
      return 'S';
    }
    const letter = value.charAt(0).toUpperCase();
    if (letter === 'S' || letter === 'F' || letter === 'P' || letter === 'C') {
      return letter === 'F' ? 'S' : letter;
    }
    return null;
  }

  function readCount(value, limit) {
    if (!/^[0-9]{1,13}$/.test(value)) {
      return null;
    }
    const count = Number(value);
    return count <= limit ? count : null;
  }

  // The settings, or a line saying what is wrong with them.
  function readSettings(search) {
    const query = new URLSearchParams(search);
    const mode = readMode(query.get('mode'));
    if (mode === null) {
      return { problem: 'Unknown mode "' + query.get('mode') +
        '": leave it out for full screen, or use ?mode=preview.' };
    }
    let seed = -1;
    if (query.has('seed')) {
      seed = readCount(query.get('seed'), MaxSeed);
      if (seed === null) {
        return { problem: 'Malformed seed "' + query.get('seed') +
          '": milliseconds since midnight, 0 to ' + MaxSeed + '.' };
      }
    }
    let points = -1;
    if (query.has('points')) {
      points = readCount(query.get('points'), MaxPoints);
      if (points === null) {
        return { problem: 'Malformed points "' + query.get('points') +
          '": a count of points, 0 to ' + MaxPoints + '.' };
      }
    }
    return { mode: mode, seed: seed, points: points };
  }

  // ---- Sizes, in device pixels ----

  function ratio() {
    return window.devicePixelRatio || 1;
  }

  function canvasSize() {
    const box = canvas.getBoundingClientRect();
    return { width: Math.round(box.width * ratio()),
             height: Math.round(box.height * ratio()) };
  }

  function screenSize() {
    return { width: Math.round(window.screen.width * ratio()),
             height: Math.round(window.screen.height * ratio()) };
  }

  // ---- The module ----

  function moduleBytes() {
    const text = atob(ModuleBase64);
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i) {
      bytes[i] = text.charCodeAt(i);
    }
    return bytes;
  }

  // The run now on, or null: its instance and what the page tracks of it.
  let run = null;

  function memory() {
    return run.exports.memory.buffer;
  }

  function readText(pointer) {
    const bytes = new Uint8Array(memory(), pointer);
    let end = 0;
    while (bytes[end] !== 0) {
      ++end;
    }
    return new TextDecoder().decode(bytes.subarray(0, end));
  }

  // The few WASI calls the C library makes: the clocks, and standard
  // error, which goes to the console.
  function systemImports() {
    const errors = [];
    return {
      clock_time_get: function (id, precision, result) {
        const ms = id === 0 ? performance.timeOrigin + performance.now()
                            : performance.now();
        new DataView(memory()).setBigUint64(
          result, BigInt(Math.round(ms * 1e6)), true);
        return 0;
      },
      fd_write: function (fd, vectors, count, written) {
        const view = new DataView(memory());
        let total = 0;
        for (let i = 0; i < count; ++i) {
          const start = view.getUint32(vectors + 8 * i, true);
          const length = view.getUint32(vectors + 8 * i + 4, true);
          errors.push(...new Uint8Array(memory(), start, length));
          total += length;
        }
        let newline = errors.indexOf(10);
        while (newline >= 0) {
          console.error(new TextDecoder().decode(
            new Uint8Array(errors.splice(0, newline + 1))).trimEnd());
          newline = errors.indexOf(10);
        }
        view.setUint32(written, total, true);
        return fd === 1 || fd === 2 ? 0 : 8;
      },
      fd_close: function () { return 0; },
      fd_seek: function () { return 70; },
    };
  }

  // What the driver asks of the page.
  function pageImports() {
    return {
      present: function (pixels, width, height, left, top, right, bottom) {
        if (canvas.width !== width || canvas.height !== height) {
          canvas.width = width;
          canvas.height = height;
        }
        if (pixels === 0 || width === 0 || height === 0 || right <= left) {
          return;
        }
        const image = new ImageData(
          new Uint8ClampedArray(memory(), pixels, width * height * 4),
          width, height);
        context.putImageData(image, 0, 0, left, top, right - left,
                             bottom - top);
      },
      show_pointer: function (shown) {
        canvas.style.cursor = shown ? '' : 'none';
      },
      message_box: function (text, caption) {
        say(readText(text));
        message.title = readText(caption);
      },
    };
  }

  // ---- Runs ----

  const Modes = { S: 83, P: 80, C: 67 };

  // Keys held as a run starts (the key that started it) repeat without
  // being new presses, so they wait for their release.
  const heldAtStart = new Set();
  let pointer = { x: 0, y: 0 };

  async function startRun(compiled, settings) {
    setState('starting');
    const instance = await WebAssembly.instantiate(compiled, {
      wasi_snapshot_preview1: systemImports(),
      page: pageImports(),
    });
    run = { exports: instance.exports, settings: settings };
    run.exports._initialize();
    const size = canvasSize();
    const screen = settings.mode === 'P' ? screenSize() : size;
    const began = run.exports.vorlantis_start(
      Modes[settings.mode], size.width, size.height, screen.width,
      screen.height, settings.seed, settings.points);
    if (!began) {
      run = null;
      return;
    }
    setState('running');
    requestAnimationFrame(frame);
  }

  function frame() {
    if (run === null) {
      return;
    }
    const ended = run.exports.vorlantis_frame();
    const drawn = run.exports.vorlantis_points_drawn();
    html.dataset.points = String(drawn);
    if (ended) {
      endRun();
      return;
    }
    if (run.settings.points >= 0 && drawn >= run.settings.points &&
        html.dataset.state === 'running') {
      setState('drawn');
    }
    requestAnimationFrame(frame);
  }

  // The page leaves full screen and offers the next start.
  function endRun() {
    run = null;
    canvas.width = 0;
    canvas.style.cursor = '';
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(function () {});
    }
    overlay.hidden = false;
    setState('overlay');
  }

  // ---- Input ----

  function canvasPoint(event) {
    const box = canvas.getBoundingClientRect();
    const scaleX = box.width > 0 ? canvas.width / box.width : ratio();
    const scaleY = box.height > 0 ? canvas.height / box.height : ratio();
    return { x: Math.floor((event.clientX - box.left) * scaleX),
             y: Math.floor((event.clientY - box.top) * scaleY) };
  }

  function takesInput() {
    return run !== null && run.settings.mode === 'S';
  }

  function handKey(event, pressed) {
    if (!takesInput()) {
      return;
    }
    event.preventDefault();
    if (heldAtStart.has(event.code)) {
      if (!pressed) {
        heldAtStart.delete(event.code);
      }
      return;
    }
    const text = new Uint8Array(memory(), run.exports.vorlantis_key_text(),
                                128);
    const code = new TextEncoder().encode(event.code.slice(0, 100));
    text.set(code);
    text[code.length] = 0;
    const characters = Array.from(event.key);
    const character = characters.length === 1
      ? characters[0].toLowerCase().codePointAt(0) : 0;
    run.exports.vorlantis_key(pressed ? 1 : 0, character, event.altKey ? 1 : 0,
                              event.key === 'AltGraph' ? 1 : 0, pointer.x,
                              pointer.y, event.timeStamp);
  }

  // kind: 0 motion, 1 press, 2 release, 3 wheel up, 4 wheel down.
  function handPointer(event, kind) {
    pointer = canvasPoint(event);
    if (!takesInput()) {
      return;
    }
    event.preventDefault();
    run.exports.vorlantis_pointer(kind, event.button || 0, pointer.x,
                                  pointer.y, event.buttons || 0,
                                  event.shiftKey ? 1 : 0,
                                  event.ctrlKey ? 1 : 0, event.timeStamp);
  }

  function listenToInput() {
    const active = { capture: true, passive: false };
    window.addEventListener('keydown', function (e) { handKey(e, true); },
                            active);
    window.addEventListener('keyup', function (e) { handKey(e, false); },
                            active);
    window.addEventListener('mousemove', function (e) { handPointer(e, 0); },
                            active);
    window.addEventListener('mousedown', function (e) { handPointer(e, 1); },
                            active);
    window.addEventListener('mouseup', function (e) { handPointer(e, 2); },
                            active);
    window.addEventListener('wheel', function (e) {
      if (e.deltaY !== 0) {
        handPointer(e, e.deltaY < 0 ? 3 : 4);
      }
    }, active);
    window.addEventListener('contextmenu', function (e) {
      if (takesInput()) {
        e.preventDefault();
      }
    }, active);
    function lostFocus() {
      if (takesInput()) {
        run.exports.vorlantis_lost_focus();
      }
    }
    window.addEventListener('blur', lostFocus);
    document.addEventListener('visibilitychange', function () {
      if (document.visibilityState === 'hidden') {
        lostFocus();
      }
    });
    document.addEventListener('fullscreenchange', function () {
      if (takesInput() && run.fullScreen && !document.fullscreenElement) {
        run.exports.vorlantis_left_full_screen();
      }
    });
  }

  // ---- Modes ----

  // The overlay's click or key asks for full screen; the run starts once
  // the page is full screen (or in the window, when the browser refuses).
  // The gesture itself is no input of the run.
  function offerFullScreen(compiled, settings) {
    let starting = false;
    function begin(event) {
      if (starting || run !== null || html.dataset.state !== 'overlay' ||
          (event.type === 'keydown' && event.repeat)) {
        return;
      }
      event.preventDefault();
      event.stopPropagation();
      starting = true;
      heldAtStart.clear();
      if (event.type === 'keydown') {
        heldAtStart.add(event.code);
      }
      overlay.hidden = true;
      setState('starting');
      canvas.requestFullscreen().then(function () {
        return new Promise(requestAnimationFrame);
      }, function () {}).then(function () {
        return startRun(compiled, settings);
      }).then(function () {
        if (run !== null) {
          run.fullScreen = document.fullscreenElement === canvas;
        } else if (html.dataset.state === 'starting') {
          endRun();
        }
        starting = false;
      }).catch(function (error) {
        say('Vorlantis could not start: ' + error.message);
      });
    }
    overlay.addEventListener('click', begin);
    window.addEventListener('keydown', begin);
    overlay.hidden = false;
    setState('overlay');
  }

  // A preview follows its canvas's size at its next pattern.
  function followCanvasSize() {
    const observer = new ResizeObserver(function () {
      if (run !== null) {
        const size = canvasSize();
        run.exports.vorlantis_canvas_size(size.width, size.height);
      }
    });
    observer.observe(canvas);
  }

  async function main() {
    const settings = readSettings(window.location.search);
    if (settings.problem) {
      say(settings.problem);
      return;
    }
    if (typeof WebAssembly !== 'object' ||
        typeof WebAssembly.instantiate !== 'function') {
      say('This browser does not run WebAssembly, which Vorlantis needs.');
      return;
    }
    if (settings.mode === 'S' &&
        (!document.fullscreenEnabled || !canvas.requestFullscreen)) {
      say('This browser offers no full screen (the Fullscreen API); ' +
          '?mode=preview runs Vorlantis in the page.');
      return;
    }
    const compiled = await WebAssembly.compile(moduleBytes());
    listenToInput();
    followCanvasSize();
    if (settings.mode === 'S') {
      offerFullScreen(compiled, settings);
    } else {
      await startRun(compiled, settings);
    }
  }

  main().catch(function (error) {
    say('Vorlantis could not start: ' + error.message);
  });
})();
