#include "platform/backend/web_backend.h"

#include <emscripten.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/base/exit_latch.h"
#include "platform/base/log.h"
#include "platform/base/player_commands.h"

// The host object the page installs as Module.velmoraHost.
EM_JS(void, velmora_host_present, (const uint8_t* surface), { Module.velmoraHost.present(surface); });
EM_JS(void, velmora_host_picture, (const uint32_t* pixels, int width, int height), {
    Module.velmoraHost.picture(pixels, width, height);
});
EM_ASYNC_JS(void, velmora_host_yield, (), { await Module.velmoraHost.yieldToPage(); });
EM_JS(int, velmora_host_stage_size, (int* size), {
    const [width, height] = Module.velmoraHost.stageDevicePixels();
    HEAP32[size >> 2] = width;
    HEAP32[(size >> 2) + 1] = height;
    return width > 0 && height > 0 ? 1 : 0;
});
EM_JS(double, velmora_host_now, (), { return Module.velmoraHost.now(); });
EM_ASYNC_JS(void, velmora_host_wait_until, (double deadline), { await Module.velmoraHost.waitUntil(deadline); });
EM_JS(int, velmora_host_open_audio, (int rate), { return Module.velmoraHost.openAudio(rate) ? 1 : 0; });
EM_JS(void, velmora_host_close_audio, (), { Module.velmoraHost.closeAudio(); });
EM_JS(void, velmora_host_run_ended, (), { Module.velmoraHost.runEnded(); });
EM_JS(void, velmora_host_offer_file, (const char* path), {
    const name = UTF8ToString(path);
    Module.velmoraHost.offerFile(name.split('/').pop(), FS.readFile(name));
});
EM_JS(void, velmora_host_notice, (const char* text), { Module.velmoraHost.notice(UTF8ToString(text)); });
EM_JS(void, velmora_host_paused, (int paused), { Module.velmoraHost.paused(paused != 0); });
EM_JS(void, velmora_host_sound_call, (int op, int handle, int a, int b, int c, const char* name), {
    Module.velmoraHost.soundCall(op, handle, [ a, b, c ], name ? UTF8ToString(name) : null);
});

WebBackend::~WebBackend()
{
    CloseAudio();
    velmora_host_run_ended();
}

void WebBackend::Present(const uint8_t* surface) { velmora_host_present(surface); }

void WebBackend::ShowPicture(const PictureView& picture)
{
    velmora_host_picture(picture.pixels, picture.width, picture.height);
    velmora_host_yield();
}

bool WebBackend::DrawablePixelSize(int* width, int* height)
{
    int size[2] = {0, 0};
    if (!velmora_host_stage_size(size))
        return false;
    *width = size[0];
    *height = size[1];
    return true;
}

uint32_t WebBackend::Milliseconds()
{
    // The count wraps like the handheld's tick count.
    return static_cast<uint32_t>(static_cast<uint64_t>(velmora_host_now()));
}

void WebBackend::Sleep(uint32_t ms)
{
    const double deadline = velmora_host_now() + ms;
    // A seek key wakes the wait (even while the page is paused and its
    // clock stands still): the command is answered at once.
    while (!ExitRequested() && !PlayerCommandWaiting() && velmora_host_now() < deadline)
        velmora_host_wait_until(deadline);
}

int WebBackend::OpenAudio(int preferredRate, MixFunction)
{
    if (mute_)
        return 0;
    audioOpen_ = velmora_host_open_audio(preferredRate) != 0;
    if (!audioOpen_)
        PlatformWarn("no audio device (the page could not start its audio); playing without sound");
    return audioOpen_ ? preferredRate : 0;
}

void WebBackend::CloseAudio()
{
    if (!audioOpen_)
        return;
    velmora_host_close_audio();
    audioOpen_ = false;
}

void WebBackend::ForwardSoundCall(const SoundCall& call)
{
    velmora_host_sound_call(static_cast<int>(call.op), call.handle, call.args[0], call.args[1], call.args[2],
                            call.name);
}

void WebBackend::ShowNotice(const std::string& text) { velmora_host_notice(text.c_str()); }

void WebBackend::ShowPaused(bool paused) { velmora_host_paused(paused ? 1 : 0); }

void WebBackend::OfferFile(const std::string& path)
{
    std::error_code ignored;
    velmora_host_offer_file(std::filesystem::absolute(path, ignored).c_str());
}

std::unique_ptr<PlatformBackend> OpenWebBackend(bool mute)
{
    // The page's file system starts with a umask that leaves new files
    // unreadable, even to the page that offers them as downloads.
    umask(022);
    return std::make_unique<WebBackend>(mute);
}

// The page's key and pointer handlers: Q, Escape and the stop button end the run.
extern "C" EMSCRIPTEN_KEEPALIVE void velmora_web_request_exit() { RequestExit(); }

// The page's keys and touch controls, as player commands: `kind` a
// PlayerCommandKind as the generated constants number it, `chapter` for
// kSeekChapter.
extern "C" EMSCRIPTEN_KEEPALIVE void velmora_web_command(int kind, int chapter)
{
    if (kind >= 0 && kind <= static_cast<int>(kLastPlayerCommand))
        PushPlayerCommand({static_cast<PlayerCommandKind>(kind), chapter});
}
