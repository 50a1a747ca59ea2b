// The web build in a real browser: Debian's chromium, headless, driven by
// playwright-core, on a server of our own on 127.0.0.1. Compares the page
// with the native program: checksums, pictures, sound and warnings.
//   VELMORA_SITE=build-web/site VELMORA_BINARY=build/src/velmora \
//   VELMORA_DATA_ROOT=build/data NODE_PATH=<node_modules> node --test tests/web/
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { spawnSync } = require('node:child_process');
const { serveSite } = require('./site_server.cjs');
const helpers = require('./page_helpers.cjs');
const { repo, site, binary, dataRoot, frameTimeMs, native, captureCanvas, framesOnCanvas, waitForFrame, quitRun, sameBytes } = helpers;

const dataDir = path.join(dataRoot, 'My Documents', 'Data');
const golden = path.join(repo, 'tests', 'app', 'golden', 'default_data_run.txt');
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'velmora-web-'));

// The stderr of a native run, whatever its status.
function nativeStderr(args) {
    const result = spawnSync(binary, args, { encoding: 'utf8', stdio: ['ignore', 'ignore', 'pipe'] });
    if (result.error)
        throw result.error;
    return result.stderr;
}

let browser;
test.before(async () => {
    browser = await helpers.launchBrowser();
});
test.after(async () => {
    await browser.close();
    fs.rmSync(scratch, { recursive: true, force: true });
});

function openPage(server, query = '') {
    return helpers.openPage(browser, server, query);
}

test('index.html?checksums gives the golden checksums of every frame', async () => {
    const server = await serveSite(site);
    try {
        const { page, consoleLines } = await openPage(server, '?checksums');
        await page.waitForFunction(() => window.velmora.state === 'stopped', null, { timeout: 120000 });
        const text = await page.textContent('#checksums');
        assert.strictEqual(text, fs.readFileSync(golden, 'utf8'), 'page checksums differ from the golden list');
        assert.deepStrictEqual(consoleLines.filter(line => /warning|error/i.test(line)), []);
        const pageMs = await page.evaluate(() => window.velmora.runMs);
        console.log(`unpaced whole run with checksums in the page: ${pageMs.toFixed(0)} ms`);
        await page.close();
    } finally {
        await server.close();
    }
});

// The speed budget compares like with like: the page's --bench against the
// native one, taken in turns, the best of five each (the least disturbed
// run; this machine has two cores and other work). The page's first run
// after loading partly runs the browser's baseline code, which it replaces
// with optimised code as the run goes on; a third run in the same page
// shows the optimised speed. The renderer's work counts are part of the
// report and must agree exactly.
test('index.html?bench reports the native --bench measurement, with the same work per scene', async () => {
    const server = await serveSite(site);
    const work = report => report.scenes.map(scene =>
        [scene.scene, scene.frames, scene.coarseTraces, scene.midpointTraces, scene.blocksWhole, scene.blocksSplit]);
    try {
        const coldRuns = [], warmRuns = [], nativeRuns = [];
        for (let turn = 0; turn < 5; turn++) {
            nativeRuns.push(JSON.parse(native(['--bench', '--json', '--root', dataRoot])));
            const { page, consoleLines } = await openPage(server, '?bench');
            await page.waitForFunction(() => window.velmora.state === 'stopped', null, { timeout: 120000 });
            coldRuns.push(await page.evaluate(() => window.velmora.bench));
            if (turn === 0) {
                for (let again = 0; again < 2; again++)
                    warmRuns.push(await page.evaluate(async () => {
                        await runBench();
                        return window.velmora.bench;
                    }));
            }
            assert.deepStrictEqual(consoleLines.filter(line => /warning|error/i.test(line)), []);
            await page.close();
        }
        for (const report of coldRuns.concat(warmRuns)) {
            assert.deepStrictEqual(work(report), work(nativeRuns[0]));
            assert.strictEqual(report.intro.frames, nativeRuns[0].intro.frames);
        }
        const best = runs => Math.min(...runs.map(report => report.totalMs));
        const nativeMs = best(nativeRuns), coldMs = best(coldRuns), warmMs = warmRuns[1].totalMs;
        const ratio = ms => `${(ms / nativeMs).toFixed(2)} x`;
        console.log(`budget: unpaced whole run (--bench), native ${nativeMs.toFixed(0)} ms; in the page ` +
                    `${coldMs.toFixed(0)} ms first after loading (${ratio(coldMs)}), ` +
                    `${warmMs.toFixed(0)} ms the third in one page (${ratio(warmMs)}); budget 2 x`);
    } finally {
        await server.close();
    }
});

test('paced play shows the timeline\'s frame, Space pauses, seek keys land, S saves the --frames PNG, M mutes without pausing, and the music matches the native soundtrack', async () => {
    const frames = path.join(scratch, 'frames');
    native(['--headless', '--frames', frames, '--exit-after', '60', '--root', dataRoot]);
    // The frames the seek keys lead to: scene 5's first and the next scene's.
    native(['--headless', '--frames', frames, '--scene', '5', '--to', '279', '--root', dataRoot]);
    native(['--headless', '--frames', frames, '--scene', '6', '--to', '314', '--root', dataRoot]);
    const soundtrack = path.join(scratch, 'soundtrack.wav');
    native(['--audio', soundtrack, '--root', dataRoot]);
    const server = await serveSite(site, { '/frames/': frames });
    try {
        const { page, consoleLines } = await openPage(server);
        // The start screen lists the program's controls, M among them.
        const help = await page.evaluate(() => [...document.querySelectorAll('#keys dt')].map(term => term.textContent));
        assert.deepStrictEqual(help, await page.evaluate(() => velmoraConstants.controls.map(control => control.label)));
        assert.ok(help.includes('M'), help);
        await page.click('#start');
        await page.waitForFunction(() => window.velmora.firstFrameMs !== null, null, { timeout: 10000 });
        const startMs = await page.evaluate(() => window.velmora.firstFrameMs - window.velmora.startClickMs);
        console.log(`budget: start click to the first intro frame ${startMs.toFixed(0)} ms (budget 1000 ms)`);

        // The audio graph runs and the worklet mixes.
        assert.strictEqual(await page.evaluate(() => window.velmora.audio && window.velmora.audio.state), 'running');

        // Past the intro's black start (frames 0 to 29), where every frame differs.
        await page.waitForFunction(() => window.velmora.host.timelineMs() > 4500, null, { timeout: 15000 });
        await page.keyboard.press('Space');
        await page.waitForFunction(() => window.velmora.state === 'paused');
        const pausedAt = await page.evaluate(() => window.velmora.host.timelineMs());
        const first = await captureCanvas(page);
        await page.waitForTimeout(1000);
        const second = await captureCanvas(page);
        assert.ok(sameBytes(first, second), 'the picture moved while paused');
        assert.ok(Math.abs(await page.evaluate(() => window.velmora.host.timelineMs()) - pausedAt) < 1,
                  'the timeline moved while paused');

        // The frame on the canvas is the one the timeline says for the moment
        // of the pause (or its neighbour, at a frame's boundary).
        const shown = await framesOnCanvas(page, [...Array(60).keys()]);
        const expected = [...Array(60).keys()].filter(frame => frameTimeMs(frame) <= pausedAt).pop();
        assert.ok(shown.some(frame => Math.abs(frame - expected) <= 1),
                  `paused at ${pausedAt.toFixed(0)} ms: the timeline says frame ${expected}, the canvas shows ${shown}`);

        // Seeking while paused shows the sought frame at once: the frame of a
        // straight run there.
        for (const [key, frame] of [['5', 279], ['ArrowRight', 314], ['ArrowLeft', 279]]) {
            await page.keyboard.press(key);
            assert.ok(await waitForFrame(page, frame), `${key} did not show frame ${frame}`);
        }

        // S saves the picture on screen, as natively: a download byte for
        // byte what --frames writes for that frame.
        const [download] = await Promise.all([page.waitForEvent('download'), page.keyboard.press('s')]);
        assert.strictEqual(download.suggestedFilename(), 'velmora-0279.png');
        assert.ok(fs.readFileSync(await download.path()).equals(fs.readFileSync(path.join(frames, 'frame-0279.png'))),
                  'the screenshot is not the --frames PNG of frame 279');

        await page.keyboard.press('Space');
        await page.waitForFunction(() => window.velmora.state === 'playing');
        await page.waitForTimeout(500);
        assert.ok(!sameBytes(second, await captureCanvas(page)), 'the picture did not go on after the pause');

        // M mutes without pausing: the timeline and the audio clock go on.
        await page.keyboard.press('m');
        const mutedAt = await page.evaluate(() => window.velmora.host.timelineMs());
        await page.waitForTimeout(500);
        assert.strictEqual(await page.evaluate(() => window.velmora.state), 'playing');
        assert.strictEqual(await page.evaluate(() => window.velmora.audio.state), 'running');
        assert.ok(await page.evaluate(() => window.velmora.host.timelineMs()) > mutedAt + 300,
                  'the timeline stopped when muted');
        await page.keyboard.press('m');

        // The first second of the module as the worklet mixed it, against the native soundtrack.
        const correlation = await helpers.correlateFirstSecond(page, soundtrack);
        console.log(`sound: first second correlates ${correlation.toFixed(5)} with the native soundtrack`);
        assert.ok(correlation >= 0.99, `correlation ${correlation}`);

        // Q stops the run and brings the start screen back.
        await quitRun(page, consoleLines);
        assert.ok(await page.isVisible('#start'));
        await page.close();
    } finally {
        await server.close();
    }
});

test('a bad or missing data file gives the native warning in the console and the demo plays', async () => {
    // A damaged overlay and no module at all, natively and in the page.
    const badRoot = path.join(scratch, 'bad');
    const badData = path.join(badRoot, 'My Documents', 'Data');
    fs.mkdirSync(badData, { recursive: true });
    for (const name of fs.readdirSync(dataDir))
        if (name !== 'murmelin.xm')
            fs.copyFileSync(path.join(dataDir, name), path.join(badData, name));
    fs.writeFileSync(path.join(badData, 'a1.tga'), 'not a picture');
    const nativeLines = nativeStderr(['--headless', '--exit-after', '1', '--root', badRoot])
        .split('\n').filter(line => line !== '')
        .map(line => line.split(badRoot).join('/data'));
    assert.ok(nativeLines.length >= 2, 'native run gave no warnings: ' + nativeLines);

    const server = await serveSite(site, { '/data/': badData });
    try {
        const { page, consoleLines } = await openPage(server, '?mute');
        await page.click('#start');
        await page.waitForFunction(() => window.velmora.presentedFrames > 10, null, { timeout: 10000 });
        for (const line of nativeLines)
            assert.ok(consoleLines.includes(line), `"${line}" missing from the console: ${JSON.stringify(consoleLines)}`);
        assert.strictEqual(consoleLines.filter(line => /warning/.test(line)).length, nativeLines.length);
        await page.close();
    } finally {
        await server.close();
    }
});
