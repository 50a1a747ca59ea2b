// Private to the platform layer: how its files reach each other's state.
// Nothing outside src/platform includes this.
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"

// Writes "velmora: <message>" on stderr when the run is verbose.
void PlatformLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
bool PlatformVerbose();
// Writes "velmora: <message>" on stderr, always: warnings and failures.
void PlatformWarn(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The SDL window (display_sdl.cpp). All calls are no-ops while it is closed.
bool OpenDisplayWindow(const PlatformOptions& options, std::string* error);
void CloseDisplayWindow();
bool DisplayWindowOpen();
void PresentSurface(const uint8_t* surface);
void ShowDisplayWindow(bool show);
void SetDisplayFullScreen(bool on);
// Drains the window's events: close requests and Escape presses reach the
// exit state; exposure redraws the last picture.
void PumpWindowEvents();
bool EscapeHeld();

// Exit state (keys.cpp).
void ResetExitState();
void NoteExitRequest();   // window closed or Escape pressed: latched
void NoteExitSignal(int signal);  // as if `signal` had arrived (SIGPIPE: stdout closed)
bool ExitKeyDownNow();    // the exit key's state, without pumping or logging
// SIGINT and SIGTERM press the exit key; SIGPIPE is ignored.
void InstallSignalHandlers();
void RestoreSignalHandlers();

// Clock (clock.cpp).
void ResetClock(bool virtualClock);
// The virtual time, read without logging (recording runs on it).
uint32_t VirtualTimeNow();

// Frame output (frame_output.cpp).
bool StartFrameOutput(const PlatformOptions& options, std::string* error);

// Sound (sound.cpp): closes whatever the program left open.
void ShutdownSound();

// Recording (recording.cpp). StartRecording checks the targets and ffmpeg
// and starts writing; false and *error set when it cannot. Frame output
// hands over every presented frame. A broken recording (ffmpeg gone, a full
// disk) makes the exit key read pressed, so the run stops. AbortRecording
// removes whatever FinishRecording did not complete.
bool StartRecording(const PlatformOptions& options, std::string* error);
void RecordPresentedFrame(const uint8_t* surface, int framesPresented);
bool RecordingBroken();
void AbortRecording();
