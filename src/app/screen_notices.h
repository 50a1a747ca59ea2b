// What the player says on screen when the viewer acts (a pause, a seek, a
// saved picture, the sound): one short line each, shown over the picture by
// the backend and faded out (handheld/shell.h). The same texts reach the
// page. Nothing here reaches the frames, checksums or recordings.
#pragma once

#include <string>

// "intro 0:05.2" or "scene 3 0:41.2": where frame `frame` lies.
std::string PlaceOfFrame(int frame);
// After a seek: where it led. After a frame step: the frame's number too.
std::string SeekNotice(int frame);
std::string StepNotice(int frame);
std::string PauseNotice(bool paused);
std::string MuteNotice(bool muted);
std::string VolumeNotice(int percent);
// `path` is the saved file's; the notice names the file alone.
std::string SavedNotice(const std::string& path);
std::string PictureNotice(bool remastered);
// A played remaster that falls behind the screen renders smaller for a while.
std::string RenderSizeNotice(double scale);

// Shows `text` over the picture; a pause also sets the page's pause sign.
void ShowNotice(const std::string& text);
void ShowPausedNotice(bool paused);
