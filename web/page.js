// The page around the game: checks that the browser can draw it, loads the code and its data with
// a progress bar, starts it, shows why when it cannot, lets sound start with the first tap, offers
// fullscreen, and installs the service worker that keeps the game for offline play.
"use strict";

(() => {
  // Stamped by the build (cmake/web-page.cmake): the files of this version, with the sizes of the
  // two large downloads for the progress bar (a server that compresses sends no usable length),
  // and the version itself.
  const kCode = "@TAPWRIGHT_JS_FILE@";
  const kWasm = { file: "@TAPWRIGHT_WASM_FILE@", bytes: Number("@TAPWRIGHT_WASM_BYTES@") };
  const kData = { file: "@TAPWRIGHT_DATA_FILE@", bytes: Number("@TAPWRIGHT_DATA_BYTES@") };
  const kVersion = "@TAPWRIGHT_VERSION@";

  const element = (id) => document.getElementById(id);
  const canvas = element("canvas");

  // What the page knows of the start, for the player and for the browser tests.
  const state = (window.tapwright = { version: kVersion, firstFrameMillis: null, failure: null, frames: 0, afterFirstFrame: [] });

  /// Runs `run` once the game has drawn its first frame (at once when it has).
  function afterFirstFrame(run) {
    if (state.firstFrameMillis !== null) run();
    else state.afterFirstFrame.push(run);
  }

  // ---- messages ------------------------------------------------------------------------------
  function fail(reason, advice = "Reload the page to try again.") {
    if (state.failure !== null) return;
    state.failure = reason;
    element("loading").hidden = true;
    element("failure-reason").textContent = reason;
    element("failure-advice").textContent = advice;
    element("failure").hidden = false;
  }

  let noticeTimer = 0;
  function notify(text, action = null) {
    clearTimeout(noticeTimer);
    element("notice-text").textContent = text;
    const button = element("notice-action");
    button.hidden = action === null;
    if (action !== null) {
      button.textContent = action.label;
      button.onclick = action.run;
    } else {
      noticeTimer = setTimeout(() => (element("notice").hidden = true), 8000);
    }
    element("notice").hidden = false;
  }

  // The game logs "tapwright [module] level: message" on stderr; its errors are meant for the
  // player too (saved progress that could not be read, a save that failed).
  const kLogLine = /^tapwright \[([^\]]+)\] (info|warning|error): (.*)$/;
  function gameLog(text) {
    const line = kLogLine.exec(text);
    const level = line ? line[2] : "warning";
    (level === "error" ? console.error : level === "warning" ? console.warn : console.log)(text);
    if (line && level === "error" && line[1] === "store") notify(line[3]);
  }

  // ---- sound ---------------------------------------------------------------------------------
  // Browsers start audio only in answer to a gesture, and a touch's start is not one (its end
  // is), so every audio context made on this page is resumed at the first taps that allow it.
  const audioContexts = [];
  for (const name of ["AudioContext", "webkitAudioContext"]) {
    const Original = window[name];
    if (typeof Original !== "function") continue;
    window[name] = class extends Original {
      constructor(...args) {
        super(...args);
        audioContexts.push(this);
      }
    };
  }
  state.audioContexts = audioContexts;
  const resumeAudio = () => {
    for (const context of audioContexts) if (context.state !== "running") context.resume().catch(() => {});
  };
  for (const type of ["touchend", "pointerup", "mouseup", "click", "keydown"]) {
    window.addEventListener(type, resumeAudio, { capture: true, passive: true });
  }
  // Out of sight the game stands still (the browser runs no animation frames then), and so does
  // its sound: the music would otherwise go on in a hidden tab or behind the home screen. What
  // played before is resumed when the page is seen again.
  const silenced = new Set();
  document.addEventListener("visibilitychange", () => {
    if (document.visibilityState === "hidden") {
      for (const context of audioContexts) {
        if (context.state !== "running") continue;
        silenced.add(context);
        context.suspend().catch(() => {});
      }
    } else {
      for (const context of silenced) context.resume().catch(() => {});
      silenced.clear();
    }
  });

  // ---- WebGL ---------------------------------------------------------------------------------
  // The renderer reads the scissor box back every frame it draws. Chromium answers that question
  // from the GPU process, after every command sent before it: a wait of milliseconds a frame on
  // the main thread. The box changes only by scissor(), so each context's last one is kept here
  // and read back at once (the real question is asked before the first scissor() only).
  if (typeof WebGL2RenderingContext === "function") {
    const prototype = WebGL2RenderingContext.prototype;
    const scissorBoxes = new WeakMap();
    const { scissor, getParameter } = prototype;
    prototype.scissor = function (x, y, width, height) {
      // A negative size is refused and changes nothing.
      if (width >= 0 && height >= 0) scissorBoxes.set(this, Int32Array.of(x, y, width, height));
      return scissor.call(this, x, y, width, height);
    };
    prototype.getParameter = function (name) {
      const box = name === this.SCISSOR_BOX ? scissorBoxes.get(this) : undefined;
      return box !== undefined ? Int32Array.from(box) : getParameter.call(this, name);
    };
  }

  // ---- fullscreen ----------------------------------------------------------------------------
  const fullscreenButton = element("fullscreen");
  if (document.fullscreenEnabled && typeof document.documentElement.requestFullscreen === "function") {
    const follow = () => (fullscreenButton.hidden = state.firstFrameMillis === null || document.fullscreenElement !== null);
    document.addEventListener("fullscreenchange", follow);
    fullscreenButton.addEventListener("click", () => {
      document.documentElement.requestFullscreen({ navigationUI: "hide" }).catch(() => {});
    });
    state.showFullscreenButton = follow;
  }

  // ---- service worker ------------------------------------------------------------------------
  /// The version of the game that the worker now serving this page keeps (null when none does).
  function servedVersion() {
    const worker = navigator.serviceWorker.controller;
    if (worker === null) return Promise.resolve(null);
    return new Promise((resolve) => {
      const channel = new MessageChannel();
      channel.port1.onmessage = (event) => resolve(event.data);
      worker.postMessage("version?", [channel.port2]);
    });
  }

  /// Offers to reload when the worker serving this page keeps another version than the one that
  /// runs: a new one was installed (by this tab or another), or the page was loaded from the
  /// network while a new version came out.
  function offerNewVersion() {
    servedVersion().then((version) => {
      if (version !== null && version !== kVersion) notify("A new version of Tapwright is ready.", { label: "Reload", run: () => location.reload() });
    });
  }

  function installServiceWorker() {
    // Service workers exist only on secure pages (https, or this machine's own address).
    if (!("serviceWorker" in navigator) || !window.isSecureContext) return;
    const returning = navigator.serviceWorker.controller !== null;
    navigator.serviceWorker.addEventListener("controllerchange", offerNewVersion);
    offerNewVersion();
    // The worker is registered once the game runs: on a first visit it then fills its cache from
    // what the page has just downloaded (the HTTP cache) instead of downloading it all again
    // beside the page. Registering again does not look for a new version: a returning page asks
    // then, and every page whenever it comes back into sight (a phone keeps a tab or an
    // installed app open for days).
    afterFirstFrame(() =>
      navigator.serviceWorker
        .register("sw.js")
        .then((registration) => {
          const lookForUpdate = () => registration.update().catch(() => {});
          if (returning) lookForUpdate();
          document.addEventListener("visibilitychange", () => {
            if (document.visibilityState === "visible") lookForUpdate();
          });
        })
        .catch((error) => console.warn(`offline play is not available: ${error.message}`)),
    );
  }

  // ---- loading -------------------------------------------------------------------------------
  function showProgress(fraction, text) {
    element("progress").style.width = `${Math.round(Math.min(1, fraction) * 100)}%`;
    element("status").textContent = text;
  }

  async function fetchOk(file) {
    const response = await fetch(file);
    if (!response.ok) throw new Error(`${file} could not be loaded (HTTP ${response.status})`);
    return response;
  }

  /// Reads a response's body to its end, telling `onBytes` of every part that arrives; keeps the
  /// parts only when `keep`.
  async function readAll(response, onBytes, keep) {
    const reader = response.body.getReader();
    const parts = [];
    let length = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      if (keep) parts.push(value);
      length += value.length;
      onBytes(value.length);
    }
    if (!keep) return null;
    const bytes = new Uint8Array(length);
    let offset = 0;
    for (const part of parts) {
      bytes.set(part, offset);
      offset += part.length;
    }
    return bytes.buffer;
  }

  /// Starts every download at once: the code is compiled while it arrives (off the page's main
  /// thread), the data is read whole, and the loader script is fetched beside them, to run once
  /// the data is in. Resolves to the compiled module and the data.
  function download(onProgress) {
    const preload = document.createElement("link");
    preload.rel = "preload";
    preload.as = "script";
    preload.href = kCode;
    document.head.appendChild(preload);

    let arrived = 0;
    const total = kWasm.bytes + kData.bytes;
    const count = (bytes) => onProgress((arrived += bytes) / total);
    const wasm = fetchOk(kWasm.file).then((response) => {
      // The count reads a copy: the compiler takes the response itself, with its type and address.
      const counted = readAll(response.clone(), count, false);
      return Promise.all([WebAssembly.compileStreaming(response), counted]).then(([module]) => module);
    });
    const data = fetchOk(kData.file).then((response) => readAll(response, count, true));
    return Promise.all([wasm, data]);
  }

  function startGame([wasmModule, data]) {
    showProgress(1, "Starting…");
    window.Module = {
      canvas,
      instantiateWasm: (imports, receive) => {
        WebAssembly.instantiate(wasmModule, imports)
          .then((instance) => receive(instance, wasmModule))
          .catch((error) => fail(`The game's code cannot run here: ${error.message}.`));
        return {};
      },
      getPreloadedPackage: () => data,
      print: (text) => console.log(text),
      printErr: gameLog,
      setStatus: () => {},
      onAbort: (what) => fail(`The game stopped unexpectedly (${what}).`),
      tapwrightStartFailed: (reason) =>
        fail(`This browser cannot draw the game: ${reason}.`, "Tapwright needs WebGL2: a current Chrome, Safari, Firefox or Edge."),
      tapwrightFirstFrame: () => {
        state.firstFrameMillis = performance.now();
        // The game's state as the headless driver's "state" command gives it.
        state.read = () => JSON.parse(window.Module.UTF8ToString(window.Module._tapwright_state()));
        element("loading").hidden = true;
        if (state.showFullscreenButton) state.showFullscreenButton();
        const count = () => {
          state.frames += 1;
          requestAnimationFrame(count);
        };
        requestAnimationFrame(count);
        for (const run of state.afterFirstFrame.splice(0)) run();
      },
    };
    const script = document.createElement("script");
    script.src = kCode;
    script.onerror = () => fail("The game's code could not be loaded.");
    document.body.appendChild(script);
  }

  const failed = (reason) => fail(state.firstFrameMillis === null ? `The game failed to start: ${reason}` : `The game stopped unexpectedly: ${reason}`);
  window.addEventListener("error", (event) => failed(event.message));
  window.addEventListener("unhandledrejection", (event) => failed(String(event.reason)));
  // The page never scrolls or zooms: a double tap or a pinch would otherwise zoom on some phones.
  document.addEventListener("gesturestart", (event) => event.preventDefault());
  canvas.addEventListener("contextmenu", (event) => event.preventDefault());

  if (typeof WebAssembly !== "object") {
    fail("This browser cannot run WebAssembly.", "Tapwright needs a current Chrome, Safari, Firefox or Edge.");
  } else if (document.createElement("canvas").getContext("webgl2") === null) {
    fail("This browser or device cannot draw WebGL2.", "Tapwright needs WebGL2: a current Chrome, Safari, Firefox or Edge, with hardware acceleration on.");
  } else {
    installServiceWorker();
    download((fraction) => showProgress(fraction, `Loading… ${Math.round(fraction * 100)}%`))
      .then(startGame)
      .catch((error) => fail(`The game could not be loaded: ${error.message}.`, "Check the connection and reload the page."));
  }
})();
