// The page's overlays at a desktop size: the program's notices for what a
// key did, the pause sign, the control bar on pointer activity, and the
// volume keys down to the worklet's mix. The overlays are the page's,
// never the canvas's: the canvas and the screen around them keep the
// program's picture.
//   node --test tests/web/overlays.test.cjs   (environment as site.test.cjs)
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { serveSite } = require('./site_server.cjs');
const { site, dataRoot, native, launchBrowser, openPage, framesOnCanvas, waitForFrame, quitRun } = require('./page_helpers.cjs');

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'velmora-overlays-'));
let browser;
test.before(async () => {
    browser = await launchBrowser();
});
test.after(async () => {
    await browser.close();
    fs.rmSync(scratch, { recursive: true, force: true });
});

function lastNotice(page) {
    return page.evaluate(() => window.velmora.notices[window.velmora.notices.length - 1]);
}

async function waitForNotice(page, text) {
    await page.waitForFunction(text => window.velmora.notices[window.velmora.notices.length - 1] === text, text,
                               { timeout: 5000 })
        .catch(async () => assert.fail(`no notice "${text}"; the notices: ${JSON.stringify(
            await page.evaluate(() => window.velmora.notices))}`));
}

function opacity(page, selector) {
    return page.evaluate(selector => Number(getComputedStyle(document.querySelector(selector)).opacity), selector);
}

function box(page, selector) {
    return page.evaluate(selector => {
        const rect = document.querySelector(selector).getBoundingClientRect();
        return { x: rect.x, y: rect.y, width: rect.width, height: rect.height };
    }, selector);
}

function overlaps(a, b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The screen where the canvas is, against native frame `frame` enlarged as
// the page shows it: the pixels that differ, outside the rectangles `skip`.
async function screenAgainstFrame(page, frame, skip) {
    const canvas = await box(page, '#screen');
    const shot = await page.screenshot({ clip: canvas });
    return page.evaluate(async ({ shot, frame, canvas, skip }) => {
        const decode = async src => {
            const image = new Image();
            image.src = src;
            await image.decode();
            return image;
        };
        const screen = await decode('data:image/png;base64,' + shot);
        const native = await decode(`/frames/frame-${String(frame).padStart(4, '0')}.png`);
        const width = screen.naturalWidth, height = screen.naturalHeight;
        const factor = width / 320;
        const take = (image, draw) => {
            const context = new OffscreenCanvas(width, height).getContext('2d');
            context.imageSmoothingEnabled = false;
            draw(context, image);
            return context.getImageData(0, 0, width, height).data;
        };
        const shown = take(screen, (context, image) => context.drawImage(image, 0, 0));
        const wanted = take(native, (context, image) =>
            context.drawImage(image, 0, 30, 320, 176, 0, 0, 320 * factor, 176 * factor));
        let differ = 0, compared = 0;
        for (let y = 0; y < height; y++) {
            for (let x = 0; x < width; x++) {
                // Page coordinates, each overlay with a margin for its blurred shadow.
                const px = canvas.x + x * canvas.width / width, py = canvas.y + y * canvas.height / height;
                if (skip.some(r => px >= r.x - 8 && px < r.x + r.width + 8 && py >= r.y - 8 && py < r.y + r.height + 8))
                    continue;
                compared++;
                const i = 4 * (y * width + x);
                if (shown[i] !== wanted[i] || shown[i + 1] !== wanted[i + 1] || shown[i + 2] !== wanted[i + 2])
                    differ++;
            }
        }
        return { differ, compared, total: width * height };
    }, { shot: shot.toString('base64'), frame, canvas, skip });
}

test('at a desktop size each key\'s notice shows over the picture\'s corner and fades, the pause sign follows the pause, and the canvas stays the program\'s picture', async () => {
    const frames = path.join(scratch, 'frames');
    native(['--headless', '--frames', frames, '--scene', '5', '--to', '280', '--root', dataRoot]);
    native(['--headless', '--frames', frames, '--scene', '6', '--to', '314', '--root', dataRoot]);
    const server = await serveSite(site, { '/frames/': frames });
    try {
        const { page, consoleLines } = await openPage(browser, server, '?mute');
        await page.click('#start');
        await page.waitForFunction(() => window.velmora.host && window.velmora.host.timelineMs() > 1000, null,
                                   { timeout: 15000 });
        // Nothing said yet, nothing over the picture: the pointer has not moved since the click.
        assert.deepStrictEqual(await page.evaluate(() => window.velmora.notices), []);
        assert.ok(!await page.isVisible('#pause-sign'));
        assert.ok(!await page.isVisible('#controls'), 'the control bar shows without pointer activity');

        await page.keyboard.press('Space');
        await waitForNotice(page, 'paused');
        assert.strictEqual(await page.evaluate(() => window.velmora.state), 'paused');
        assert.ok(await page.isVisible('#pause-sign'), 'no pause sign while paused');
        assert.ok(await opacity(page, '#notice') > 0.9, 'the notice is not up at once');

        // Seeks and steps while paused: the notice says where they led, the
        // sign stays up and the canvas shows the straight run's frame.
        for (const [key, frame, notice] of [
            ['5', 279, 'scene 5 0:45.6'],
            ['ArrowRight', 314, 'scene 6 0:53.3'],
            ['ArrowLeft', 279, 'scene 5 0:45.6'],
            ['.', 280, 'frame 280  scene 5 0:45.8'],
        ]) {
            await page.keyboard.press(key);
            await waitForNotice(page, notice);
            assert.ok(await waitForFrame(page, frame), `${key} did not show frame ${frame}`);
            assert.ok(await page.isVisible('#pause-sign'), `the pause sign went with ${key}`);
        }
        await page.keyboard.press('m');
        await waitForNotice(page, 'muted');
        assert.strictEqual(await page.evaluate(() => window.velmora.muted), true);
        const [download] = await Promise.all([page.waitForEvent('download'), page.keyboard.press('s')]);
        assert.strictEqual(download.suggestedFilename(), 'velmora-0280.png');
        await waitForNotice(page, 'saved velmora-0280.png');

        // With the notice, the sign and the bar all up, the canvas is the
        // program's frame, and so is the screen everywhere but under them,
        // which is off the picture's middle.
        await page.mouse.move(300, 300);
        await page.mouse.move(310, 320);
        await page.waitForFunction(() => getComputedStyle(document.getElementById('controls')).opacity === '1');
        assert.deepStrictEqual(await framesOnCanvas(page, [280]), [280]);
        const canvas = await box(page, '#screen');
        const middle = { x: canvas.x + canvas.width / 4, y: canvas.y + canvas.height / 4,
                         width: canvas.width / 2, height: canvas.height / 2 };
        const overlays = [];
        for (const selector of ['#notice', '#pause-sign', '#controls']) {
            const rect = await box(page, selector);
            assert.ok(rect.width > 0 && rect.height > 0, `${selector} is not shown`);
            assert.ok(!overlaps(rect, middle), `${selector} covers the picture's middle: ${JSON.stringify(rect)}`);
            assert.ok(rect.x >= 0 && rect.y >= 0 && rect.x + rect.width <= 960 && rect.y + rect.height <= 600,
                      `${selector} is off the window: ${JSON.stringify(rect)}`);
            overlays.push(rect);
        }
        assert.ok(overlays[0].y < middle.y && overlays[1].y < middle.y, 'the notice and sign are not at the top');
        const screen = await screenAgainstFrame(page, 280, overlays);
        assert.ok(screen.compared > screen.total * 0.8, `too little compared: ${JSON.stringify(screen)}`);
        assert.strictEqual(screen.differ, 0, `the screen differs from frame 280: ${JSON.stringify(screen)}`);

        // Gone within two seconds of its last word; the bar a few idle seconds after the last move.
        await page.waitForTimeout(2100);
        assert.strictEqual(await opacity(page, '#notice'), 0, 'the notice did not fade within two seconds');
        await page.waitForFunction(() => getComputedStyle(document.getElementById('controls')).visibility === 'hidden',
                                   null, { timeout: 4000 });

        await page.keyboard.press('m');
        await waitForNotice(page, 'sound on');
        await page.keyboard.press('Space');
        await waitForNotice(page, 'playing');
        assert.strictEqual(await page.evaluate(() => window.velmora.state), 'playing');
        assert.ok(!await page.isVisible('#pause-sign'), 'the pause sign stays up after resuming');

        // A run that ends paused takes its sign and notice with it.
        await page.keyboard.press('Space');
        await waitForNotice(page, 'paused');
        await quitRun(page, consoleLines);
        assert.ok(!await page.isVisible('#pause-sign'), 'the pause sign outlived the run');
        assert.strictEqual(await opacity(page, '#notice'), 0, 'the notice outlived the run');
        await page.close();
    } finally {
        await server.close();
    }
});

// The largest sample the worklet sends out over `ms`, read by an analyser
// beside the page's own output.
function peakOver(page, ms) {
    return page.evaluate(async ms => {
        const analyser = window.testAnalyser;
        const samples = new Float32Array(analyser.fftSize);
        let peak = 0;
        for (const end = performance.now() + ms; performance.now() < end;) {
            analyser.getFloatTimeDomainData(samples);
            for (const sample of samples)
                peak = Math.max(peak, Math.abs(sample));
            await new Promise(resolve => setTimeout(resolve, 20));
        }
        return peak;
    }, ms);
}

test('the volume keys and M reach the worklet\'s mix: 0 % and muted are silent, and the music comes back', async () => {
    const server = await serveSite(site);
    try {
        const { page, consoleLines } = await openPage(browser, server);
        await page.click('#start');
        await page.waitForFunction(() => window.velmora.host && window.velmora.host.timelineMs() > 2000, null,
                                   { timeout: 15000 });
        await page.evaluate(() => {
            window.testAnalyser = window.velmora.audio.createAnalyser();
            window.velmora.host.node.connect(window.testAnalyser);
        });
        assert.strictEqual(await page.evaluate(() => window.velmora.volume), 100);
        assert.ok(await peakOver(page, 1000) > 0.01, 'no music at full volume');

        for (let percent = 90; percent >= 0; percent -= 10) {
            await page.keyboard.press(percent % 20 === 0 ? '/' : 'ArrowDown');
            await waitForNotice(page, `volume ${percent} %`);
        }
        // At the bottom a further step stays there.
        await page.keyboard.press('ArrowDown');
        await page.waitForFunction(() => window.velmora.notices.filter(text => text === 'volume 0 %').length === 2);
        assert.strictEqual(await page.evaluate(() => window.velmora.volume), 0);
        await page.waitForTimeout(200);
        assert.strictEqual(await peakOver(page, 800), 0, 'music heard at volume 0 %');

        for (let percent = 10; percent <= 100; percent += 10) {
            await page.keyboard.press(percent % 20 === 0 ? '*' : 'ArrowUp');
            await waitForNotice(page, `volume ${percent} %`);
        }
        await page.waitForTimeout(200);
        assert.ok(await peakOver(page, 1000) > 0.01, 'no music after turning it up again');

        await page.keyboard.press('m');
        await waitForNotice(page, 'muted');
        await page.waitForTimeout(200);
        assert.strictEqual(await peakOver(page, 800), 0, 'music heard while muted');
        assert.strictEqual(await page.evaluate(() => window.velmora.state), 'playing');
        await page.keyboard.press('m');
        await waitForNotice(page, 'sound on');
        await page.waitForTimeout(200);
        assert.ok(await peakOver(page, 1000) > 0.01, 'no music after unmuting');

        await quitRun(page, consoleLines);
        await page.close();
    } finally {
        await server.close();
    }
});
