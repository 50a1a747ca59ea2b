#include "platform/keys.h"

#include <csignal>

#include "platform/frame_output.h"
#include "platform/platform_internal.h"

namespace {

constexpr uint16_t kKeyDown = 0x8000;

volatile std::sig_atomic_t exitSignal = 0;
bool exitRequested = false;  // window closed or Escape pressed
bool handlersInstalled = false;
struct sigaction previousInt;
struct sigaction previousTerm;
struct sigaction previousPipe;

void OnExitSignal(int signal)
{
    // A second signal means the first was not heeded: end the process the
    // default way rather than leave the user stuck.
    if (exitSignal != 0) {
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        return;
    }
    exitSignal = signal;
}

} // namespace

bool ExitKeyDownNow()
{
    if (exitSignal != 0 || exitRequested || EscapeHeld() || RecordingBroken())
        return true;
    int exitAfter = PlatformConfig().exitAfter;
    return exitAfter >= 0 && PresentedFrameCount() >= exitAfter;
}

uint16_t KeyState(int keyCode)
{
    PumpWindowEvents();
    uint16_t state = (keyCode == kExitKey && ExitKeyDownNow()) ? kKeyDown : 0;
    PlatformLog("KeyState(%d) = 0x%04x", keyCode, state);
    return state;
}

int ExitSignal() { return exitSignal; }

void ResetExitState()
{
    exitSignal = 0;
    exitRequested = false;
}

void NoteExitRequest() { exitRequested = true; }

void NoteExitSignal(int signal)
{
    if (exitSignal == 0)
        exitSignal = signal;
}

void InstallSignalHandlers()
{
    if (handlersInstalled)
        return;
    struct sigaction action = {};
    action.sa_handler = OnExitSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &previousInt);
    sigaction(SIGTERM, &action, &previousTerm);
    // A closed stdout shows up as a failed write instead, so the run can
    // end cleanly (NoteExitSignal) rather than die mid-frame.
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &previousPipe);
    handlersInstalled = true;
}

void RestoreSignalHandlers()
{
    if (!handlersInstalled)
        return;
    sigaction(SIGINT, &previousInt, nullptr);
    sigaction(SIGTERM, &previousTerm, nullptr);
    sigaction(SIGPIPE, &previousPipe, nullptr);
    handlersInstalled = false;
}
