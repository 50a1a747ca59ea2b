#include "platform/backend/sdl_backend.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <thread>

#include "platform/backend/display_fit.h"
#include "platform/backend/sdl_audio.h"
#include "platform/base/display_layout.h"
#include "platform/base/exit_latch.h"
#include "platform/base/log.h"

namespace {

// Long enough to idle, short enough that the window keeps responding.
constexpr uint32_t kSleepSliceMs = 4;

bool IsInvisibleDriver(const char* name)
{
    return name && (SDL_strcmp(name, "offscreen") == 0 || SDL_strcmp(name, "dummy") == 0);
}

uint32_t RealMilliseconds()
{
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

class SdlBackend final : public PlatformBackend {
public:
    explicit SdlBackend(const SdlBackendOptions& options) : options_(options) {}
    ~SdlBackend() override;

    bool Open(std::string* error);

    void Present(const uint8_t* surface) override;
    void ShowWindow(bool show) override;
    void SetFullScreen(bool on) override;
    void PumpEvents() override;

    uint32_t Milliseconds() override { return RealMilliseconds(); }
    void Sleep(uint32_t ms) override;
    bool ClockIsVirtual() const override { return false; }
    void SetTime(uint32_t) override {}

    bool OpenAudio(int rate, MixFunction mix) override { return !options_.mute && audio_.Open(rate, mix); }
    bool AudioOpen() const override { return audio_.IsOpen(); }
    void CloseAudio() override { audio_.Close(); }

private:
    void Redraw();

    SdlBackendOptions options_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    const uint8_t* shownSurface_ = nullptr;  // redrawn when the window is exposed
    bool fullScreen_ = false;
    SdlAudioDevice audio_;
};

bool SdlBackend::Open(std::string* error)
{
    // The layer owns SIGINT and SIGTERM; SDL would turn them into quit events.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        *error = std::string("cannot open a display: ") + SDL_GetError();
        return false;
    }
    // With no display to reach SDL falls back on drivers that show nothing;
    // a run there would play to no one. Only a user who names one gets it.
    if (!SDL_getenv("SDL_VIDEODRIVER") && IsInvisibleDriver(SDL_GetCurrentVideoDriver())) {
        *error = std::string("cannot open a display: none found (SDL offers only its ") +
                 SDL_GetCurrentVideoDriver() + " driver)";
        return false;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    const int scale = options_.window ? options_.scale : 1;
    const Uint32 flags = SDL_WINDOW_HIDDEN | (options_.window ? SDL_WINDOW_RESIZABLE : 0);
    window_ = SDL_CreateWindow("velmora", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kDisplayWidth * scale,
                               kDisplayLines * scale, flags);
    if (window_)
        renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (window_ && !renderer_)
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (renderer_)
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, kDisplayWidth,
                                     kDisplayLines);
    if (!texture_) {
        *error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    PlatformLog("display: SDL video driver %s, %dx%d window", SDL_GetCurrentVideoDriver(), kDisplayWidth * scale,
                kDisplayLines * scale);
    return true;
}

SdlBackend::~SdlBackend()
{
    audio_.Close();
    if (fullScreen_)
        SetFullScreen(false);
    if (texture_)
        SDL_DestroyTexture(texture_);
    if (renderer_)
        SDL_DestroyRenderer(renderer_);
    if (window_)
        SDL_DestroyWindow(window_);
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlBackend::Redraw()
{
    if (!shownSurface_)
        return;
    SDL_UpdateTexture(texture_, nullptr, shownSurface_, kDisplayLineBytes);
    int outWidth = 0;
    int outHeight = 0;
    SDL_GetRendererOutputSize(renderer_, &outWidth, &outHeight);
    const DisplayRect fit = FitDisplay(outWidth, outHeight);
    const SDL_Rect target = {fit.x, fit.y, fit.width, fit.height};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &target);
    SDL_RenderPresent(renderer_);
}

void SdlBackend::Present(const uint8_t* surface)
{
    shownSurface_ = surface;
    Redraw();
}

void SdlBackend::ShowWindow(bool show)
{
    if (show) {
        SDL_ShowWindow(window_);
        SDL_RaiseWindow(window_);
    } else {
        SDL_HideWindow(window_);
    }
}

void SdlBackend::SetFullScreen(bool on)
{
    if (options_.window || on == fullScreen_)
        return;
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        PlatformWarn("cannot switch full screen %s: %s; staying as it is", on ? "on" : "off", SDL_GetError());
        return;
    }
    SDL_ShowCursor(on ? SDL_DISABLE : SDL_ENABLE);
    fullScreen_ = on;
    Redraw();
}

void SdlBackend::PumpEvents()
{
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_QUIT:
            RequestExit();
            break;
        case SDL_KEYDOWN:
            // Latched, so a tap between two polls is not lost.
            if (event.key.keysym.scancode == SDL_SCANCODE_ESCAPE)
                RequestExit();
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE)
                RequestExit();
            else if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                     event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                Redraw();
            break;
        default:
            break;
        }
    }
}

void SdlBackend::Sleep(uint32_t ms)
{
    const uint32_t start = RealMilliseconds();
    for (;;) {
        PumpEvents();
        const uint32_t spent = RealMilliseconds() - start;
        if (spent >= ms || ExitRequested())
            return;
        const uint32_t slice = ms - spent < kSleepSliceMs ? ms - spent : kSleepSliceMs;
        std::this_thread::sleep_for(std::chrono::milliseconds(slice));
    }
}

} // namespace

std::unique_ptr<PlatformBackend> OpenSdlBackend(const SdlBackendOptions& options, std::string* error)
{
    auto backend = std::make_unique<SdlBackend>(options);
    if (!backend->Open(error))
        return nullptr;
    return backend;
}
