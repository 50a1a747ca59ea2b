// The page's audio worklet runs a second instance of this program that only
// mixes: these are its entry points (web/site/worklet.js calls them). It
// replays the sound calls the playing instance forwards and renders the mix
// into the worklet's blocks.
#include <emscripten.h>

#include <memory>

#include "platform/backend/worklet_audio_backend.h"
#include "platform/handheld/backend_slot.h"
#include "platform/handheld/device_files.h"
#include "platform/handheld/sound_mixer.h"
#include "platform/handheld/sound_replay.h"

namespace {
std::unique_ptr<WorkletAudioBackend> device;
} // namespace

extern "C" {

// The data files sit under `root` in this instance's file system too.
EMSCRIPTEN_KEEPALIVE void velmora_worklet_start(int deviceRate, const char* root)
{
    ShutdownSound();
    ResetSoundReplay();
    UseBackend(nullptr);
    device = std::make_unique<WorkletAudioBackend>(deviceRate);
    UseBackend(device.get());
    SetDeviceRoot(root);
}

EMSCRIPTEN_KEEPALIVE void velmora_worklet_replay(int op, int handle, int a, int b, int c, const char* name)
{
    if (!device)
        return;
    SoundCall call;
    call.op = static_cast<SoundCall::Op>(op);
    call.handle = handle;
    call.args[0] = a;
    call.args[1] = b;
    call.args[2] = c;
    call.name = name;
    ReplaySoundCall(call, device->DeviceRate());
}

// Interleaved stereo int16, `frames` of them.
EMSCRIPTEN_KEEPALIVE void velmora_worklet_mix(int16_t* out, int frames)
{
    if (device)
        device->Pull(out, frames);
}

} // extern "C"
