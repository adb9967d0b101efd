// A small static server for the browser build's page folder: the right types for wasm, the web
// app manifest and the data package, gzip where the browser takes it, and no-cache with an
// entity tag so that a browser always asks whether a file changed and is told "not modified"
// when it did not (the service worker keeps the offline copy).
//   node scripts/web-server.mjs FOLDER [--host 127.0.0.1] [--port 8080]
// Also imported by the browser tests (serveFolder).
import { createHash } from "node:crypto";
import { createServer } from "node:http";
import { readFile, stat } from "node:fs/promises";
import { extname, join, normalize, resolve, sep } from "node:path";
import { gzipSync } from "node:zlib";
import { fileURLToPath } from "node:url";

const kTypes = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".json": "application/json",
  ".webmanifest": "application/manifest+json",
  ".png": "image/png",
  ".svg": "image/svg+xml",
  ".css": "text/css; charset=utf-8",
};

/// The file under `root` that the request's path names, or null when it leaves the folder.
function fileFor(root, url) {
  const path = decodeURIComponent(new URL(url, "http://host").pathname);
  const file = normalize(join(root, path.endsWith("/") ? path + "index.html" : path));
  return file === root || file.startsWith(root + sep) ? file : null;
}

/// Serves `folder` on host:port (port 0 picks a free one); resolves to the listening server,
/// whose `url` is the page's address, whose `sentBytes` holds the bytes last sent of each file,
/// and whose `requests` lists every request answered: { file, status, bytes } (status 304 for
/// a file asked for again that has not changed).
/// Without `keepAlive` every response closes its connection, so that a browser holds none open
/// to a server that a test stops and starts again on the same port.
export async function serveFolder(folder, { host = "127.0.0.1", port = 0, keepAlive = true } = {}) {
  const root = resolve(folder);
  const sent = new Map();
  const requests = [];
  const server = createServer(async (request, response) => {
    const file = fileFor(root, request.url);
    try {
      if (file === null || !(await stat(file)).isFile()) throw new Error("not a file");
      let body = await readFile(file);
      const gzip = /\bgzip\b/.test(request.headers["accept-encoding"] ?? "");
      // An entity tag of the content as sent, so that a browser asking again whether a file
      // changed is answered "not modified" without the file, as static hosts answer.
      const etag = `"${createHash("sha256").update(body).digest("hex").slice(0, 32)}${gzip ? "-gzip" : ""}"`;
      const headers = { "Content-Type": kTypes[extname(file)] ?? "application/octet-stream", "Cache-Control": "no-cache", ETag: etag };
      if (!keepAlive) headers.Connection = "close";
      const name = file.slice(root.length + 1);
      if ((request.headers["if-none-match"] ?? "").split(/\s*,\s*/).includes(etag)) {
        requests.push({ file: name, status: 304, bytes: 0 });
        response.writeHead(304, headers);
        response.end();
        return;
      }
      if (gzip) {
        body = gzipSync(body, { level: 9 });
        headers["Content-Encoding"] = "gzip";
      }
      headers["Content-Length"] = body.length;
      sent.set(name, body.length);
      requests.push({ file: name, status: 200, bytes: body.length });
      response.writeHead(200, headers);
      response.end(request.method === "HEAD" ? undefined : body);
    } catch {
      requests.push({ file: file === null ? request.url : file.slice(root.length + 1), status: 404, bytes: 0 });
      response.writeHead(404, { "Content-Type": "text/plain" });
      response.end("not found\n");
    }
  });
  await new Promise((resolveListen, rejectListen) => {
    server.once("error", rejectListen);
    server.listen(port, host, resolveListen);
  });
  const address = server.address();
  server.url = `http://${host.includes(":") ? `[${host}]` : host}:${address.port}/`;
  server.sentBytes = sent;
  server.requests = requests;
  return server;
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  const option = (name, fallback) => {
    const at = args.indexOf(name);
    return at >= 0 && at + 1 < args.length ? args.splice(at, 2)[1] : fallback;
  };
  const host = option("--host", "127.0.0.1");
  const port = Number(option("--port", "8080"));
  if (args.length !== 1 || !Number.isInteger(port) || port < 0 || port > 65535) {
    console.error("usage: node scripts/web-server.mjs FOLDER [--host ADDRESS] [--port N]");
    process.exit(2);
  }
  const server = await serveFolder(args[0], { host, port }).catch((error) => {
    console.error(`web-server: cannot serve on ${host}:${port}: ${error.message}`);
    process.exit(1);
  });
  console.log(`Tapwright is served at ${server.url} (Ctrl+C stops it)`);
}
