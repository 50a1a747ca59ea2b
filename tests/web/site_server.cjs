// A static file server on 127.0.0.1 for the browser tests: the site folder,
// with some URL prefixes served from other folders instead (a damaged data
// set, native frames to compare with). A file that is not there is a 404.
// With { isolated: true } every answer carries the headers that make the
// page cross-origin isolated (the page then plays the threaded build).
'use strict';

const http = require('node:http');
const fs = require('node:fs');
const path = require('node:path');

const TYPES = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.css': 'text/css; charset=utf-8',
    '.wasm': 'application/wasm',
    '.png': 'image/png',
};

const ISOLATION_HEADERS = {
    'Cross-Origin-Opener-Policy': 'same-origin',
    'Cross-Origin-Embedder-Policy': 'require-corp',
};

// Resolves to { url, close() }; url ends with a slash.
function serveSite(root, overrides = {}, { isolated = false } = {}) {
    const server = http.createServer((request, response) => {
        if (isolated)
            for (const [name, value] of Object.entries(ISOLATION_HEADERS))
                response.setHeader(name, value);
        const urlPath = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
        let base = root, rest = urlPath;
        for (const [prefix, dir] of Object.entries(overrides)) {
            if (urlPath.startsWith(prefix)) {
                base = dir;
                rest = urlPath.slice(prefix.length);
                break;
            }
        }
        const file = path.resolve(base, '.' + path.posix.normalize('/' + rest));
        if (!file.startsWith(path.resolve(base) + path.sep) || !fs.statSync(file, { throwIfNoEntry: false })?.isFile()) {
            response.writeHead(404).end('not found');
            return;
        }
        response.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream' });
        fs.createReadStream(file).pipe(response);
    });
    return new Promise(resolve => {
        server.listen(0, '127.0.0.1', () => {
            resolve({
                url: `http://127.0.0.1:${server.address().port}/`,
                close: () => new Promise(done => { server.closeAllConnections(); server.close(done); }),
            });
        });
    });
}

module.exports = { serveSite };
