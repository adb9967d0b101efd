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
  // Every message is the player's, in the game's look and within its picture (#picture): a card
  // over the dimmed board for what stops play or needs an answer, a passing note at the top for
  // the rest. What a developer needs goes to the console. An installed app has no reload of its
  // own, so every message that asks for one brings the button.
  const reload = { label: "Try again", run: () => location.reload() };

  /// Shows the card `id` with its texts and one button (none when `action` is null).
  function showCard(id, { title = null, text, advice = "", action = null }) {
    const card = element(id);
    if (title !== null) card.querySelector(".title").textContent = title;
    card.querySelector("p").textContent = text;
    card.querySelector(".advice").textContent = advice;
    const button = card.querySelector(".pill");
    button.hidden = action === null;
    if (action !== null) {
      button.textContent = action.label;
      button.onclick = action.run;
    }
    card.hidden = false;
  }

  /// The game cannot go on: `reason` (technical, for the console and the tests) and what the
  /// player reads instead.
  function fail(reason, { text = reason, advice = "", retry = true } = {}) {
    if (state.failure !== null) return;
    state.failure = reason;
    console.error(`tapwright: ${reason}`);
    element("loading").hidden = true;
    showCard("failure", {
      title: state.firstFrameMillis === null ? "Tapwright can't start" : "Tapwright stopped",
      text,
      advice,
      action: retry ? reload : null,
    });
  }

  /// A card the player reads and closes; play goes on behind it.
  function tell(title, text, advice = "") {
    showCard("message", { title, text, advice, action: { label: "OK", run: () => (element("message").hidden = true) } });
  }

  let noticeTimer = 0;
  /// A note at the top of the picture: it goes by itself after 8 s, or, with an action, when the
  /// action or the note itself is tapped.
  function notify(text, action = null) {
    clearTimeout(noticeTimer);
    const notice = element("notice");
    element("notice-text").textContent = text;
    const button = element("notice-action");
    button.hidden = action === null;
    if (action !== null) {
      button.textContent = action.label;
      button.onclick = (event) => {
        event.stopPropagation();
        action.run();
      };
    } else {
      noticeTimer = setTimeout(() => (notice.hidden = true), 8000);
    }
    notice.onclick = () => (notice.hidden = true);
    notice.hidden = false;
  }

  // The game logs "tapwright [module] level: message" on stderr. Two of the store's errors are
  // news for the player, told in the player's words; a save that fails is told from the storage
  // itself (storageWritten), and the game shows "PROGRESS CAN'T BE SAVED" meanwhile.
  const kLogLine = /^tapwright \[([^\]]+)\] (info|warning|error): (.*)$/;
  const kStoreNews = [
    {
      pattern: /the saved progress .* cannot be read .* it is kept as/,
      title: "Saved progress unreadable",
      text: "The progress saved in this browser could not be read, so the game starts from the first level.",
      advice: "What was saved is kept aside, untouched.",
    },
    {
      pattern: /the saved progress .* cannot be read .* cannot be kept aside/,
      title: "Saved progress unreadable",
      text: "The progress saved in this browser could not be read, and there is no room to keep it aside, so the game starts from the first level and saves nothing this time.",
      advice: "What was saved is left as it is. Free some space (the browser's site data) to play on from here.",
    },
    {
      pattern: /the browser's storage cannot be used/,
      title: "Progress won't be kept",
      text: "This browser lets Tapwright keep nothing (private browsing, or site data switched off), so progress lasts only while this page is open.",
      advice: "Allow site data for this site to keep it.",
    },
  ];
  function gameLog(text) {
    const line = kLogLine.exec(text);
    const level = line ? line[2] : "warning";
    (level === "error" ? console.error : level === "warning" ? console.warn : console.log)(text);
    if (!line || level !== "error" || line[1] !== "store") return;
    const news = kStoreNews.find(({ pattern }) => pattern.test(line[3]));
    if (news) tell(news.title, news.text, news.advice);
  }

  // Told once for each run of failed saves, and taken back by the next save that lands.
  let saveTroubleTold = false;
  function storageWritten(name, errorName) {
    if (name !== kProgressName) return;
    if (errorName === "" || errorName === "Refused") {
      if (errorName === "" && saveTroubleTold && element("message-title").textContent === kStorageFullTitle) element("message").hidden = true;
      if (errorName === "") saveTroubleTold = false;
      return;
    }
    if (saveTroubleTold) return;
    saveTroubleTold = true;
    const full = errorName === "QuotaExceededError" || errorName === "NS_ERROR_DOM_QUOTA_REACHED";
    tell(
      kStorageFullTitle,
      full ? "This browser's storage for Tapwright is full, so your progress isn't being saved." : "This browser refused to save your progress.",
      "Free some space (the browser's site data), then play on: every move tries to save again.",
    );
  }
  const kStorageFullTitle = "Progress not saved";

  window.addEventListener("offline", () => {
    if (state.firstFrameMillis !== null) notify("Offline: play on, your progress is saved here.");
  });
  window.addEventListener("online", () => {
    if (/offline/i.test(element("notice-text").textContent)) element("notice").hidden = true;
  });

  // ---- sound ---------------------------------------------------------------------------------
  // Browsers start audio only in answer to a gesture, and a touch's start is not one (its end
  // is), so the game makes its sound at the first taps that allow it (making an audio context
  // before would only hold up the start), and every audio context made on this page is resumed
  // at them.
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
    window.Module?._tapwright_start_sound?.();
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

  // ---- the picture ---------------------------------------------------------------------------
  // The game's picture is 9:16, or as tall as a taller portrait canvas up to 9:22 (the game's
  // kTallestScreenAspect), letterboxed into the canvas; #picture is kept over it, for the
  // messages. The fullscreen button (36 px) goes beside the picture: in a letterbox bar that has
  // room for it, else in a strip kept for it below the picture, which shrinks a little for it
  // (a 360×640 phone, or any taller one, has no bars at all).
  const kShortestAspect = 16 / 9; // height / width
  const kTallestAspect = 22 / 9;
  const kButtonStrip = 44;
  function fitPicture(width, height) {
    const aspect = Math.min(Math.max(height / Math.max(width, 1), kShortestAspect), kTallestAspect);
    const pictureWidth = Math.min(width, height / aspect);
    return { width: pictureWidth, height: pictureWidth * aspect };
  }
  function layOut() {
    const [width, height] = [window.innerWidth, window.innerHeight];
    let canvasHeight = height;
    if (!fullscreenButton.hidden) {
      const whole = fitPicture(width, height);
      if ((height - whole.height) / 2 < kButtonStrip && (width - whole.width) / 2 < kButtonStrip) canvasHeight = height - kButtonStrip;
    }
    const picture = fitPicture(width, canvasHeight);
    document.documentElement.style.setProperty("--canvas-height", `${canvasHeight}px`);
    const box = element("picture").style;
    box.left = `${(width - picture.width) / 2}px`;
    box.top = `${(canvasHeight - picture.height) / 2}px`;
    box.width = `${picture.width}px`;
    box.height = `${picture.height}px`;
    box.setProperty("--unit", `${picture.width / 100}px`);
  }
  window.addEventListener("resize", layOut);
  new MutationObserver(layOut).observe(fullscreenButton, { attributes: true, attributeFilter: ["hidden"] });
  layOut();

  // ---- one tab at a time ---------------------------------------------------------------------
  // Two tabs of the game (an installed app and a browser tab, a tab restored twice) would each
  // write their own copy of the progress over the other's. One tab plays at a time: it holds the
  // Web Lock named after the progress; a tab that finds it held says so and offers to play here,
  // which takes the lock from the other tab. That tab saves what it has, stops writing, hands
  // the progress over (BroadcastChannel) and says it is open elsewhere; the new tab starts only
  // then, from that progress. Every write is also checked against the playing tab's id, kept in
  // the storage, so that a tab frozen in the background can never write once it wakes. A tab
  // taken over plays again by reloading (its game's progress is stale by then). A waiting tab
  // plays by itself once the lock has come free while it is in sight.
  const kProgressName = "tapwright-progress"; // the game's storage entry (kWebStoreName)
  const kPlayingTab = "tapwright-playing-tab";
  const kTakeOverOnLoad = "tapwright-take-over";
  const kHandOverMillis = 1000;
  const kLeftAt = "tapwright-playing-tab-left";
  const kReloadMillis = 3000; // how long a waiting tab leaves the lock to a tab that reloads
  const kTakeBackMillis = 10000; // how soon after it left a tab that played takes its place back
  const tabId = typeof crypto.randomUUID === "function" ? crypto.randomUUID() : `${Date.now()}-${Math.random()}`;
  const tabs = typeof BroadcastChannel === "function" ? new BroadcastChannel(kProgressName) : null;
  let playing = false;
  let playingTabKept = false;
  state.playing = () => playing;

  const storageOrNull = (read) => {
    try {
      return read();
    } catch {
      return null;
    }
  };
  const mayWrite = () => playing && (!playingTabKept || storageOrNull(() => localStorage.getItem(kPlayingTab)) === tabId);

  function play() {
    playing = true;
    playingTabKept = storageOrNull(() => (localStorage.setItem(kPlayingTab, tabId), true)) === true;
  }

  /// Asks for the lock with `options`; resolves to whether it was granted. A granted lock is held
  /// until the page goes, or until another tab takes it (then `onLost`).
  function requestLock(options, onLost = () => {}) {
    let granted = false;
    return new Promise((resolve) => {
      navigator.locks
        .request(kProgressName, options, (lock) => {
          granted = lock !== null;
          resolve(granted);
          return granted ? new Promise(() => {}) : undefined;
        })
        .catch(() => (granted ? onLost() : resolve(false)));
    });
  }

  /// The progress as the tab that played left it, once it has stood aside (or null when no tab
  /// answers in time: a tab frozen or gone, which cannot write either).
  function handedOver() {
    return new Promise((resolve) => {
      if (tabs === null) return resolve(null);
      const done = (progress) => {
        tabs.removeEventListener("message", listen);
        clearTimeout(timer);
        resolve(progress);
      };
      const listen = ({ data }) => data.type === "released" && done(data.progress);
      const timer = setTimeout(() => done(null), kHandOverMillis);
      tabs.addEventListener("message", listen);
      tabs.postMessage({ type: "taken", by: tabId });
    });
  }

  async function takeOver() {
    element("elsewhere").hidden = true;
    if (navigator.locks) {
      if (await requestLock({ ifAvailable: true }, standAside)) return play();
      await requestLock({ steal: true }, standAside);
    }
    const progress = await handedOver();
    if (progress !== null && storageOrNull(() => localStorage.getItem(kProgressName)) !== progress) {
      storageOrNull(() => localStorage.setItem(kProgressName, progress));
    }
    play();
  }

  /// Another tab takes the progress: what waits for a save is saved, then this tab writes no more.
  function standAside() {
    if (!playing) return;
    storageOrNull(() => window.Module?._tapwright_save?.());
    playing = false;
    tabs?.postMessage({ type: "released", progress: storageOrNull(() => localStorage.getItem(kProgressName)) });
    storageOrNull(() => window.Module?.pauseMainLoop?.());
    for (const context of audioContexts) context.suspend().catch(() => {});
    element("message").hidden = true;
    element("notice").hidden = true;
    showElsewhere(() => {
      storageOrNull(() => sessionStorage.setItem(kTakeOverOnLoad, String(Date.now())));
      location.reload();
    });
    // Looked at again once the other tab has gone, this one plays again, from what it left.
    whenSeenAndFree(() => location.reload());
  }

  /// Runs `run` once the lock is free (the tab that played has been closed) while the page is in
  /// sight, looking every second meanwhile (a closed tab's lock goes a moment after the browser
  /// shows the next one). Not while out of sight: a tab in the background that took the lock the
  /// moment the playing tab reloads would shut the player out of the tab they are looking at.
  function whenSeenAndFree(run) {
    if (!navigator.locks) return;
    let timer = 0;
    const look = () => {
      clearTimeout(timer);
      if (document.visibilityState !== "visible") return;
      navigator.locks.query().then(({ held }) => {
        const leftAt = Number(storageOrNull(() => localStorage.getItem(kLeftAt)) ?? 0);
        if (held.some((lock) => lock.name === kProgressName) || Date.now() - leftAt < kReloadMillis) {
          timer = setTimeout(look, 1000);
          return;
        }
        document.removeEventListener("visibilitychange", look);
        run();
      });
    };
    document.addEventListener("visibilitychange", look);
    timer = setTimeout(look, 1000);
  }
  tabs?.addEventListener("message", ({ data }) => data.type === "taken" && data.by !== tabId && standAside());

  function showElsewhere(playHere) {
    element("play-here").onclick = playHere;
    element("elsewhere").hidden = false;
  }

  // A playing tab that reloads takes its place back: another tab in sight may have taken the
  // lock in the moment between (it waits a little for that, kReloadMillis, but a slow reload
  // may take longer).
  window.addEventListener("pagehide", () => {
    if (!playing) return;
    storageOrNull(() => sessionStorage.setItem(kTakeOverOnLoad, String(Date.now())));
    storageOrNull(() => localStorage.setItem(kLeftAt, String(Date.now())));
  });

  /// Resolves once this tab plays: at once when no other tab does, when the player asks to play
  /// here, or once the other tab has gone while this one is in sight.
  function holdProgress() {
    const leftAt = Number(storageOrNull(() => sessionStorage.getItem(kTakeOverOnLoad)) ?? -Infinity);
    const takeOverNow = Date.now() - leftAt < kTakeBackMillis;
    storageOrNull(() => sessionStorage.removeItem(kTakeOverOnLoad));
    // Without Web Locks (an old browser) the newest tab plays and the others stand aside.
    if (!navigator.locks || takeOverNow) return takeOver();
    return requestLock({ ifAvailable: true }, standAside).then((granted) => {
      if (granted) return play();
      return new Promise((resolve) => {
        let asked = false;
        const playHere = () => {
          if (asked) return;
          asked = true;
          takeOver().then(resolve);
        };
        showElsewhere(playHere);
        whenSeenAndFree(playHere);
      });
    });
  }

  /// What the game's storage asks of the page (platform/store/browser_local_storage).
  const progressHooks = {
    localStorageWriteRefused: (name) => (name === kProgressName && !mayWrite() ? "another tab plays Tapwright now" : null),
    localStorageWritten: storageWritten,
  };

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
      ...progressHooks,
      canvas,
      instantiateWasm: (imports, receive) => {
        WebAssembly.instantiate(wasmModule, imports)
          .then((instance) => receive(instance, wasmModule))
          .catch((error) => fail(`The game's code cannot run here: ${error.message}.`, { text: "This browser cannot run the game's code.", advice: "Tapwright needs a current Chrome, Safari, Firefox or Edge." }));
        return {};
      },
      getPreloadedPackage: () => data,
      print: (text) => console.log(text),
      printErr: gameLog,
      setStatus: () => {},
      onAbort: (what) => failed(String(what)),
      tapwrightStartFailed: (reason) =>
        fail(`This browser cannot draw the game: ${reason}.`, {
          text: "This browser cannot draw the game.",
          advice: "Tapwright needs WebGL2: a current Chrome, Safari, Firefox or Edge, with hardware acceleration on.",
          retry: false,
        }),
      tapwrightFirstFrame: () => {
        state.firstFrameMillis = performance.now();
        // The game's state as the headless driver's "state" command gives it.
        state.read = () => JSON.parse(window.Module.UTF8ToString(window.Module._tapwright_state()));
        element("loading").hidden = true;
        // The game starts in steps: a tab that stood aside meanwhile had no frames to pause yet.
        if (!playing) window.Module.pauseMainLoop?.();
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
    script.onerror = () => cannotLoad(new Error(`${kCode} could not be loaded`));
    document.body.appendChild(script);
  }

  const failed = (reason) =>
    fail(state.firstFrameMillis === null ? `The game failed to start: ${reason}` : `The game stopped unexpectedly: ${reason}`, {
      text: state.firstFrameMillis === null ? "Something went wrong while the game started." : "Something went wrong and the game stopped.",
      advice: "Your progress is saved as you play.",
    });
  const cannotLoad = (error) =>
    fail(`The game could not be loaded: ${error.message}.`, {
      text: "The game could not be loaded.",
      advice: navigator.onLine === false ? "You're offline, and Tapwright isn't kept on this device yet. Connect to the internet and try again." : "Check the connection and try again.",
    });
  window.addEventListener("error", (event) => failed(event.message));
  window.addEventListener("unhandledrejection", (event) => failed(String(event.reason)));
  // The page never scrolls or zooms: a double tap or a pinch would otherwise zoom on some phones.
  document.addEventListener("gesturestart", (event) => event.preventDefault());
  canvas.addEventListener("contextmenu", (event) => event.preventDefault());

  if (typeof WebAssembly !== "object") {
    fail("This browser cannot run WebAssembly.", { advice: "Tapwright needs a current Chrome, Safari, Firefox or Edge.", retry: false });
  } else if (document.createElement("canvas").getContext("webgl2") === null) {
    fail("This browser or device cannot draw WebGL2.", {
      advice: "Tapwright needs WebGL2: a current Chrome, Safari, Firefox or Edge, with hardware acceleration on.",
      retry: false,
    });
  } else {
    installServiceWorker();
    const downloaded = download((fraction) => showProgress(fraction, `Loading… ${Math.round(fraction * 100)}%`));
    downloaded.catch(cannotLoad);
    // The game reads the progress as it starts: only once this tab is the one that plays.
    Promise.all([downloaded, holdProgress()]).then(([files]) => startGame(files), () => {});
  }
})();
