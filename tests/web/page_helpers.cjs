// What the browser tests share: where the builds are, the native program,
// Debian's chromium, and reading the page's canvas.
'use strict';

const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const { chromium } = require('playwright-core');

const repo = path.resolve(__dirname, '..', '..');
const site = path.resolve(process.env.VELMORA_SITE || path.join(repo, 'build-web', 'site'));
const binary = path.resolve(process.env.VELMORA_BINARY || path.join(repo, 'build', 'src', 'velmora'));
const dataRoot = path.resolve(process.env.VELMORA_DATA_ROOT || path.join(repo, 'build', 'data'));

// The timeline (src/app/timeline.h): frame n shows at this many ms after the music starts.
const INTRO_FRAMES = 139;
function frameTimeMs(frame) {
    return frame <= INTRO_FRAMES ? 109 * frame : 109 * INTRO_FRAMES + 218 * (frame - INTRO_FRAMES);
}

function native(args, options = {}) {
    return execFileSync(binary, args, Object.assign({ encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] }, options));
}

function launchBrowser() {
    return chromium.launch({
        executablePath: process.env.VELMORA_CHROMIUM || '/usr/bin/chromium',
        headless: true,
        args: ['--autoplay-policy=no-user-gesture-required', '--no-sandbox'],
    });
}

// A page of its own, at a desktop size unless `options` (Playwright's
// context options: viewport, hasTouch, isMobile...) say otherwise, once
// the page has loaded the program.
async function openPage(browser, server, query = '', options = {}) {
    const page = await browser.newPage(Object.assign({ viewport: { width: 960, height: 600 } }, options));
    const consoleLines = [];
    page.on('console', message => consoleLines.push(message.text()));
    page.on('pageerror', error => consoleLines.push('pageerror: ' + error.message));
    await page.goto(server.url + 'index.html' + query);
    await page.waitForFunction(() => window.velmora && window.velmora.state !== 'loading');
    return { page, consoleLines };
}

// The canvas as RGBA bytes.
function captureCanvas(page) {
    return page.evaluate(() => {
        const canvas = document.getElementById('screen');
        return Array.from(canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data);
    });
}

// The frames among `frames` whose native --frames PNG (served under
// /frames/) has its visible picture (display lines 30 to 205) on the canvas,
// pixel for pixel.
function framesOnCanvas(page, frames) {
    return page.evaluate(async frames => {
        const canvas = document.getElementById('screen');
        const shown = canvas.getContext('2d').getImageData(0, 0, 320, 176).data;
        const scratch = new OffscreenCanvas(320, 176).getContext('2d');
        const matches = [];
        for (const frame of frames) {
            const image = new Image();
            image.src = `/frames/frame-${String(frame).padStart(4, '0')}.png`;
            await image.decode();
            scratch.drawImage(image, 0, -30);
            const png = scratch.getImageData(0, 0, 320, 176).data;
            if (png.every((value, i) => value === shown[i]))
                matches.push(frame);
        }
        return matches;
    }, frames);
}

// Waits until the canvas shows `frame` (a seek is answered between frames).
async function waitForFrame(page, frame) {
    for (let tries = 0; tries < 50; tries++) {
        if ((await framesOnCanvas(page, [frame])).length > 0)
            return true;
        await page.waitForTimeout(100);
    }
    return false;
}

// Q ends the run; it stops without a warning or an error in the console.
async function quitRun(page, consoleLines) {
    await page.keyboard.press('q');
    await page.waitForFunction(() => window.velmora.state === 'stopped', null, { timeout: 5000 });
    assert.deepStrictEqual(consoleLines.filter(line => /warning|error/i.test(line)), []);
}

function sameBytes(a, b) {
    return a.length === b.length && a.every((value, i) => value === b[i]);
}

// The correlation of the page's first mixed second (16-bit samples, as the
// worklet hands them to window.velmora.firstSecond) with the same samples
// of a native --audio WAV; 0 when either is silent.
async function correlateFirstSecond(page, wavPath) {
    await page.waitForFunction(() => window.velmora.firstSecond !== null, null, { timeout: 5000 });
    const mixed = await page.evaluate(() => Array.from(window.velmora.firstSecond));
    const wav = fs.readFileSync(wavPath);
    const dataAt = wav.indexOf('data') + 8;
    const reference = new Int16Array(wav.buffer.slice(wav.byteOffset + dataAt, wav.byteOffset + dataAt + mixed.length * 2));
    let xy = 0, xx = 0, yy = 0;
    for (let i = 0; i < mixed.length; i++) {
        xy += mixed[i] * reference[i];
        xx += mixed[i] * mixed[i];
        yy += reference[i] * reference[i];
    }
    return xx > 0 && yy > 0 ? xy / Math.sqrt(xx * yy) : 0;
}

module.exports = {
    repo, site, binary, dataRoot, frameTimeMs, native, launchBrowser, openPage, captureCanvas, framesOnCanvas,
    waitForFrame, quitRun, sameBytes, correlateFirstSecond,
};
