// The service worker: keeps one whole version of the game in a cache of its own, so that it starts
// without a network after the first visit, and never a mix of two versions. The build
// (cmake/web-page.cmake) lists every file of this version with the SHA-256 of its content; a new
// build is a new worker, which takes over only once it holds every one of its files as listed. A
// host that takes a new build in file by file serves some files of each version meanwhile: the
// new worker then fails to install and the old one goes on serving the whole old version, until
// a later check finds the new one complete.
"use strict";

const kVersion = "@TAPWRIGHT_VERSION@";
const kCache = `tapwright-${kVersion}`;
const kFiles = [
@TAPWRIGHT_CACHED_FILES@];

const hex = (buffer) => Array.from(new Uint8Array(buffer), (byte) => byte.toString(16).padStart(2, "0")).join("");

/// The file as this version lists it. The browser's HTTP cache is asked first, stale or not:
/// on a first visit the page has just downloaded every file, and the digest tells whether what it
/// holds is this version's. Else the network, around the HTTP cache.
async function fetchListed({ url, sha256 }) {
  for (const cache of ["force-cache", "reload"]) {
    const response = await fetch(new Request(url, { cache }));
    if (!response.ok) continue;
    const digest = hex(await crypto.subtle.digest("SHA-256", await response.clone().arrayBuffer()));
    if (digest === sha256) return response;
  }
  throw new Error(`${url} is not served as version ${kVersion} lists it yet`);
}

self.addEventListener("install", (event) => {
  event.waitUntil(
    (async () => {
      const cache = await caches.open(kCache);
      // Each file is kept as soon as it is had as listed: while a host takes the version in, a
      // later attempt then fetches only what was missing.
      const kept = await Promise.all(kFiles.map((file) => cache.match(file.url)));
      const missing = kFiles.filter((file, index) => kept[index] === undefined);
      await Promise.all(missing.map(async (file) => cache.put(file.url, await fetchListed(file))));
      await self.skipWaiting();
    })(),
  );
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((names) => Promise.all(names.filter((name) => name.startsWith("tapwright-") && name !== kCache).map((name) => caches.delete(name))))
      .then(() => self.clients.claim()),
  );
});

// A page asks which version serves it: one that runs another offers to reload.
self.addEventListener("message", (event) => {
  if (event.data === "version?" && event.ports[0]) event.ports[0].postMessage(kVersion);
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  // The page is kept as "./": its address with index.html is the same page.
  const key = request.mode === "navigate" && /\/(index\.html)?$/.test(new URL(request.url).pathname) ? "./" : request;
  event.respondWith(
    caches
      .open(kCache)
      .then((cache) => cache.match(key, { ignoreSearch: true }))
      .then((cached) => cached ?? fetch(request)),
  );
});
