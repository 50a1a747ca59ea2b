#include "platform/backend/sdl_backend.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <utility>
#include <vector>

#include "platform/backend/display_drivers.h"
#include "platform/backend/display_fit.h"
#include "platform/backend/library_chatter.h"
#include "platform/backend/notice_picture.h"
#include "platform/backend/sdl_audio.h"
#include "platform/backend/sdl_keys.h"
#include "platform/backend/x11_connection_loss.h"
#include "platform/backend/x11_window_area.h"
#include "platform/backend/x11_window_manager.h"
#include "platform/base/display_layout.h"
#include "platform/base/exit_latch.h"
#include "platform/base/log.h"
#include "platform/base/player_commands.h"
#include "platform/base/surface_rgb.h"

namespace {

// Long enough to idle, short enough that the window keeps responding.
constexpr uint32_t kSleepSliceMs = 4;
// How long a window manager gets to carry out a full-screen switch before
// the borderless fallback takes over, and to put a window's frame back.
constexpr uint32_t kFullScreenSettleMs = 500;
// A still mouse stops covering the picture after this long.
constexpr uint32_t kCursorIdleMs = 2000;
// A fading notice is redrawn this often; a paused picture has no other redraws.
constexpr uint32_t kNoticeFadeStepMs = 33;

// The frame a window manager draws around the window; all 0 without one.
struct FrameBorders {
    int top = 0, left = 0, bottom = 0, right = 0;
    bool operator==(const FrameBorders&) const = default;
    bool None() const { return *this == FrameBorders(); }
};

// Set from Xlib's I/O error handler when the X server is gone: from then on
// no call may reach the server, the backend's teardown included.
std::atomic<bool> displayLost{false};

void OnDisplayLost(const char* displayName)
{
    displayLost = true;
    PlatformWarn("lost the display \"%s\": the X server closed the connection", displayName);
    std::fflush(stdout);
}

bool IsInvisibleDriver(const char* name)
{
    return name && (SDL_strcmp(name, "offscreen") == 0 || SDL_strcmp(name, "dummy") == 0);
}

uint32_t RealMilliseconds()
{
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

bool SetEnvironmentValue(const char* name) { return SDL_getenv(name) && *SDL_getenv(name); }

// Starts SDL video on the display the environment names. SDL's own probing
// would try every driver in turn, and some of them print to stderr when
// there is nothing to find; the user's display deserves to be named when it
// cannot be reached. A driver the user names is used as is.
bool StartVideo(std::string* error)
{
    // Set but empty names nothing; SDL would still let it override the
    // driver chosen below and probe every driver it has.
    if (SDL_getenv("SDL_VIDEODRIVER") && !SetEnvironmentValue("SDL_VIDEODRIVER"))
        UnsetEnvironmentValue("SDL_VIDEODRIVER");
    if (SetEnvironmentValue("SDL_VIDEODRIVER")) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
            return true;
        *error = std::string("cannot open a display: ") + SDL_GetError() + " (SDL_VIDEODRIVER=" +
                 SDL_getenv("SDL_VIDEODRIVER") + ")";
        return false;
    }
    // Driver and the display it would reach; no driver where it cannot.
    const std::vector<std::pair<const char*, std::string>> tries = DisplayDrivers();
    std::string reasons;
    for (const auto& [driver, display] : tries) {
        if (driver) {
            SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
                SDL_SetHint(SDL_HINT_VIDEODRIVER, nullptr);
                return true;
            }
        }
        if (!display.empty())
            reasons += (reasons.empty() ? "cannot open " : "; nor ") + display;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, nullptr);
    *error = reasons.empty() ? "cannot open a display: neither DISPLAY nor WAYLAND_DISPLAY is set" : reasons;
    return false;
}

class SdlBackend final : public PlatformBackend {
public:
    explicit SdlBackend(const SdlBackendOptions& options) : options_(options) {}
    ~SdlBackend() override;

    bool Open(std::string* error);

    void Present(const uint8_t* surface) override;
    void ShowPicture(const PictureView& picture) override;
    bool DrawablePixelSize(int* width, int* height) override;
    int RefreshRate() override;
    void ShowWindow(bool show) override;
    void SetTitle(const std::string& title) override;
    void ShowNotice(const std::string& text) override;
    void SetFullScreen(bool on) override;
    void PumpEvents() override;

    uint32_t Milliseconds() override { return RealMilliseconds(); }
    void Sleep(uint32_t ms) override;
    bool ClockIsVirtual() const override { return false; }
    void SetTime(uint32_t) override {}

    int OpenAudio(int rate, MixFunction mix) override { return options_.mute ? 0 : audio_.Open(rate, mix); }
    bool AudioOpen() const override { return audio_.IsOpen(); }
    void CloseAudio() override { audio_.Close(); }

private:
    void Redraw();
    void RedrawSurface();
    void RedrawPicture();
    // Draws the notice over the picture at `picture` and shows the result.
    void Finish(const SDL_Rect& picture);
    // Redraws while a notice fades, until it is gone.
    void FadeNotice();
    // A texture of the picture's size; false (after one warning) when the
    // renderer cannot make one.
    bool FitPictureTexture();
    void Act(const InputAction& action);
    void SetIcon();
    void ShowCursorFor(uint32_t now);
    void HideIdleCursor();
    enum class Report { kQuietly, kShape };
    void SwitchFullScreen(bool on, Report report);
    void EnterFullScreen();
    bool FullScreenTookEffect();
    void ReportShape();
    // The fallback for a display that refuses the desktop full-screen mode.
    void EnterBorderless();
    void LeaveBorderless();
    // The usable part of the screen the window is on.
    SDL_Rect UsableArea() const;
    SDL_Rect ScreenArea() const;
    FrameBorders Borders() const;
    // A window manager frames the window a moment after it is mapped or
    // leaves full screen; until then its frame reads as 0. Waits for it, a
    // little at most.
    void AwaitFrame();
    // Sizes the window at the chosen factor, shrunk until its frame fits the
    // usable area, and places it inside that area.
    void PlaceWindow();

    SdlBackendOptions options_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    const uint8_t* shownSurface_ = nullptr;  // redrawn when the window is exposed
    PictureView shownPicture_;               // shown instead of the surface when it has pixels
    SDL_Texture* pictureTexture_ = nullptr;
    int pictureTextureWidth_ = 0, pictureTextureHeight_ = 0;
    bool pictureRefused_ = false;            // the renderer refused the picture's size
    bool fullScreen_ = false;
    bool borderless_ = false;  // full screen by a borderless screen-sized window
    bool desktopModeRefused_ = false;
    bool shown_ = false;
    bool managed_ = false;          // a window manager frames the window
    FrameBorders placedBorders_;    // the frame the window was last placed with
    bool scaleWarned_ = false;
    std::string title_ = "velmora";
    bool cursorShown_ = true;
    uint32_t lastMouseMoveMs_ = 0;
    int windowFactor_ = 1;
    std::string noticeText_;          // empty once faded out
    uint32_t noticeStartMs_ = 0;
    uint32_t noticeDrawnMs_ = 0;      // when it was last drawn
    SDL_Texture* noticeTexture_ = nullptr;
    int noticeWidth_ = 0, noticeHeight_ = 0;
    std::string noticeTextureText_;   // what the texture holds, at noticeTextureUnit_
    int noticeTextureUnit_ = 0;
    SdlAudioDevice audio_;
};

bool SdlBackend::Open(std::string* error)
{
    RouteLibraryMessages();
    // The layer owns SIGINT and SIGTERM; SDL would turn them into quit events.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (!StartVideo(error))
        return false;
    // With no display to reach SDL falls back on drivers that show nothing;
    // a run there would play to no one. Only a user who names one gets it.
    if (!SetEnvironmentValue("SDL_VIDEODRIVER") && IsInvisibleDriver(SDL_GetCurrentVideoDriver())) {
        *error = std::string("cannot open a display: none found (SDL offers only its ") +
                 SDL_GetCurrentVideoDriver() + " driver)";
        return false;
    }
    if (SDL_strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0)
        WhenX11ConnectionLost(OnDisplayLost);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // A first guess without the frame: the window is placed and the
    // factor settled once the frame is known (ShowWindow).
    const SDL_Rect usable = UsableArea();
    const int fits = std::max(1, PictureFactorFitting(usable.w, usable.h));
    windowFactor_ = options_.scale > 0 ? std::min(options_.scale, fits) : fits;
    const int width = kDisplayWidth * windowFactor_;
    const int height = kPictureLines * windowFactor_;
    window_ = SDL_CreateWindow("velmora", usable.x + (usable.w - width) / 2, usable.y + (usable.h - height) / 2, width,
                               height, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (window_)
        renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (window_ && !renderer_)
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    // 8-bit RGB widened as the PNG frames are, so the screen shows exactly
    // their colours whatever the renderer would make of RGB565.
    if (renderer_)
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING, kDisplayWidth,
                                     kPictureLines);
    if (!texture_) {
        *error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    managed_ = X11WindowManagerRuns(window_);
    SetIcon();
    lastMouseMoveMs_ = RealMilliseconds();
    SDL_RendererInfo renderer = {};
    SDL_GetRendererInfo(renderer_, &renderer);
    const SDL_Rect screen = ScreenArea();
    // The window's size is reported once it is shown (ReportShape).
    PlatformInfo("display: %s, SDL video driver %s, renderer %s, screen %d x %d (%d x %d usable)%s",
                 SDL_getenv("DISPLAY") ? SDL_getenv("DISPLAY") : "-", SDL_GetCurrentVideoDriver(), renderer.name,
                 screen.w, screen.h, usable.w, usable.h, managed_ ? ", window manager" : "");
    return true;
}

SdlBackend::~SdlBackend()
{
    audio_.Close();
    // The process is ending from inside Xlib; the server cannot answer.
    if (displayLost)
        return;
    if (fullScreen_ && !borderless_)
        SDL_SetWindowFullscreen(window_, 0);
    if (pictureTexture_)
        SDL_DestroyTexture(pictureTexture_);
    if (noticeTexture_)
        SDL_DestroyTexture(noticeTexture_);
    if (texture_)
        SDL_DestroyTexture(texture_);
    if (renderer_)
        SDL_DestroyRenderer(renderer_);
    if (window_)
        SDL_DestroyWindow(window_);
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

SDL_Rect SdlBackend::UsableArea() const
{
    const int display = window_ ? std::max(0, SDL_GetWindowDisplayIndex(window_)) : 0;
    SDL_Rect area = {0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(display, &area) != 0 || area.w <= 0 || area.h <= 0)
        area = ScreenArea();
    return area;
}

SDL_Rect SdlBackend::ScreenArea() const
{
    const int display = window_ ? std::max(0, SDL_GetWindowDisplayIndex(window_)) : 0;
    SDL_Rect area = {0, 0, kDisplayWidth, kPictureLines};
    SDL_GetDisplayBounds(display, &area);
    return area;
}

FrameBorders SdlBackend::Borders() const
{
    FrameBorders borders;
    if (SDL_GetWindowBordersSize(window_, &borders.top, &borders.left, &borders.bottom, &borders.right) != 0)
        return FrameBorders();
    return borders;
}

void SdlBackend::AwaitFrame()
{
    SDL_PumpEvents();
    if (!managed_)
        return;
    // A manager that draws no frame at all costs this wait once per switch.
    const uint32_t start = RealMilliseconds();
    while (Borders().None() && RealMilliseconds() - start < kFullScreenSettleMs) {
        std::this_thread::sleep_for(std::chrono::milliseconds(kSleepSliceMs));
        SDL_PumpEvents();
    }
}

void SdlBackend::PlaceWindow()
{
    const SDL_Rect usable = UsableArea();
    placedBorders_ = Borders();
    const auto [top, left, bottom, right] = placedBorders_;
    const int room = std::max(1, PictureFactorFitting(usable.w - left - right, usable.h - top - bottom));
    windowFactor_ = std::min(windowFactor_, room);
    const int width = kDisplayWidth * windowFactor_;
    const int height = kPictureLines * windowFactor_;
    SDL_SetWindowSize(window_, width, height);
    // Said once, at the size the window really gets.
    if (options_.scale > windowFactor_ && !scaleWarned_) {
        scaleWarned_ = true;
        PlatformWarn("--scale %d does not fit the screen (%d x %d usable, with the window's frame); the window is "
                     "%d x %d", options_.scale, usable.w, usable.h, width, height);
    }
    const int x = usable.x + left + std::max(0, (usable.w - left - right - width) / 2);
    const int y = usable.y + top + std::max(0, (usable.h - top - bottom - height) / 2);
    SDL_SetWindowPosition(window_, x, y);
}

void SdlBackend::Redraw()
{
    if (shownPicture_.pixels)
        RedrawPicture();
    else
        RedrawSurface();
}

bool SdlBackend::FitPictureTexture()
{
    const int width = shownPicture_.width, height = shownPicture_.height;
    if (pictureTexture_ && width == pictureTextureWidth_ && height == pictureTextureHeight_)
        return true;
    if (pictureTexture_)
        SDL_DestroyTexture(pictureTexture_);
    // 32-bit words 0x00RRGGBB, the picture's own pixels: no conversion.
    pictureTexture_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height);
    pictureTextureWidth_ = pictureTexture_ ? width : 0;
    pictureTextureHeight_ = pictureTexture_ ? height : 0;
    if (!pictureTexture_ && !pictureRefused_)
        PlatformWarn("warning: cannot show a %d x %d picture: %s; the window stays black", width, height,
                     SDL_GetError());
    pictureRefused_ = pictureRefused_ || !pictureTexture_;
    return pictureTexture_ != nullptr;
}

void SdlBackend::RedrawPicture()
{
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    int outWidth = 0, outHeight = 0;
    SDL_GetRendererOutputSize(renderer_, &outWidth, &outHeight);
    const DisplayRect fit = FitKeepingAspect(shownPicture_.width, shownPicture_.height, outWidth, outHeight);
    const SDL_Rect target = {fit.x, fit.y, fit.width, fit.height};
    if (FitPictureTexture()) {
        SDL_UpdateTexture(pictureTexture_, nullptr, shownPicture_.pixels, shownPicture_.width * 4);
        // At its own size every pixel lands on one of the screen's; only a
        // picture made for another size is smoothed on its way.
        const bool ownSize = fit.width == shownPicture_.width && fit.height == shownPicture_.height;
        SDL_SetTextureScaleMode(pictureTexture_, ownSize ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
        SDL_RenderCopy(renderer_, pictureTexture_, nullptr, &target);
    }
    Finish(target);
}

void SdlBackend::RedrawSurface()
{
    if (!shownSurface_)
        return;
    static uint8_t picture[kPictureLines][kDisplayWidth * 3];
    for (int y = 0; y < kPictureLines; y++)
        SurfaceLineToRgb(shownSurface_ + (kPictureTopLine + y) * kDisplayLineBytes, picture[y]);
    SDL_UpdateTexture(texture_, nullptr, picture, kDisplayWidth * 3);
    int outWidth = 0;
    int outHeight = 0;
    SDL_GetRendererOutputSize(renderer_, &outWidth, &outHeight);
    const DisplayRect fit = FitPicture(outWidth, outHeight);
    const SDL_Rect target = {fit.x, fit.y, fit.width, fit.height};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &target);
    Finish(target);
}

void SdlBackend::Finish(const SDL_Rect& picture)
{
    const uint32_t now = RealMilliseconds();
    const uint8_t opacity = noticeText_.empty() ? 0 : NoticeOpacity(now - noticeStartMs_);
    const int unit = NoticeUnit(picture.h);
    if (opacity > 0 && (noticeText_ != noticeTextureText_ || unit != noticeTextureUnit_)) {
        const NoticePicture notice = DrawNotice(noticeText_, unit);
        if (noticeTexture_ && (notice.width != noticeWidth_ || notice.height != noticeHeight_)) {
            SDL_DestroyTexture(noticeTexture_);
            noticeTexture_ = nullptr;
        }
        if (!noticeTexture_)
            noticeTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                               notice.width, notice.height);
        // Without a texture the notice is left out; the picture is what matters.
        if (noticeTexture_) {
            SDL_SetTextureBlendMode(noticeTexture_, SDL_BLENDMODE_BLEND);
            SDL_UpdateTexture(noticeTexture_, nullptr, notice.argb.data(), notice.width * 4);
            noticeWidth_ = notice.width;
            noticeHeight_ = notice.height;
            noticeTextureText_ = noticeText_;
            noticeTextureUnit_ = unit;
        }
    }
    if (opacity > 0 && noticeTexture_) {
        SDL_SetTextureAlphaMod(noticeTexture_, opacity);
        const int margin = kNoticeMargin * unit;
        const SDL_Rect where = {picture.x + margin, picture.y + margin, noticeWidth_, noticeHeight_};
        SDL_RenderCopy(renderer_, noticeTexture_, nullptr, &where);
    }
    if (opacity == 0)
        noticeText_.clear();
    noticeDrawnMs_ = now;
    SDL_RenderPresent(renderer_);
}

void SdlBackend::ShowNotice(const std::string& text)
{
    noticeText_ = text;
    noticeStartMs_ = RealMilliseconds();
    // A paused picture is not presented again: the notice shows now.
    Redraw();
}

void SdlBackend::FadeNotice()
{
    if (noticeText_.empty())
        return;
    const uint32_t now = RealMilliseconds();
    if (now - noticeStartMs_ > kNoticeWholeMs && now - noticeDrawnMs_ >= kNoticeFadeStepMs)
        Redraw();
}

void SdlBackend::Present(const uint8_t* surface)
{
    shownPicture_ = PictureView();
    shownSurface_ = surface;
    Redraw();
}

void SdlBackend::ShowPicture(const PictureView& picture)
{
    shownPicture_ = picture;
    Redraw();
}

bool SdlBackend::DrawablePixelSize(int* width, int* height)
{
    return SDL_GetRendererOutputSize(renderer_, width, height) == 0;
}

int SdlBackend::RefreshRate()
{
    SDL_DisplayMode mode;
    if (SDL_GetWindowDisplayMode(window_, &mode) != 0)
        return 0;
    return mode.refresh_rate;
}

void SdlBackend::ShowWindow(bool show)
{
    if (!show) {
        SDL_HideWindow(window_);
        return;
    }
    SDL_ShowWindow(window_);
    SDL_RaiseWindow(window_);
    if (shown_)
        return;
    shown_ = true;
    if (fullScreen_) {
        EnterFullScreen();
    } else {
        // The frame the window manager adds is known only now.
        AwaitFrame();
        PlaceWindow();
    }
    ReportShape();
}

void SdlBackend::SetTitle(const std::string& title)
{
    if (title == title_)
        return;
    title_ = title;
    SDL_SetWindowTitle(window_, title_.c_str());
}

void SdlBackend::SetIcon()
{
    if (options_.iconPath.empty()) {
        PlatformInfo("display: no window icon (the build makes it with the install files)");
        return;
    }
    SDL_Surface* icon = SDL_LoadBMP(options_.iconPath.c_str());
    if (!icon) {
        PlatformWarn("cannot read the window icon %s: %s", options_.iconPath.c_str(), SDL_GetError());
        return;
    }
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
}

void SdlBackend::ShowCursorFor(uint32_t now)
{
    lastMouseMoveMs_ = now;
    if (!cursorShown_)
        SDL_ShowCursor(SDL_ENABLE);
    cursorShown_ = true;
}

void SdlBackend::HideIdleCursor()
{
    if (cursorShown_ && RealMilliseconds() - lastMouseMoveMs_ >= kCursorIdleMs) {
        SDL_ShowCursor(SDL_DISABLE);
        cursorShown_ = false;
    }
}

void SdlBackend::SetFullScreen(bool on)
{
    if (!options_.window)
        SwitchFullScreen(on, Report::kQuietly);
}

bool SdlBackend::FullScreenTookEffect()
{
    // A window manager carries the switch out a little later; on a bare X
    // server nobody does, while SDL believes it done. So the X server's
    // answer decides where there is one: the window covers the whole
    // screen, or the switch did not take.
    const SDL_Rect screen = ScreenArea();
    const uint32_t start = RealMilliseconds();
    for (;;) {
        SDL_PumpEvents();
        SDL_Rect area = {0, 0, 0, 0};
        if (!X11WindowArea(window_, &area)) {
            SDL_GetWindowPosition(window_, &area.x, &area.y);
            SDL_GetWindowSize(window_, &area.w, &area.h);
        }
        if (SDL_RectEquals(&area, &screen))
            return true;
        if (RealMilliseconds() - start >= kFullScreenSettleMs)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(kSleepSliceMs));
    }
}

void SdlBackend::EnterBorderless()
{
    if (!desktopModeRefused_)
        PlatformInfo("display: the desktop full-screen mode did not take; using a borderless window the size of "
                     "the screen");
    desktopModeRefused_ = true;
    SDL_SetWindowFullscreen(window_, 0);
    const SDL_Rect screen = ScreenArea();
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowPosition(window_, screen.x, screen.y);
    SDL_SetWindowSize(window_, screen.w, screen.h);
    SDL_RaiseWindow(window_);
    borderless_ = true;
}

void SdlBackend::LeaveBorderless()
{
    SDL_SetWindowBordered(window_, SDL_TRUE);
    borderless_ = false;
    AwaitFrame();
    PlaceWindow();
}

void SdlBackend::EnterFullScreen()
{
    // A display that refused once is not asked again, so a toggle stays quick.
    if (desktopModeRefused_ || SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0 ||
        !FullScreenTookEffect())
        EnterBorderless();
}

void SdlBackend::ReportShape()
{
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    const DisplayRect fit = FitPicture(width, height);
    PlatformInfo("display: %s %d x %d, picture %d x %d at %d, %d", fullScreen_ ? "full screen" : "window", width,
                 height, fit.width, fit.height, fit.x, fit.y);
}

void SdlBackend::SwitchFullScreen(bool on, Report report)
{
    if (on == fullScreen_)
        return;
    fullScreen_ = on;
    // A hidden window takes the switch when it is shown (ShowWindow):
    // without a window manager a switch made before that never happens.
    if (!shown_)
        return;
    if (on) {
        EnterFullScreen();
    } else if (borderless_) {
        LeaveBorderless();
    } else {
        SDL_SetWindowFullscreen(window_, 0);
        AwaitFrame();
        PlaceWindow();
    }
    if (report == Report::kShape)
        ReportShape();
    Redraw();
}

void SdlBackend::Act(const InputAction& action)
{
    switch (action.kind) {
    case InputAction::kQuit:
        // Latched, so a tap between two polls is not lost.
        RequestExit();
        break;
    case InputAction::kToggleFullScreen:
        SwitchFullScreen(!fullScreen_, Report::kShape);
        break;
    case InputAction::kCommand:
        PushPlayerCommand(action.command);
        break;
    case InputAction::kNone:
        break;
    }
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
            Act(ActionForKey(event.key));
            break;
        case SDL_MOUSEBUTTONDOWN:
            ShowCursorFor(RealMilliseconds());
            Act(ActionForClick(event.button));
            break;
        case SDL_MOUSEMOTION:
            ShowCursorFor(RealMilliseconds());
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
    HideIdleCursor();
    FadeNotice();
    // A frame that arrives (or changes) after the window was placed: fit
    // again, so the window and its frame stay on the usable screen.
    if (shown_ && !fullScreen_ && Borders() != placedBorders_) {
        PlaceWindow();
        ReportShape();
    }
}

void SdlBackend::Sleep(uint32_t ms)
{
    const uint32_t start = RealMilliseconds();
    for (;;) {
        PumpEvents();
        const uint32_t spent = RealMilliseconds() - start;
        if (spent >= ms || ExitRequested() || PlayerCommandWaiting())
            return;
        const uint32_t slice = ms - spent < kSleepSliceMs ? ms - spent : kSleepSliceMs;
        std::this_thread::sleep_for(std::chrono::milliseconds(slice));
    }
}

} // namespace

bool DisplayIsNamed()
{
    return SetEnvironmentValue("DISPLAY") || SetEnvironmentValue("WAYLAND_DISPLAY") ||
           SetEnvironmentValue("SDL_VIDEODRIVER");
}

std::unique_ptr<PlatformBackend> OpenSdlBackend(const SdlBackendOptions& options, std::string* error)
{
    auto backend = std::make_unique<SdlBackend>(options);
    if (!backend->Open(error))
        return nullptr;
    return backend;
}
