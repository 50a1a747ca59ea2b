// The audio worklet: a second instance of the program that only mixes, off
// the page's main thread. It replays the sound calls the playing instance
// forwards (in order, on its own handles) and renders the mix, block by block,
// at the context's rate. It reports the first second of music it mixed, so
// the page's sound can be compared with the native soundtrack.
'use strict';

// A worklet has no crypto; the music library seeds its random generator
// from the C library's random device, which asks for it.
if (typeof globalThis.crypto !== 'object') {
    globalThis.crypto = {
        getRandomValues(array) {
            for (let i = 0; i < array.length; i++)
                array[i] = Math.floor(Math.random() * 256);
            return array;
        },
    };
}

// Nor a performance clock, which the C library's monotonic clock reads:
// the audio clock of the context stands in.
if (typeof globalThis.performance !== 'object')
    globalThis.performance = { now: () => currentTime * 1000 };

const BLOCK = 128;

class VelmoraMixer extends AudioWorkletProcessor {
    constructor(options) {
        super();
        this.program = null;
        this.pending = [];
        this.stopped = false;
        this.capture = null;  // int16 interleaved, the first second after the song starts
        this.captured = 0;
        this.port.onmessage = event => this.receive(event.data);
        const { wasmModule, files, root, dataDir } = options.processorOptions;
        try {
            this.program = globalThis.VelmoraProgram({
                noInitialRun: true,
                // The playing instance already reported whatever a file has.
                print: () => {},
                printErr: () => {},
                instantiateWasm(imports, receive) {
                    const instance = new WebAssembly.Instance(wasmModule, imports);
                    receive(instance, wasmModule);
                    return instance.exports;
                },
            });
        } catch (error) {
            this.port.postMessage({ failed: String(error) });
            return;
        }
        // The factory answers with a promise, though instantiation was synchronous.
        this.program.then(program => {
            this.program = program;
            program.FS.mkdirTree(dataDir);
            for (const name of Object.keys(files))
                program.FS.writeFile(dataDir + '/' + name, files[name]);
            program.ccallString = text => {
                const size = program.lengthBytesUTF8(text) + 1;
                const pointer = program._malloc(size);
                program.stringToUTF8(text, pointer, size);
                return pointer;
            };
            const rootPointer = program.ccallString(root);
            program._velmora_worklet_start(sampleRate, rootPointer);
            program._free(rootPointer);
            this.block = program._malloc(BLOCK * 4);
            this.ready = true;
            for (const message of this.pending)
                this.receive(message);
            this.pending = [];
            this.port.postMessage({ ready: true });
        }, error => this.port.postMessage({ failed: String(error) }));
    }

    receive(message) {
        if (!this.ready) {
            this.pending.push(message);
            return;
        }
        if (message.stop) {
            this.stopped = true;
            return;
        }
        if (!message.call)
            return;
        const [op, handle, args, name] = message.call;
        const program = this.program;
        const namePointer = name === null ? 0 : program.ccallString(name);
        try {
            program._velmora_worklet_replay(op, handle, args[0], args[1], args[2], namePointer);
        } catch (error) {
            this.port.postMessage({ warning: 'velmora: the audio worklet failed: ' + error });
            this.stopped = true;
            return;
        }
        if (namePointer)
            program._free(namePointer);
        if (op === globalThis.velmoraConstants.soundCall.playSong && handle !== 0 && !this.capture)
            this.capture = new Int16Array(sampleRate * 2);
    }

    process(inputs, outputs) {
        if (this.stopped)
            return false;
        if (!this.ready)
            return true;
        const program = this.program;
        program._velmora_worklet_mix(this.block, BLOCK);
        const samples = new Int16Array(program.HEAP16.buffer, this.block, BLOCK * 2);
        const [left, right] = outputs[0];
        for (let i = 0; i < BLOCK; i++) {
            left[i] = samples[2 * i] / 32768;
            right[i] = samples[2 * i + 1] / 32768;
        }
        if (this.capture && this.captured < this.capture.length) {
            const take = Math.min(BLOCK * 2, this.capture.length - this.captured);
            this.capture.set(samples.subarray(0, take), this.captured);
            this.captured += take;
            if (this.captured === this.capture.length)
                this.port.postMessage({ firstSecond: this.capture });
        }
        return true;
    }
}

registerProcessor('velmora-mixer', VelmoraMixer);
