// The page: loads the program and the data set, starts a run on the start
// button (or Space, Enter), and is the program's host: it draws the
// presented surface on the canvas, keeps the clock (the audio clock while the
// music plays), wakes the program's waits on animation frames, and passes
// the sound calls to the audio worklet, which mixes in an instance of its own.
// index.html?checksums runs the whole demo unpaced and silent and shows one
// checksum line per frame in #checksums, as `velmora --headless --checksums`
// (with remaster, size=WxH, fps=N, from=F and to=F as the program's options
// of those names); index.html?bench shows what `velmora --bench --json`
// prints (the same options), in #bench. index.html?remaster plays the
// remaster from the start. A cross-origin isolated page plays the build
// with wasm threads (velmora-threads.js), any other the single-thread one
// (velmora.js); the audio worklet always mixes in the single-thread one.
'use strict';

// The program's own numbers and lists (constants.js, made at build time).
const constants = globalThis.velmoraConstants;
const DATA_FILES = constants.dataFiles;
// The remaster's sharper intro overlays: fetched after the rest, so the
// start waits for none of their bytes.
const REMASTER_DATA_FILES = constants.remasterDataFiles;
const ROOT = '/data';
const DATA_DIR = ROOT + '/My Documents/Data';
const PICTURE_WIDTH = constants.pictureWidth;
const PICTURE_LINES = constants.pictureLines;
const FIRST_PICTURE_LINE = constants.firstPictureLine;
const SAMPLE_RATE = 48000;     // as the recorded soundtrack

const stage = document.getElementById('stage');
const canvas = document.getElementById('screen');
const context2d = canvas.getContext('2d');
const picture = context2d.createImageData(PICTURE_WIDTH, PICTURE_LINES);
picture.data.fill(255);  // opaque once: present() writes only the colours
const startScreen = document.getElementById('start-screen');
const startButton = document.getElementById('start');
const fullScreenButton = document.getElementById('full-screen');
const keyList = document.getElementById('keys');
const statusLine = document.getElementById('status');
const noticeLine = document.getElementById('notice');
const pauseSign = document.getElementById('pause-sign');
const controlBar = document.getElementById('controls');
const pauseControl = document.getElementById('control-pause');
const muteControl = document.getElementById('control-mute');
const fullScreenControl = document.getElementById('control-full-screen');
const pictureControl = document.getElementById('control-picture');
const query = new URLSearchParams(location.search);

// Beyond this the page's busy-waiting main thread and each worker's memory
// cost more than the remaster gains from another core.
const MAX_THREADS = 8;

function singleThreadBuild(why) {
    return { name: 'single', script: 'velmora.js', wasm: 'velmora.wasm', threads: 1, why };
}

// Shared memory needs an isolated page; one core gains nothing from it.
function chooseBuild() {
    const cores = Math.max(1, Math.min(navigator.hardwareConcurrency || 1, MAX_THREADS));
    if (!globalThis.crossOriginIsolated)
        return singleThreadBuild('the page is not cross-origin isolated');
    if (cores < 2)
        return singleThreadBuild('the browser reports one core');
    return { name: 'threads', script: 'velmora-threads.js', wasm: 'velmora-threads.wasm', threads: cores,
             why: 'the page is cross-origin isolated' };
}
const build = chooseBuild();

// What the tests and the budget measurements read.
const report = window.velmora = {
    state: 'loading',      // loading, ready, playing, paused, stopped, failed
    startClickMs: null,    // performance.now() of the start
    firstFrameMs: null,    // of the first presented frame after it
    presentedFrames: 0,
    runMs: null,           // ?checksums: the whole run
    bench: null,           // ?bench: the report, as --bench --json has it
    firstSecond: null,     // the first second of music the worklet mixed, interleaved int16
    audio: null,           // the AudioContext while one exists
    downloads: 0,          // files the program handed over (screenshots)
    notices: [],           // what the program said on screen, oldest first
    muted: false,          // the program's mute switch, as its sound calls say
    volume: null,          // and its volume, in percent
    remastered: false,     // the canvas holds the remaster, not the exact picture
    remasterPictures: 0,   // remastered pictures shown this run
    build: build.name,     // 'threads' (wasm threads) or 'single'
    threads: build.threads,  // the threads the program may use, the page's own among them
};

let wasmModule = null;         // the build this page plays
let mixerModule = null;        // the single-thread build, for the audio worklet
const dataFiles = new Map();  // name -> bytes; a file the server lacks is left out
let remasterFilesLoaded = null;  // resolves once REMASTER_DATA_FILES are in dataFiles (or left out)
let run = null;               // the run in progress

// The black band above and below the picture that takes the notices and the
// control bar instead of the picture's edges (a phone held upright).
const ROOMY_BAND_PX = 72;

// The stage in device pixels: what a remastered picture is rendered for.
function stageDevicePixels() {
    const ratio = window.devicePixelRatio || 1;
    return [Math.round(innerWidth * ratio), Math.round(innerHeight * ratio)];
}

// Shows the exact picture at the largest whole factor of device pixels that
// fits, a remastered one filling the stage with its aspect kept (it was
// rendered for the stage, or for a share of it when the program fell
// behind), and tells the overlays where it is.
function fitCanvas() {
    const ratio = window.devicePixelRatio || 1;
    let width, height;
    if (report.remastered) {
        const scale = Math.min(innerWidth / canvas.width, innerHeight / canvas.height);
        width = canvas.width * scale;
        height = canvas.height * scale;
    } else {
        const factor = Math.max(1, Math.floor(Math.min(innerWidth * ratio / PICTURE_WIDTH,
                                                       innerHeight * ratio / PICTURE_LINES)));
        width = PICTURE_WIDTH * factor / ratio;
        height = PICTURE_LINES * factor / ratio;
    }
    canvas.style.width = width + 'px';
    canvas.style.height = height + 'px';
    const band = Math.max(0, (innerHeight - height) / 2);
    document.documentElement.style.setProperty('--picture-top', band + 'px');
    document.documentElement.style.setProperty('--picture-left', Math.max(0, (innerWidth - width) / 2) + 'px');
    document.body.classList.toggle('banded', band >= ROOMY_BAND_PX);
}

function toggleFullScreen() {
    if (document.fullscreenElement)
        document.exitFullscreen().catch(() => {});
    else
        document.documentElement.requestFullscreen().catch(() => {});
}

// Resolves once the data files `names` that the server has are in dataFiles.
function fetchDataFiles(names, arrived = () => {}) {
    return Promise.all(names.map(async name => {
        try {
            const file = await fetch('data/' + name);
            if (file.ok) {
                dataFiles.set(name, new Uint8Array(await file.arrayBuffer()));
                arrived(name);
            }
        } catch (error) {
            // Left out: the program warns about it as about any missing file.
        }
    }));
}

async function compileProgram(name) {
    const response = await fetch(name);
    if (!response.ok)
        throw new Error(name + ': ' + response.status + ' ' + response.statusText);
    return WebAssembly.compile(await response.arrayBuffer());
}

function loadScript(name) {
    return new Promise((resolve, reject) => {
        const script = document.createElement('script');
        script.src = name;
        script.onload = resolve;
        script.onerror = () => reject(new Error(name + ' did not load'));
        document.head.append(script);
    });
}

async function loadProgram() {
    try {
        const [compiled] = await Promise.all([compileProgram(build.wasm), loadScript(build.script)]);
        return compiled;
    } catch (error) {
        if (build.name !== 'threads')
            throw error;
        // A site built without it (web/build-site.sh --single-thread), served isolated.
        Object.assign(build, singleThreadBuild('the site has no threaded program'));
        return loadProgram();
    }
}

async function load() {
    wasmModule = await loadProgram();
    mixerModule = build.name === 'threads' ? null : wasmModule;
    report.build = build.name;
    report.threads = build.threads;
    console.info(`velmora: ${build.name === 'threads' ? 'wasm threads, ' + build.threads + ' threads' : 'one thread'}` +
                 ` (${build.why})`);
    // Ready before the start click, which it would otherwise delay.
    if (!mixerModule && !['mute', 'checksums', 'bench'].some(name => query.has(name)))
        mixerProgram().catch(() => {});
    await fetchDataFiles(DATA_FILES);
    // A run already playing gets them too: its remaster reads them when it
    // first renders the intro at a new size.
    remasterFilesLoaded = fetchDataFiles(REMASTER_DATA_FILES, name => {
        if (run && run.host && run.host.program)
            run.host.program.FS.writeFile(DATA_DIR + '/' + name, dataFiles.get(name));
    });
}

// The worklet's module on a threaded page: compiled once, as the page
// loads (or when a run wants sound, after a failure).
function mixerProgram() {
    if (!mixerModule) {
        mixerModule = compileProgram('velmora.wasm');
        mixerModule.catch(() => { mixerModule = null; });
    }
    return mixerModule;
}

// A fresh instance of the program for each run (with its own pool of
// workers in the threaded build, ended with it).
async function instantiate(options) {
    let memory = null;
    const program = await VelmoraProgram(Object.assign({
        noInitialRun: true,
        mainScriptUrlOrBlob: build.script,
        velmoraThreads: build.threads,
        instantiateWasm(imports, receive) {
            WebAssembly.instantiate(wasmModule, imports).then(instance => {
                // Shared memory is the instance's import, other memory its export
                // (under a name the build may have shortened).
                const isMemory = value => value instanceof WebAssembly.Memory;
                memory = Object.values(imports).flatMap(Object.values).find(isMemory) ||
                    Object.values(instance.exports).find(isMemory);
                receive(instance, wasmModule);
            });
            return {};
        },
    }, options));
    // Shared memory that a worker grew leaves the program's views short on
    // this thread until it next looks: the host reads through this.
    let heap = null;
    program.velmoraHeap = () => {
        if (!heap || heap.buffer !== memory.buffer)
            heap = new Uint8Array(memory.buffer);
        return heap;
    };
    return program;
}

function writeDataFiles(program) {
    program.FS.mkdirTree(DATA_DIR);
    for (const [name, bytes] of dataFiles)
        program.FS.writeFile(DATA_DIR + '/' + name, bytes);
}

// The audio side: one AudioContext for the page, made on the user's gesture,
// and one worklet node per run.
let audioContext = null;
let workletLoaded = null;

function audioContextOnGesture() {
    if (query.has('mute'))
        return null;
    try {
        if (!audioContext)
            audioContext = report.audio = new AudioContext({ sampleRate: SAMPLE_RATE, latencyHint: 'interactive' });
        audioContext.resume().catch(() => {});
    } catch (error) {
        console.warn('velmora: the page cannot play sound: ' + error.message);
        audioContext = null;
    }
    return audioContext;
}

async function startWorklet(ctx) {
    if (!workletLoaded)
        workletLoaded = ctx.audioWorklet.addModule('constants.js')
            .then(() => ctx.audioWorklet.addModule('velmora.js'))
            .then(() => ctx.audioWorklet.addModule('worklet.js'));
    await workletLoaded;
    await ctx.resume();
    if (ctx.state !== 'running')
        throw new Error('the audio context did not start (' + ctx.state + ')');
    // The worklet plays the music: the remaster's pictures are no use there.
    const files = {};
    for (const name of DATA_FILES)
        if (dataFiles.has(name))
            files[name] = dataFiles.get(name);
    const node = new AudioWorkletNode(ctx, 'velmora-mixer', {
        numberOfInputs: 0,
        numberOfOutputs: 1,
        outputChannelCount: [2],
        processorOptions: { wasmModule: await mixerProgram(), files, root: ROOT, dataDir: DATA_DIR },
    });
    await new Promise((resolve, reject) => {
        node.port.onmessage = event => {
            if (event.data.ready)
                resolve();
            else if (event.data.failed)
                reject(new Error(event.data.failed));
        };
    });
    node.port.onmessage = event => {
        if (event.data.warning)
            console.warn(event.data.warning);
        if (event.data.firstSecond)
            report.firstSecond = event.data.firstSecond;
    };
    node.connect(ctx.destination);
    return node;
}

// The program's host for one run (web_backend.cpp calls these).
class Host {
    constructor(ctx, node) {
        this.ctx = ctx;
        this.node = node;
        this.program = null;
        // The page's clock; paused() below is the program's sign.
        this.clockPaused = false;
        this.stopping = false;
        this.audioClosed = false;
        this.pausedAt = 0;
        this.pausedTotal = 0;
        this.lastNow = 0;
        this.firstFrameAt = null;
        this.musicStartAt = null;
        this.wakers = new Set();
    }

    // Milliseconds. The audio clock stands still while its context is
    // suspended, so a pause stops picture and music at the same instant.
    now() {
        let t;
        if (this.node) {
            // Between the audio thread's updates, carried on by the page's clock.
            const stamp = this.ctx.getOutputTimestamp();
            t = this.ctx.state === 'running' && !this.clockPaused && stamp.performanceTime > 0
                ? stamp.contextTime * 1000 + (performance.now() - stamp.performanceTime)
                : this.ctx.currentTime * 1000;
        } else {
            t = (this.clockPaused ? this.pausedAt : performance.now()) - this.pausedTotal;
        }
        // Never backwards, and frozen while paused.
        if (this.clockPaused)
            t = Math.min(t, this.lastNow);
        this.lastNow = Math.max(this.lastNow, t);
        return this.lastNow;
    }

    // Milliseconds on the demo's timeline: frame 0 came at 0.
    timelineMs() {
        return this.firstFrameAt === null ? 0 : this.now() - this.firstFrameAt;
    }

    // The canvas takes the exact picture or the remaster; a switch resizes it.
    showRemastered(remastered, width, height) {
        if (canvas.width !== width || canvas.height !== height) {
            canvas.width = width;
            canvas.height = height;
        }
        if (remastered !== report.remastered) {
            report.remastered = remastered;
            canvas.classList.toggle('remaster', remastered);
            pictureControl.setAttribute('aria-pressed', String(remastered));
        }
        fitCanvas();
    }

    present(surface) {
        this.showRemastered(false, PICTURE_WIDTH, PICTURE_LINES);
        const heap = this.program.velmoraHeap();
        const pixels = picture.data;
        let from = surface + FIRST_PICTURE_LINE * PICTURE_WIDTH * 2;
        for (let i = 0; i < PICTURE_WIDTH * PICTURE_LINES; i++, from += 2) {
            const pixel = heap[from] | heap[from + 1] << 8;
            const r = pixel >> 11, g = (pixel >> 5) & 63, b = pixel & 31;
            pixels[4 * i] = r << 3 | r >> 2;
            pixels[4 * i + 1] = g << 2 | g >> 4;
            pixels[4 * i + 2] = b << 3 | b >> 2;
        }
        context2d.putImageData(picture, 0, 0);
        report.presentedFrames++;
        this.noteShown();
    }

    // The first picture after the music started is the intro's first frame.
    noteShown() {
        if (this.firstFrameAt === null && this.musicStartAt !== null) {
            this.firstFrameAt = this.musicStartAt;
            report.firstFrameMs = performance.now();
        }
    }

    // A remastered picture: width x height words 0x00RRGGBB at `pixels`.
    picture(pixels, width, height) {
        this.showRemastered(true, width, height);
        if (!this.image || this.image.width !== width || this.image.height !== height)
            this.image = context2d.createImageData(width, height);
        const from = new Uint32Array(this.program.velmoraHeap().buffer, pixels, width * height);
        const to = new Uint32Array(this.image.data.buffer);
        // RGBA bytes are 0xAABBGGRR words on every machine a browser runs on.
        for (let i = 0; i < from.length; i++) {
            const word = from[i];
            to[i] = 0xff000000 | (word & 0xff) << 16 | (word & 0xff00) | (word >> 16 & 0xff);
        }
        context2d.putImageData(this.image, 0, 0);
        report.remasterPictures++;
        this.noteShown();
    }

    stageDevicePixels() {
        return stageDevicePixels();
    }

    // Resolves on the page's next turn, after what waits already (keys,
    // painting): no timer, whose clamping would cost every picture 4 ms.
    yieldToPage() {
        return new Promise(resolve => {
            const channel = new MessageChannel();
            channel.port1.onmessage = () => {
                channel.port1.close();
                resolve();
            };
            channel.port2.postMessage(null);
        });
    }

    // Resolves at the first animation frame (or, in a hidden page, timer)
    // at or after the deadline, or at once when the run is stopping.
    waitUntil(deadline) {
        return new Promise(resolve => {
            let timer = 0, frame = 0;
            const done = () => {
                cancelAnimationFrame(frame);
                clearTimeout(timer);
                this.wakers.delete(done);
                resolve();
            };
            const check = () => {
                if (this.stopping || (!this.clockPaused && this.now() >= deadline))
                    return done();
                // The timer's check would otherwise start a second chain.
                cancelAnimationFrame(frame);
                frame = requestAnimationFrame(check);
            };
            this.wakers.add(done);
            frame = requestAnimationFrame(check);
            if (!this.clockPaused)
                timer = setTimeout(check, Math.max(0, deadline - this.now()) + 1);
        });
    }

    wake() {
        for (const done of [...this.wakers])
            done();
    }

    openAudio() {
        return this.node !== null;
    }

    closeAudio() {
        if (this.node && !this.audioClosed) {
            this.audioClosed = true;
            this.node.disconnect();
            this.node.port.postMessage({ stop: true });
        }
    }

    soundCall(op, handle, args, name) {
        // The timeline starts with the music (FMUSIC_PlaySong, made with or
        // without a song), right before the intro's first frame.
        if (op === constants.soundCall.playSong && this.musicStartAt === null)
            this.musicStartAt = this.now();
        if (this.node)
            this.node.port.postMessage({ call: [op, handle, args, name] });
        // The program paused or resumed its timeline and music: the audio
        // clock stops with them, so the page's clock and the sound agree.
        if (op === constants.soundCall.pause)
            this.setPaused(args[0] !== 0);
        if (op === constants.soundCall.mute) {
            report.muted = args[0] !== 0;
            muteControl.setAttribute('aria-pressed', String(report.muted));
        }
        if (op === constants.soundCall.volume)
            report.volume = args[0];
    }

    // A player command as a key gives it (player_commands.h).
    command(kind, chapter = 0) {
        if (!this.program || this.stopping)
            return;
        this.program._velmora_web_command(kind, chapter);
        this.wake();
    }

    // A file the viewer asked for (a screenshot), as a download.
    offerFile(name, bytes) {
        const url = URL.createObjectURL(new Blob([bytes], { type: 'image/png' }));
        const link = document.createElement('a');
        link.href = url;
        link.download = name;
        link.click();
        setTimeout(() => URL.revokeObjectURL(url), 10000);
        report.downloads++;
    }

    // A line the program shows over the picture (app/screen_notices.h).
    notice(text) {
        noticeLine.textContent = text;
        // Restarts the fade for a notice that follows another at once.
        noticeLine.classList.remove('shown');
        void noticeLine.offsetWidth;
        noticeLine.classList.add('shown');
        report.notices.push(text);
    }

    // The program's pause, for the sign and the bar's button.
    paused(paused) {
        pauseSign.hidden = !paused;
        pauseControl.setAttribute('aria-pressed', String(paused));
    }

    setPaused(paused) {
        if (paused === this.clockPaused || this.stopping)
            return;
        this.clockPaused = paused;
        if (paused)
            this.pausedAt = performance.now();
        else
            this.pausedTotal += performance.now() - this.pausedAt;
        if (this.node)
            (paused ? this.ctx.suspend() : this.ctx.resume()).catch(() => {});
        report.state = paused ? 'paused' : 'playing';
        if (!paused)
            this.wake();
    }

    // The program gave the page back (web_backend.cpp); it returns from
    // main right after, so the start screen comes back on the next turn.
    runEnded() {
        this.closeAudio();
        this.paused(false);
        noticeLine.classList.remove('shown');
        hideControls();
        setTimeout(() => {
            if (run && run.host === this)
                run = null;
            report.state = 'stopped';
            showStartScreen();
        });
    }

    stop() {
        if (this.stopping)
            return;
        this.setPaused(false);
        this.stopping = true;
        this.program._velmora_web_request_exit();
        this.wake();
    }
}

function showStartScreen(message) {
    document.body.classList.remove('playing');
    pictureControl.setAttribute('aria-pressed', String(report.remastered));
    report.muted = false;
    muteControl.setAttribute('aria-pressed', 'false');
    startScreen.hidden = false;
    startButton.disabled = wasmModule === null;
    startButton.textContent = 'Play the demo';
    statusLine.textContent = message || '';
    startButton.focus();
}

async function start() {
    if (run || !wasmModule)
        return;
    report.startClickMs = performance.now();
    report.firstFrameMs = null;
    report.presentedFrames = 0;
    report.remasterPictures = 0;
    report.firstSecond = null;
    const ctx = audioContextOnGesture();
    startScreen.hidden = true;
    document.body.classList.add('playing');
    report.state = 'playing';
    run = {};
    let node = null;
    if (ctx) {
        try {
            node = await startWorklet(ctx);
        } catch (error) {
            console.warn('velmora: no audio device (' + error.message + '); playing without sound');
        }
    }
    // Its intro, at once, from the sharper overlays.
    if (query.has('remaster'))
        await remasterFilesLoaded;
    const host = new Host(ctx, node);
    run.host = host;
    report.host = host;
    const program = await instantiate({
        velmoraHost: host,
        print: line => console.log(line),
        printErr: line => console.warn(line),
    });
    host.program = program;
    writeDataFiles(program);
    program.callMain(['--root', ROOT].concat(query.has('mute') ? ['--mute'] : [],
                                             query.has('remaster') ? ['--remaster'] : []));
}

// The query's values the unpaced runs pass on as the program's options.
const QUERY_OPTIONS = [
    { name: 'size', option: '--size', shape: /^[0-9]{1,5}x[0-9]{1,5}$/, expected: 'WIDTHxHEIGHT such as 640x360' },
    { name: 'fps', option: '--fps', shape: /^[0-9]{1,4}$/, expected: 'a whole number of pictures a second' },
    { name: 'from', option: '--from', shape: /^[0-9]{1,4}$/, expected: 'a frame number' },
    { name: 'to', option: '--to', shape: /^[0-9]{1,4}$/, expected: 'a frame number' },
];

// The program's options the query asks for; throws on a value of the wrong
// shape (the program itself checks the ranges).
function optionsFromQuery() {
    const args = query.has('remaster') ? ['--remaster'] : [];
    for (const { name, option, shape, expected } of QUERY_OPTIONS) {
        if (!query.has(name))
            continue;
        const value = query.get(name);
        if (!shape.test(value))
            throw new Error(`${name}=${value}: expected ${expected}`);
        args.push(option, value);
    }
    return args;
}

// An unpaced run that could not be made or that the program refused: the
// reason on the start screen, which stays without its start button.
function showRunFailure(message) {
    report.state = 'failed';
    statusLine.textContent = message;
    startScreen.hidden = false;
    startButton.hidden = true;
    console.warn('velmora: ' + message);
}

// A whole run flat out on the virtual clock, no display, no sound: what the
// program prints becomes the text of the element `id`.
// Returns null when the program refused the options (its reasons then on
// the start screen).
async function runUnpaced(args, id) {
    const lines = [], errors = [];
    const output = document.getElementById(id);
    startScreen.hidden = true;
    const program = await instantiate({
        print: line => lines.push(line),
        printErr: line => {
            errors.push(line);
            console.warn(line);
        },
    });
    writeDataFiles(program);
    const begin = performance.now();
    const status = program.callMain(args.concat(['--root', ROOT]));
    report.runMs = performance.now() - begin;
    if (status !== 0) {
        showRunFailure(errors.join('\n') || `the program ended with status ${status}`);
        return null;
    }
    output.textContent = lines.length ? lines.join('\n') + '\n' : '';
    output.hidden = false;
    return output.textContent;
}

// The query's program options, or null with the reason shown.
function queryOptionsShown() {
    try {
        return optionsFromQuery();
    } catch (error) {
        showRunFailure(error.message);
        return null;
    }
}

async function runChecksums() {
    const args = queryOptionsShown();
    if (args === null)
        return;
    await remasterFilesLoaded;
    if (await runUnpaced(['--headless', '--checksums'].concat(args), 'checksums') !== null)
        report.state = 'stopped';
}

// The same measurement as the native `velmora --bench` (with remaster and
// size=WxH, `--bench --remaster --size`), for the two to be set side by side.
async function runBench() {
    const args = queryOptionsShown();
    if (args === null)
        return;
    // Timed with the page quiet: the remaster's overlays finish arriving first.
    await remasterFilesLoaded;
    const output = await runUnpaced(['--bench', '--json'].concat(args), 'bench');
    if (output === null)
        return;
    report.bench = JSON.parse(output);
    report.state = 'stopped';
}

// The control a key press means, from the program's table of controls.
function controlForKey(event) {
    const name = event.key.length === 1 ? event.key.toLowerCase() : event.key;
    const wanted = event.altKey ? ['Alt+' + name, name] : [name];
    for (const key of wanted)
        for (const control of constants.controls)
            if (control.keys.includes(key))
                return [control, key];
    return [null, null];
}

function onKey(event) {
    if (event.ctrlKey || event.metaKey)
        return;
    const [control, key] = controlForKey(event);
    if (!run) {
        if (control && control.kind === 'fullScreen') {
            toggleFullScreen();
            event.preventDefault();
        } else if ((event.key === ' ' || event.key === 'Enter') && !event.altKey && !startButton.disabled &&
                   !query.has('checksums') && !query.has('bench')) {
            start();
            event.preventDefault();
        }
        return;
    }
    const host = run.host;
    if (!host || !control)
        return;
    event.preventDefault();
    // A held key toggling on every repeat would flicker.
    if (event.repeat && !control.repeats)
        return;
    if (control.kind === 'fullScreen') {
        toggleFullScreen();
    } else if (control.kind === 'quit') {
        host.stop();
    } else {
        // Every command is the program's, as natively: it pauses, seeks,
        // mutes and saves pictures, picture and music together.
        host.command(control.command, control.command === constants.command.seekChapter ? Number(key) : 0);
    }
}

// The help under the start button, from the same table.
function listKeys() {
    keyList.replaceChildren();
    for (const control of constants.controls) {
        const term = document.createElement('dt');
        term.textContent = control.label;
        const text = document.createElement('dd');
        text.textContent = control.help;
        keyList.append(term, text);
    }
}

// The control bar and the pointer show on pointer or touch activity and go
// after a few idle seconds, on every kind of pointer: a phone held still
// shows the picture alone, as a desktop does.
const CONTROLS_IDLE_MS = 3000;
let controlsTimer = 0;
let lastPointer = { type: 'mouse', x: NaN, y: NaN };

function showControls() {
    if (!run)
        return;
    document.body.classList.add('active');
    clearTimeout(controlsTimer);
    controlsTimer = setTimeout(() => {
        // Not from under a mouse that rests on the bar.
        if (lastPointer.type === 'mouse' && controlBar.matches(':hover'))
            showControls();
        else
            hideControls();
    }, CONTROLS_IDLE_MS);
}

function hideControls() {
    clearTimeout(controlsTimer);
    document.body.classList.remove('active');
}

function onPointerActivity(event) {
    // A layout change under a resting mouse may be reported as a move to
    // where it already was: that is no activity.
    if (event.type === 'pointermove' && event.clientX === lastPointer.x && event.clientY === lastPointer.y)
        return;
    lastPointer = { type: event.pointerType, x: event.clientX, y: event.clientY };
    showControls();
}

// A tap (a finger or a pen) on the picture pauses and resumes, as Space
// does; a mouse click does not, since two of them are the full-screen
// switch. A touch that moves or lingers is no tap.
let tapStart = null;

function onStagePointerDown(event) {
    tapStart = event.pointerType !== 'mouse' && event.isPrimary
        ? { id: event.pointerId, x: event.clientX, y: event.clientY, at: event.timeStamp }
        : null;
}

function onStagePointerUp(event) {
    const tap = tapStart;
    tapStart = null;
    if (!tap || tap.id !== event.pointerId || !run || !run.host)
        return;
    if (Math.hypot(event.clientX - tap.x, event.clientY - tap.y) > 16 || event.timeStamp - tap.at > 600)
        return;
    run.host.command(constants.command.togglePause);
}

function onBarButton(action) {
    return event => {
        // Space stays the player's key, not a click on this button.
        event.currentTarget.blur();
        showControls();
        if (run && run.host)
            action(run.host);
    };
}

window.addEventListener('resize', fitCanvas);
window.addEventListener('keydown', onKey);
window.addEventListener('pointermove', onPointerActivity);
window.addEventListener('pointerdown', onPointerActivity);
stage.addEventListener('pointerdown', onStagePointerDown);
stage.addEventListener('pointerup', onStagePointerUp);
stage.addEventListener('pointercancel', () => { tapStart = null; });
canvas.addEventListener('dblclick', () => {
    if (lastPointer.type === 'mouse')
        toggleFullScreen();
});
startButton.addEventListener('click', start);
fullScreenButton.addEventListener('click', toggleFullScreen);
pauseControl.addEventListener('click', onBarButton(host => host.command(constants.command.togglePause)));
muteControl.addEventListener('click', onBarButton(host => host.command(constants.command.toggleMute)));
fullScreenControl.addEventListener('click', onBarButton(toggleFullScreen));
pictureControl.addEventListener('click', onBarButton(host => host.command(constants.command.togglePicture)));
fullScreenControl.hidden = !document.fullscreenEnabled;
fitCanvas();
listKeys();

load().then(() => {
    report.state = 'ready';
    if (query.has('checksums'))
        return runChecksums();
    if (query.has('bench'))
        return runBench();
    showStartScreen();
}).catch(error => {
    report.state = 'failed';
    statusLine.textContent = 'The demo could not be loaded: ' + error.message;
    console.error('velmora: ' + error.message);
});
