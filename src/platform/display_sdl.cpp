// The real display: one SDL window showing the surface as a 320 x 240
// picture, scaled by the largest whole factor that fits, centred on black.
#include <SDL2/SDL.h>

#include "platform/display_fit.h"
#include "platform/gx.h"
#include "platform/platform_internal.h"

namespace {

// OpenDisplayWindow creates the window, renderer and texture together, and CloseDisplayWindow
// nulls all three together. The other calls test window to see whether a display exists.
SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;
// Only the pointer is kept, so a later redraw shows whatever the surface then holds.
const uint8_t* shownSurface = nullptr;  // redrawn when the window is exposed
// Lets repeated switches be ignored, and lets closing leave full screen first.
bool fullScreen = false;

void Redraw()
{
    // Nothing is drawn before the first PresentSurface.
    if (!renderer || !shownSurface)
        return;
    // The texture is RGB565 like the surface, so lines upload unchanged with kDisplayLineBytes as
    // the pitch.
    SDL_UpdateTexture(texture, nullptr, shownSurface, kDisplayLineBytes);
    int outWidth = 0;
    int outHeight = 0;
    // The picture is refitted to the renderer's output in pixels on every redraw, so a resize or
    // full-screen switch shows up at once. The clear paints the bars black.
    SDL_GetRendererOutputSize(renderer, &outWidth, &outHeight);
    DisplayRect fit = FitDisplay(outWidth, outHeight);
    SDL_Rect target = {fit.x, fit.y, fit.width, fit.height};
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, &target);
    SDL_RenderPresent(renderer);
}

bool IsInvisibleDriver(const char* name)
{
    return name && (SDL_strcmp(name, "offscreen") == 0 || SDL_strcmp(name, "dummy") == 0);
}

} // namespace

// For example, a 1920 x 1080 output gives factors 6 and 4, so 4, and a 1280 x 960 picture placed
// at (320, 60). Below 320 x 240 the factor stays 1 and the offsets go negative, so the picture
// extends past the edges.
DisplayRect FitDisplay(int outWidth, int outHeight)
{
    // Whole factors only, so every display pixel stays a crisp square.
    int factor = SDL_min(outWidth / kDisplayWidth, outHeight / kDisplayLines);
    if (factor < 1)
        factor = 1;
    int width = kDisplayWidth * factor;
    int height = kDisplayLines * factor;
    return {(outWidth - width) / 2, (outHeight - height) / 2, width, height};
}

bool OpenDisplayWindow(const PlatformOptions& options, std::string* error)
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
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // Without options.window the window starts at 1x and cannot be resized. In both cases it stays
    // hidden until ShowDisplayWindow.
    int scale = options.window ? options.scale : 1;
    Uint32 flags = SDL_WINDOW_HIDDEN | (options.window ? SDL_WINDOW_RESIZABLE : 0);
    window = SDL_CreateWindow("velmora", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kDisplayWidth * scale,
                              kDisplayLines * scale, flags);
    // Each step runs only if the one before it succeeded, so a missing texture covers every
    // failure. A default renderer is tried first, then the software one.
    if (window)
        renderer = SDL_CreateRenderer(window, -1, 0);
    if (window && !renderer)
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (renderer)
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, kDisplayWidth,
                                    kDisplayLines);
    if (!texture) {
        *error = std::string("cannot open a window: ") + SDL_GetError();
        // Releases whatever was made, including the video subsystem.
        CloseDisplayWindow();
        return false;
    }
    PlatformLog("display: SDL video driver %s, %dx%d window", SDL_GetCurrentVideoDriver(), kDisplayWidth * scale,
                kDisplayLines * scale);
    return true;
}

void CloseDisplayWindow()
{
    // Leaving full screen first also restores the cursor.
    if (fullScreen)
        SetDisplayFullScreen(false);
    if (texture)
        SDL_DestroyTexture(texture);
    if (renderer)
        SDL_DestroyRenderer(renderer);
    if (window)
        SDL_DestroyWindow(window);
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    texture = nullptr;
    renderer = nullptr;
    window = nullptr;
    shownSurface = nullptr;
}

bool DisplayWindowOpen() { return window != nullptr; }

void PresentSurface(const uint8_t* surface)
{
    if (!window)
        return;
    // The caller's surface must stay valid for as long as the window may need redrawing.
    shownSurface = surface;
    Redraw();
}

void ShowDisplayWindow(bool show)
{
    if (!window)
        return;
    if (show) {
        SDL_ShowWindow(window);
        SDL_RaiseWindow(window);
    } else {
        SDL_HideWindow(window);
    }
}

void SetDisplayFullScreen(bool on)
{
    if (!window || on == fullScreen)
        return;
    // On failure fullScreen is left unchanged, so a later call tries again.
    if (SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        PlatformWarn("cannot switch full screen %s: %s; staying as it is", on ? "on" : "off", SDL_GetError());
        return;
    }
    // The cursor is hidden only while in full screen.
    SDL_ShowCursor(on ? SDL_DISABLE : SDL_ENABLE);
    fullScreen = on;
    Redraw();
}

void PumpWindowEvents()
{
    if (!window)
        return;
    SDL_Event event;
    // Drains every pending event. Quit, Escape and closing the window all lead to NoteExitRequest.
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_QUIT:
            NoteExitRequest();
            break;
        case SDL_KEYDOWN:
            // Latched, so a tap between two polls is not lost.
            if (event.key.keysym.scancode == SDL_SCANCODE_ESCAPE)
                NoteExitRequest();
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE)
                NoteExitRequest();
            else if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                     event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                Redraw();
            break;
        default:
            break;
        }
    }
}

bool EscapeHeld()
{
    if (!window)
        return false;
    // Reads the keyboard state SDL last updated, which reflects the events pumped so far.
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    return keys[SDL_SCANCODE_ESCAPE] != 0;
}
