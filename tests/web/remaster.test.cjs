// The remaster in the page, on its one thread: the checksums of its
// pictures against the native program's, the query's options refused as
// they should be, and R while playing switching the canvas between the
// exact frame and the remaster rendered for the screen's pixels.
//   node --test tests/web/remaster.test.cjs   (environment as site.test.cjs)
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const { spawnSync } = require('node:child_process');
const { serveSite } = require('./site_server.cjs');
const { repo, site, binary, dataRoot, native, launchBrowser, openPage, quitRun } = require('./page_helpers.cjs');

const golden = path.join(repo, 'tests', 'app', 'golden', 'remaster_640x360_run.txt');

let browser, server;
test.before(async () => {
    browser = await launchBrowser();
    server = await serveSite(site);
});
test.after(async () => {
    await server.close();
    await browser.close();
});

async function checksumsPage(query) {
    const { page, consoleLines } = await openPage(browser, server, query);
    await page.waitForFunction(() => ['stopped', 'failed'].includes(window.velmora.state), null, { timeout: 120000 });
    return { page, consoleLines, state: await page.evaluate(() => window.velmora.state) };
}

test('index.html?checksums&remaster gives the native remaster\'s checksums, line for line', async () => {
    // The intro's overlays composed, scenes traced, a fade, and a chapter's
    // change; at the page's default 60 a second and at the golden list's 24.
    for (const { query, args, inGolden } of [
        { query: 'size=640x360&from=300&to=305', args: ['--size', '640x360', '--from', '300', '--to', '305'] },
        { query: 'size=320x180&from=136&to=141', args: ['--size', '320x180', '--from', '136', '--to', '141'] },
        // From the start, so its pictures are on the golden run's grid.
        { query: 'size=640x360&fps=24&to=145', args: ['--size', '640x360', '--fps', '24', '--to', '145'], inGolden: true },
    ]) {
        const expected = native(['--headless', '--remaster', '--checksums', '--root', dataRoot].concat(args));
        const { page, consoleLines, state } = await checksumsPage('?checksums&remaster&' + query);
        assert.strictEqual(state, 'stopped', query);
        const text = await page.textContent('#checksums');
        const lines = text.split('\n').filter(line => line !== '');
        assert.ok(lines.length > 10, `${query}: only ${lines.length} lines`);
        assert.strictEqual(text, expected, `${query}: the page's checksums differ from native`);
        if (inGolden)
            assert.deepStrictEqual(lines, fs.readFileSync(golden, 'utf8').split('\n').slice(0, lines.length));
        assert.deepStrictEqual(consoleLines.filter(line => /warning|error/i.test(line)), []);
        const runMs = await page.evaluate(() => window.velmora.runMs);
        console.log(`remastered checksums ${query}: ${lines.length} pictures in ${runMs.toFixed(0)} ms in the page`);
        await page.close();
    }
});

test('a malformed or refused query value shows the reason instead of checksums', async () => {
    const nativeRefusal = args => {
        const result = spawnSync(binary, ['--headless', '--remaster', '--checksums'].concat(args, ['--root', dataRoot]),
                                 { encoding: 'utf8' });
        assert.notStrictEqual(result.status, 0, `native accepted ${args}`);
        return result.stderr.trim();
    };
    for (const { query, reason } of [
        { query: 'size=640by360', reason: 'size=640by360: expected WIDTHxHEIGHT such as 640x360' },
        { query: 'size=640x360&fps=', reason: 'fps=: expected a whole number of pictures a second' },
        { query: 'from=-3', reason: 'from=-3: expected a frame number' },
        // Well formed, but out of the program's ranges: its own words.
        { query: 'size=100x100', reason: nativeRefusal(['--size', '100x100']) },
        { query: 'size=640x360&fps=1000', reason: nativeRefusal(['--size', '640x360', '--fps', '1000']) },
        { query: 'size=640x360&from=305&to=300', reason: nativeRefusal(['--size', '640x360', '--from', '305', '--to', '300']) },
    ]) {
        assert.ok(reason.length > 0, query);
        const { page, state } = await checksumsPage('?checksums&remaster&' + query);
        assert.strictEqual(state, 'failed', query);
        assert.ok(await page.isVisible('#status'), `${query}: the reason is not shown`);
        assert.strictEqual((await page.textContent('#status')).trim(), reason.split(binary).join('velmora'), query);
        assert.ok(!await page.isVisible('#checksums'), `${query}: checksums shown`);
        assert.ok(!await page.isVisible('#start'), `${query}: a start button for a refused run`);
        await page.close();
    }
});

// The canvas: its size, its size on the screen in device pixels, whether
// it holds the remaster, and its pixels all of one colour (nothing drawn).
function canvasState(page) {
    return page.evaluate(() => {
        const canvas = document.getElementById('screen');
        const rect = canvas.getBoundingClientRect();
        const ratio = window.devicePixelRatio;
        const pixels = new Uint32Array(canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data.buffer);
        return {
            width: canvas.width, height: canvas.height,
            deviceWidth: Math.round(rect.width * ratio), deviceHeight: Math.round(rect.height * ratio),
            remastered: window.velmora.remastered, flat: pixels.every(pixel => pixel === pixels[0]),
        };
    });
}

// The last notice but those of the render size, which a remaster that falls
// behind the screen gives at any moment ("rendering at 75 %").
async function waitForNotice(page, text) {
    await page.waitForFunction(text => window.velmora.notices.filter(line => !line.startsWith('rendering at')).pop() === text,
                               text, { timeout: 10000 });
}

test('R while playing switches the canvas to the remaster at the screen\'s device pixels and back, the music keeping time', async () => {
    // Half the device pixels in CSS pixels: the remaster is rendered for the device's.
    const { page, consoleLines } = await openPage(browser, server, '', { viewport: { width: 480, height: 300 },
                                                                        deviceScaleFactor: 2 });
    await page.click('#start');
    await page.waitForFunction(() => window.velmora.host && window.velmora.host.timelineMs() > 16000, null,
                               { timeout: 30000 });
    assert.deepStrictEqual(await canvasState(page), { width: 320, height: 176, deviceWidth: 960, deviceHeight: 528,
                                                      remastered: false, flat: false });

    await page.keyboard.press('r');
    await waitForNotice(page, 'remaster');
    assert.strictEqual(await page.evaluate(() => window.velmora.audio.state), 'running');
    // The timeline, which is the audio clock, against the page's own clock.
    const clocks = () => page.evaluate(() => [window.velmora.host.timelineMs(), performance.now(),
                                              window.velmora.remasterPictures]);
    const [timelineBefore, wallBefore, picturesBefore] = await clocks();
    await page.waitForTimeout(3000);
    const [timelineAfter, wallAfter, picturesAfter] = await clocks();
    const drift = (timelineAfter - timelineBefore) - (wallAfter - wallBefore);
    assert.ok(Math.abs(drift) < 150, `the timeline went ${timelineAfter - timelineBefore} ms in ${wallAfter - wallBefore} ms`);
    assert.ok(picturesAfter - picturesBefore >= 6, `only ${picturesAfter - picturesBefore} remastered pictures in 3 s`);
    const playing = await canvasState(page);
    assert.ok(playing.remastered && !playing.flat, JSON.stringify(playing));
    // Rendered for the screen, or a share of it (the remaster's smallest
    // size at least) when the page fell behind.
    assert.ok(playing.width >= 320 && playing.height >= 180 && playing.width <= 960 && playing.height <= 600,
              JSON.stringify(playing));

    // Paused, the moment on screen is rendered again at its best: the
    // screen's device pixels, one for one.
    await page.keyboard.press('Space');
    await waitForNotice(page, 'paused');
    await page.waitForFunction(() => document.getElementById('screen').width === 960, null, { timeout: 10000 });
    assert.deepStrictEqual(await canvasState(page), { width: 960, height: 600, deviceWidth: 960, deviceHeight: 600,
                                                      remastered: true, flat: false });

    await page.keyboard.press('r');
    await waitForNotice(page, 'exact picture');
    assert.deepStrictEqual(await canvasState(page), { width: 320, height: 176, deviceWidth: 960, deviceHeight: 528,
                                                      remastered: false, flat: false });
    await page.keyboard.press('Space');
    await waitForNotice(page, 'playing');
    assert.strictEqual(await page.evaluate(() => window.velmora.state), 'playing');
    await quitRun(page, consoleLines);
    assert.strictEqual(await page.evaluate(() => window.velmora.remastered), false);
    await page.close();
});

test('the bar\'s picture button switches as R does; index.html?remaster plays the remaster from the start (pictures a second reported)', async () => {
    const { page, consoleLines } = await openPage(browser, server, '?mute&remaster',
                                                  { viewport: { width: 1280, height: 720 } });
    await page.click('#start');
    await page.waitForFunction(() => window.velmora.remasterPictures > 0, null, { timeout: 30000 });
    assert.strictEqual(await page.getAttribute('#control-picture', 'aria-pressed'), 'true');

    // Past the intro's overlays, into the traced scenes.
    await page.waitForFunction(() => window.velmora.host.timelineMs() > 16000, null, { timeout: 30000 });
    const count = () => page.evaluate(() => [window.velmora.remasterPictures, performance.now()]);
    const [before, startMs] = await count();
    await page.waitForTimeout(4000);
    const [after, endMs] = await count();
    const size = await canvasState(page);
    console.log(`remaster in headless chromium at 1280 x 720, one thread: ` +
                `${((after - before) * 1000 / (endMs - startMs)).toFixed(1)} pictures a second, ` +
                `rendered at ${size.width} x ${size.height}`);

    // The bar comes with the pointer's moves.
    const clickBar = async () => {
        await page.mouse.move(600, 400);
        await page.mouse.move(640, 420);
        await page.click('#control-picture');
    };
    await clickBar();
    await waitForNotice(page, 'exact picture');
    assert.strictEqual(await page.getAttribute('#control-picture', 'aria-pressed'), 'false');
    assert.strictEqual((await canvasState(page)).width, 320);
    await clickBar();
    await waitForNotice(page, 'remaster');
    assert.strictEqual(await page.getAttribute('#control-picture', 'aria-pressed'), 'true');
    await quitRun(page, consoleLines);
    await page.close();
});
