// The page on a phone (a touch screen, Playwright's mobile emulation): a
// tap on the picture pauses and resumes through the program, the control
// bar comes with a touch, works with a finger and goes when idle, and the
// start screen can be read and used whole in a short landscape window.
//   node --test tests/web/phone.test.cjs   (environment as site.test.cjs)
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const { serveSite } = require('./site_server.cjs');
const { site, launchBrowser, openPage, quitRun } = require('./page_helpers.cjs');

function phone(width, height) {
    return { viewport: { width, height }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
}

let browser;
test.before(async () => {
    browser = await launchBrowser();
});
test.after(async () => {
    await browser.close();
});

async function waitForNotice(page, text) {
    await page.waitForFunction(text => window.velmora.notices[window.velmora.notices.length - 1] === text, text,
                               { timeout: 5000 })
        .catch(async () => assert.fail(`no notice "${text}"; the notices: ${JSON.stringify(
            await page.evaluate(() => window.velmora.notices))}`));
}

function barShown(page) {
    return page.evaluate(() => getComputedStyle(document.getElementById('controls')).visibility === 'visible');
}

// The bar fades in: its visibility turns at the fade's first frame, which
// a loaded machine may not have drawn yet when the touch's notice is in.
function barComes(page) {
    return page.waitForFunction(() => getComputedStyle(document.getElementById('controls')).visibility === 'visible',
                                null, { timeout: 2000 }).then(() => true, () => false);
}

function pressed(page, selector) {
    return page.getAttribute(selector, 'aria-pressed');
}

test('on a landscape phone a tap on the picture pauses and resumes, and the control bar\'s buttons work with a finger', async () => {
    const server = await serveSite(site);
    try {
        const { page, consoleLines } = await openPage(browser, server, '', phone(844, 390));
        await page.tap('#start');
        await page.waitForFunction(() => window.velmora.host && window.velmora.host.timelineMs() > 1000, null,
                                   { timeout: 15000 });
        assert.ok(!await barShown(page), 'the bar shows before any touch on the picture');

        const middle = await page.evaluate(() => {
            const rect = document.getElementById('screen').getBoundingClientRect();
            return { x: rect.x + rect.width / 2, y: rect.y + rect.height / 2 };
        });
        await page.touchscreen.tap(middle.x, middle.y);
        await waitForNotice(page, 'paused');
        assert.strictEqual(await page.evaluate(() => window.velmora.state), 'paused');
        assert.ok(await page.isVisible('#pause-sign'));
        assert.ok(await barComes(page), 'a touch did not bring the bar');
        assert.strictEqual(await pressed(page, '#control-pause'), 'true');
        const timeline = await page.evaluate(() => window.velmora.host.timelineMs());
        await page.waitForTimeout(300);
        assert.strictEqual(await page.evaluate(() => window.velmora.host.timelineMs()), timeline,
                           'the timeline moved after the tap paused it');

        // A finger's size, inside the window.
        for (const selector of ['#control-pause', '#control-mute', '#control-picture', '#control-full-screen']) {
            const rect = await page.evaluate(selector => document.querySelector(selector).getBoundingClientRect().toJSON(),
                                             selector);
            assert.ok(rect.width >= 44 && rect.height >= 44, `${selector} is ${rect.width} x ${rect.height}`);
            assert.ok(rect.left >= 0 && rect.top >= 0 && rect.right <= 844 && rect.bottom <= 390,
                      `${selector} is off the window: ${JSON.stringify(rect)}`);
        }

        // The bar's buttons are the program's commands; a tap on them is no tap on the picture.
        for (const [selector, notice, state, muted] of [
            ['#control-mute', 'muted', 'paused', true],
            ['#control-mute', 'sound on', 'paused', false],
            ['#control-pause', 'playing', 'playing', false],
            ['#control-pause', 'paused', 'paused', false],
        ]) {
            const before = await page.evaluate(() => window.velmora.notices.length);
            await page.tap(selector);
            await waitForNotice(page, notice);
            assert.strictEqual(await page.evaluate(() => window.velmora.notices.length), before + 1,
                               `${selector} gave more than its own notice`);
            assert.strictEqual(await page.evaluate(() => window.velmora.state), state);
            assert.strictEqual(await page.evaluate(() => window.velmora.muted), muted);
            assert.strictEqual(await pressed(page, '#control-mute'), String(muted));
            assert.strictEqual(await pressed(page, '#control-pause'), String(state === 'paused'));
            assert.strictEqual(await page.isVisible('#pause-sign'), state === 'paused');
        }

        // Two quick taps are a pause and a resume, not the full-screen switch.
        await page.touchscreen.tap(middle.x, middle.y);
        await waitForNotice(page, 'playing');
        await page.touchscreen.tap(middle.x, middle.y);
        await waitForNotice(page, 'paused');
        await page.touchscreen.tap(middle.x, middle.y);
        await waitForNotice(page, 'playing');
        assert.strictEqual(await page.evaluate(() => document.fullscreenElement), null);
        assert.ok(!await page.isVisible('#pause-sign'));

        await page.tap('#control-full-screen');
        await page.waitForFunction(() => document.fullscreenElement !== null, null, { timeout: 5000 });
        await page.tap('#control-full-screen');
        await page.waitForFunction(() => document.fullscreenElement === null, null, { timeout: 5000 });
        assert.strictEqual(await page.evaluate(() => window.velmora.state), 'playing');

        // Idle, the bar goes and the picture is whole again.
        await page.waitForFunction(() => getComputedStyle(document.getElementById('controls')).visibility === 'hidden',
                                   null, { timeout: 5000 });
        assert.deepStrictEqual(consoleLines.filter(line => /warning|error/i.test(line)), []);
        await page.close();
    } finally {
        await server.close();
    }
});

// Every element of the start screen, scrolled to if need be, lies inside
// the window: none is cut off above or beside where scrolling reaches.
test('the start screen can be read and used whole on a phone, landscape or upright', async () => {
    const server = await serveSite(site);
    try {
        for (const [width, height] of [[844, 390], [667, 375], [390, 844]]) {
            const { page, consoleLines } = await openPage(browser, server, '', phone(width, height));
            await page.waitForFunction(() => !document.getElementById('start').disabled);
            const outside = await page.evaluate(() => {
                const found = [];
                const screen = document.getElementById('start-screen');
                for (const element of screen.querySelectorAll('h1, p, button, dt, dd')) {
                    if (element.getClientRects().length === 0)
                        continue;
                    element.scrollIntoView({ block: 'nearest', inline: 'nearest' });
                    const rect = element.getBoundingClientRect();
                    if (rect.top < -0.5 || rect.left < -0.5 || rect.bottom > innerHeight + 0.5 ||
                        rect.right > innerWidth + 0.5)
                        found.push(`${element.tagName} "${element.textContent.slice(0, 30)}" at ` +
                                   `${rect.left.toFixed(0)},${rect.top.toFixed(0)} to ` +
                                   `${rect.right.toFixed(0)},${rect.bottom.toFixed(0)}`);
                }
                return found;
            });
            assert.deepStrictEqual(outside, [], `${width} x ${height}: out of reach`);
            // The title and the start button are there without scrolling.
            await page.evaluate(() => { document.getElementById('start-screen').scrollTop = 0; });
            for (const selector of ['h1', '#start']) {
                const rect = await page.evaluate(selector => document.querySelector(selector).getBoundingClientRect().toJSON(),
                                                 selector);
                assert.ok(rect.top >= 0 && rect.bottom <= height, `${width} x ${height}: ${selector} at ${JSON.stringify(rect)}`);
            }
            await page.tap('#start');
            await page.waitForFunction(() => window.velmora.presentedFrames > 0, null, { timeout: 15000 });
            await quitRun(page, consoleLines);
            await page.close();
        }
    } finally {
        await server.close();
    }
});
