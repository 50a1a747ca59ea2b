// The page's two builds: served with the headers that isolate it, the page
// plays the build with wasm threads, without them the single-thread one; the
// threaded one gives the native pictures on more than one thread, and its
// page still mixes the music in the worklet.
//   node --test tests/web/threads.test.cjs   (environment as site.test.cjs)
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { serveSite } = require('./site_server.cjs');
const { repo, site, dataRoot, native, launchBrowser, openPage, quitRun, correlateFirstSecond } = require('./page_helpers.cjs');

const golden = path.join(repo, 'tests', 'app', 'golden', 'default_data_run.txt');
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'velmora-threads-'));

let browser, plain, isolated;
test.before(async () => {
    browser = await launchBrowser();
    plain = await serveSite(site);
    isolated = await serveSite(site, {}, { isolated: true });
});
test.after(async () => {
    await plain.close();
    await isolated.close();
    await browser.close();
    fs.rmSync(scratch, { recursive: true, force: true });
});

// The program files the page fetched, and what it knows of itself.
function pageBuild(page) {
    return page.evaluate(() => ({
        isolated: crossOriginIsolated,
        cores: navigator.hardwareConcurrency,
        build: window.velmora.build,
        threads: window.velmora.threads,
        fetched: performance.getEntriesByType('resource').map(entry => new URL(entry.name).pathname.slice(1))
            .filter(name => /^velmora/.test(name)).sort(),
    }));
}

async function finishedPage(server, query) {
    const { page, consoleLines } = await openPage(browser, server, query);
    await page.waitForFunction(() => ['stopped', 'failed'].includes(window.velmora.state), null, { timeout: 120000 });
    assert.strictEqual(await page.evaluate(() => window.velmora.state), 'stopped', query);
    assert.deepStrictEqual(consoleLines.filter(line => /warning|error/i.test(line)), [], query);
    return page;
}

test('the page plays the threaded build when isolated, the single-thread one otherwise, and says which', async t => {
    const { page: probe } = await openPage(browser, plain);
    const cores = (await pageBuild(probe)).cores;
    await probe.close();
    if (cores < 2)
        return t.skip(`the browser reports ${cores} core: the page plays one thread either way`);
    const threads = Math.min(cores, 8);
    // Isolated, but the site was built without the threaded program.
    const noThreads = fs.mkdtempSync(path.join(scratch, 'none-'));
    const isolatedWithout = await serveSite(site, { '/velmora-threads': noThreads }, { isolated: true });
    t.after(() => isolatedWithout.close());
    // The programs fetched: the page's own (the threaded page fetches the
    // worklet's single-thread one too, as it loads).
    for (const { server, expected, fetches, line } of [
        { server: plain, expected: { isolated: false, build: 'single', threads: 1 },
          fetches: /^velmora\.(js|wasm)$/, line: 'velmora: one thread (the page is not cross-origin isolated)' },
        { server: isolated, expected: { isolated: true, build: 'threads', threads },
          fetches: /^velmora(-threads\.js|-threads\.wasm|\.wasm)$/,
          line: `velmora: wasm threads, ${threads} threads (the page is cross-origin isolated)` },
        { server: isolatedWithout, expected: { isolated: true, build: 'single', threads: 1 },
          fetches: /^velmora(-threads)?\.(js|wasm)$/, line: 'velmora: one thread (the site has no threaded program)' },
    ]) {
        const { page, consoleLines } = await openPage(browser, server);
        await page.waitForFunction(() => window.velmora.state === 'ready' && !document.getElementById('start').disabled);
        const { cores: _, fetched, ...shown } = await pageBuild(page);
        assert.deepStrictEqual(shown, expected);
        assert.ok(fetched.includes(expected.build === 'threads' ? 'velmora-threads.wasm' : 'velmora.wasm'), fetched);
        for (const name of fetched)
            assert.match(name, fetches);
        // The browser's own note of a missing file aside.
        assert.deepStrictEqual(consoleLines.filter(text => !/^Failed to load resource: .* 404 /.test(text)), [line]);
        await page.close();
    }
});

test('the threaded build gives the native pictures, on more than one thread', async () => {
    // The exact picture, the whole run.
    let page = await finishedPage(isolated, '?checksums');
    assert.strictEqual(await page.evaluate(() => window.velmora.build), 'threads');
    assert.strictEqual(await page.textContent('#checksums'), fs.readFileSync(golden, 'utf8'));
    await page.close();

    // The remaster, split between the threads: the intro's overlays into the
    // first scene, and scene 5.
    for (const [from, to] of [[130, 150], [300, 330]]) {
        const query = `size=640x360&from=${from}&to=${to}`;
        const expected = native(['--headless', '--remaster', '--checksums', '--size', '640x360', '--from', String(from),
                                 '--to', String(to), '--root', dataRoot]);
        page = await finishedPage(isolated, '?checksums&remaster&' + query);
        const text = await page.textContent('#checksums');
        assert.ok(text.split('\n').length > 20, `${query}: ${text}`);
        assert.strictEqual(text, expected, `${query}: the threaded page's checksums differ from native`);
        const runMs = await page.evaluate(() => window.velmora.runMs);
        console.log(`threaded page, remastered checksums ${query}: ${runMs.toFixed(0)} ms`);
        await page.close();
    }

    // The program's own count of the threads its renderer got, and the same
    // work as natively (every thread count traces the same rays); the plain
    // page renders on one.
    const nativeBench = JSON.parse(native(['--bench', '--remaster', '--size', '320x180', '--json', '--root', dataRoot]));
    const work = report => report.scenes.map(scene => [scene.scene, scene.frames, scene.tracesPerFrame]);
    const benches = {};
    for (const [name, server] of [['threads', isolated], ['single', plain]]) {
        page = await finishedPage(server, '?bench&remaster&size=320x180');
        const [bench, threads] = await page.evaluate(() => [window.velmora.bench, window.velmora.threads]);
        assert.strictEqual(bench.threads, threads, name);
        assert.deepStrictEqual(work(bench), work(nativeBench), name);
        benches[name] = bench;
        await page.close();
    }
    assert.ok(benches.threads.threads > 1, `the threaded page rendered on ${benches.threads.threads} thread`);
    assert.strictEqual(benches.single.threads, 1);
    console.log(`remaster bench at 320 x 180, scene median: native ${nativeBench.sceneMedianMs.toFixed(2)} ms ` +
                `(${nativeBench.threads} threads), threaded page ${benches.threads.sceneMedianMs.toFixed(2)} ms ` +
                `(${benches.threads.threads} threads), single-thread page ${benches.single.sceneMedianMs.toFixed(2)} ms`);
});

test('the threaded page plays the remaster at 1280 x 720 with the native music (pictures a second reported)', async () => {
    const soundtrack = path.join(scratch, 'soundtrack.wav');
    native(['--audio', soundtrack, '--root', dataRoot]);
    const { page, consoleLines } = await openPage(browser, isolated, '?remaster', { viewport: { width: 1280, height: 720 } });
    await page.click('#start');
    await page.waitForFunction(() => window.velmora.remasterPictures > 0, null, { timeout: 30000 });

    // The worklet mixes in the single-thread build beside the threaded one.
    const correlation = await correlateFirstSecond(page, soundtrack);
    assert.ok(correlation >= 0.99, `correlation ${correlation}`);

    // Past the intro's overlays, into the traced scenes.
    await page.waitForFunction(() => window.velmora.host.timelineMs() > 16000, null, { timeout: 30000 });
    const count = () => page.evaluate(() => [window.velmora.remasterPictures, performance.now()]);
    const [before, startMs] = await count();
    await page.waitForTimeout(4000);
    const [after, endMs] = await count();
    const size = await page.evaluate(() => [document.getElementById('screen').width, document.getElementById('screen').height]);
    const threads = await page.evaluate(() => window.velmora.threads);
    console.log(`remaster in headless chromium at 1280 x 720, ${threads} threads: ` +
                `${((after - before) * 1000 / (endMs - startMs)).toFixed(1)} pictures a second, ` +
                `rendered at ${size[0]} x ${size[1]}`);
    await quitRun(page, consoleLines);
    await page.close();
});
