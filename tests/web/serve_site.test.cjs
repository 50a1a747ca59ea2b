// The server of ./run --web (web/serve-site.py) on a small site of its own:
// files are served, folders never listed, every answer isolates the page, a
// request it cannot map to a file answered instead of dropped, and a port
// already taken said in one line before anything else.
//   node --test tests/web/serve_site.test.cjs
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const net = require('node:net');
const os = require('node:os');
const path = require('node:path');
const { spawn, spawnSync } = require('node:child_process');

const script = path.resolve(__dirname, '..', '..', 'web', 'serve-site.py');

function freePort() {
    return new Promise((resolve) => {
        const probe = net.createServer().listen(0, '127.0.0.1', () => {
            const { port } = probe.address();
            probe.close(() => resolve(port));
        });
    });
}

function smallSite() {
    const site = fs.mkdtempSync(path.join(os.tmpdir(), 'velmora-serve-'));
    fs.writeFileSync(path.join(site, 'index.html'), '<p>demo</p>');
    fs.mkdirSync(path.join(site, 'data'));
    fs.writeFileSync(path.join(site, 'data', 'murmelin.xm'), 'module');
    return site;
}

// Starts the server and waits for its line on stdout.
async function startServer(site, port) {
    const server = spawn('python3', [script, '--port', String(port), site], { stdio: ['ignore', 'pipe', 'pipe'] });
    let out = '', err = '';
    server.stderr.on('data', (chunk) => { err += chunk; });
    await new Promise((resolve, reject) => {
        server.stdout.on('data', (chunk) => {
            out += chunk;
            if (out.includes('\n'))
                resolve();
        });
        server.on('exit', () => reject(new Error('server ended: ' + err)));
    });
    return { server, out: () => out, err: () => err };
}

// The raw answer to a request line, as a browser or a probe would send it.
function request(port, target, headers = '') {
    return new Promise((resolve, reject) => {
        const socket = net.connect(port, '127.0.0.1', () => {
            socket.write(`GET ${target} HTTP/1.0\r\nHost: 127.0.0.1\r\n${headers}\r\n`);
        });
        const chunks = [];
        socket.on('data', (chunk) => { chunks.push(chunk); });
        socket.on('end', () => resolve(Buffer.concat(chunks).toString('latin1')));
        socket.on('error', reject);
    });
}

test('files are served, folders never listed, odd paths answered', async () => {
    const site = smallSite();
    const port = await freePort();
    const running = await startServer(site, port);
    try {
        assert.strictEqual(running.out(), `Serving the demo on http://127.0.0.1:${port}/ (Ctrl-C stops)\n`);
        const index = await request(port, '/');
        assert.match(index, /^HTTP\/1\.0 200 /);
        assert.match(index, /<p>demo<\/p>/);
        assert.match(await request(port, '/data/murmelin.xm'), /^HTTP\/1\.0 200 [^]*module$/);
        for (const target of ['/data/', '/data']) {
            const listing = await request(port, target);
            assert.doesNotMatch(listing, /murmelin/, target);
            assert.match(listing, /^HTTP\/1\.0 (404|301) /, target);
        }
        for (const target of ['/%00', '/data/%00.xm', '/index.html%00']) {
            const answer = await request(port, target);
            assert.match(answer, /^HTTP\/1\.0 4\d\d /, target);
        }
        // Every answer, a compressed one, a redirect and an error too, makes the
        // page cross-origin isolated: the threaded build's condition.
        for (const [target, headers] of [['/', ''], ['/data/murmelin.xm', 'Accept-Encoding: gzip\r\n'],
                                         ['/data', ''], ['/missing.js', ''], ['/%00', '']]) {
            const answer = await request(port, target, headers);
            const head = answer.slice(0, answer.indexOf('\r\n\r\n'));
            assert.match(head, /\r\nCross-Origin-Opener-Policy: same-origin(\r\n|$)/, target);
            assert.match(head, /\r\nCross-Origin-Embedder-Policy: require-corp(\r\n|$)/, target);
        }
        // Still serving after all that, with nothing on stderr but the requests' log.
        assert.match(await request(port, '/index.html'), /^HTTP\/1\.0 200 /);
        assert.doesNotMatch(running.err(), /Traceback/);
    } finally {
        running.server.kill('SIGINT');
        fs.rmSync(site, { recursive: true, force: true });
    }
});

test('a browser that takes gzip gets every file but pictures compressed, the same bytes inside', async () => {
    const site = smallSite();
    const source = 'const x = 1;\n'.repeat(2000);
    fs.writeFileSync(path.join(site, 'player.js'), source);
    fs.writeFileSync(path.join(site, 'favicon.png'), 'png bytes');
    const port = await freePort();
    // --port=N, as the program's own options are written.
    const server = spawn('python3', [script, `--port=${port}`, site], { stdio: ['ignore', 'pipe', 'pipe'] });
    await new Promise((resolve) => server.stdout.once('data', resolve));
    try {
        const gzipped = await request(port, '/player.js', 'Accept-Encoding: gzip, deflate\r\n');
        assert.match(gzipped, /^HTTP\/1\.0 200 /);
        assert.match(gzipped, /\r\nContent-Encoding: gzip\r\n/);
        const body = Buffer.from(gzipped.slice(gzipped.indexOf('\r\n\r\n') + 4), 'latin1');
        assert.ok(body.length < source.length / 10, `${body.length} bytes`);
        assert.strictEqual(require('node:zlib').gunzipSync(body).toString(), source);
        // The page itself, by its folder's name.
        assert.match(await request(port, '/', 'Accept-Encoding: gzip\r\n'), /Content-Encoding: gzip/);
        // Without the header, or for a picture, the file as it is.
        assert.match(await request(port, '/player.js'), /^HTTP\/1\.0 200 [^]*const x = 1;\n$/);
        assert.doesNotMatch(await request(port, '/favicon.png', 'Accept-Encoding: gzip\r\n'), /Content-Encoding/);
    } finally {
        server.kill('SIGINT');
        fs.rmSync(site, { recursive: true, force: true });
    }
});

test('a port already taken is one line and status 1, before any other', async () => {
    const site = smallSite();
    const holder = net.createServer();
    const port = await new Promise((resolve) => holder.listen(0, '127.0.0.1', () => resolve(holder.address().port)));
    try {
        const run = spawnSync('python3', [script, '--port', String(port), site], { encoding: 'utf8' });
        assert.strictEqual(run.status, 1);
        assert.strictEqual(run.stdout, '');
        assert.strictEqual(run.stderr, `./run --web: port ${port} is taken; give another with --port N\n`);
    } finally {
        holder.close();
        fs.rmSync(site, { recursive: true, force: true });
    }
});
