// The service worker: keeps this version of the game in a cache of its own so that it starts
// without a network after the first visit. A new build has a new version (stamped by
// cmake/web-page.cmake from the content of the files), so the browser installs the new worker,
// which fetches the whole new version, takes over, and drops the caches of older versions.
"use strict";

const kVersion = "@TAPWRIGHT_VERSION@";
const kCache = `tapwright-${kVersion}`;
const kFiles = [
  "./",
@TAPWRIGHT_CACHED_FILES@];

self.addEventListener("install", (event) => {
  // Around the browser's HTTP cache, so that no file of an older version slips in.
  event.waitUntil(
    caches
      .open(kCache)
      .then((cache) => cache.addAll(kFiles.map((file) => new Request(file, { cache: "reload" }))))
      .then(() => self.skipWaiting()),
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

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    caches
      .open(kCache)
      .then((cache) => cache.match(request, { ignoreSearch: true }))
      .then((cached) => cached ?? fetch(request)),
  );
});
