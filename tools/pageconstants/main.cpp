// velmora-page-constants OUT: writes the page's constants (web/site) from the
// program's own tables, so the page never copies a C++ number or list: the
// controls with their keys and help, the player commands' and sound calls'
// numbers, the data set's files and the picture's place on the display.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "mkdata/data_set.h"
#include "platform/backend/sound_call.h"
#include "platform/base/display_layout.h"
#include "platform/base/player_controls.h"

namespace {

// A JavaScript string literal.
std::string Quoted(const std::string& text)
{
    std::string out = "'";
    for (char c : text) {
        if (c == '\'' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "'";
}

const char* KindName(ControlKind kind)
{
    switch (kind) {
    case ControlKind::kQuit:
        return "quit";
    case ControlKind::kFullScreen:
        return "fullScreen";
    case ControlKind::kCommand:
        return "command";
    }
    return "";
}

std::string Constants()
{
    std::string js = "// Made by velmora-page-constants from the program's tables: not edited by hand.\n"
                     "'use strict';\n"
                     "globalThis.velmoraConstants = Object.freeze({\n";
    js += "    controls: [\n";
    for (const PlayerControl& control : PlayerControls()) {
        std::string keys;
        for (const std::string& key : control.keys)
            keys += (keys.empty() ? "" : ", ") + Quoted(key);
        js += "        { kind: " + Quoted(KindName(control.kind)) +
              ", command: " + std::to_string(static_cast<int>(control.command)) + ", keys: [" + keys +
              "], label: " + Quoted(control.label) + ", help: " + Quoted(control.help) +
              ", repeats: " + (control.repeats ? "true" : "false") + " },\n";
    }
    js += "    ],\n";
    // The commands the page sends without a key (its touch controls) and the
    // sound calls whose state it shows.
    using C = PlayerCommandKind;
    const auto number = [](auto value) { return std::to_string(static_cast<int>(value)); };
    js += "    command: { togglePause: " + number(C::kTogglePause) + ", toggleMute: " + number(C::kToggleMute) +
          ", togglePicture: " + number(C::kTogglePicture) + ", seekChapter: " + number(C::kSeekChapter) + " },\n";
    using Op = SoundCall::Op;
    js += "    soundCall: { playSong: " + number(Op::kPlaySong) + ", pause: " + number(Op::kPause) +
          ", mute: " + number(Op::kMute) + ", volume: " + number(Op::kVolume) + " },\n";
    // The core files lead the data set's list; the remaster's follow them.
    const auto files = [](const char* const* first, const char* const* last) {
        std::string list;
        for (const char* const* name = first; name != last; ++name)
            list += (list.empty() ? "" : ", ") + Quoted(*name);
        return list;
    };
    const char* const* remasterFiles = std::begin(kDataSetFiles) + std::size(kCoreDataSetFiles);
    js += "    dataFiles: [" + files(std::begin(kCoreDataSetFiles), std::end(kCoreDataSetFiles)) + "],\n";
    js += "    remasterDataFiles: [" + files(remasterFiles, std::end(kDataSetFiles)) + "],\n";
    js += "    pictureWidth: " + std::to_string(kDisplayWidth) + ",\n";
    js += "    pictureLines: " + std::to_string(kPictureLines) + ",\n";
    js += "    firstPictureLine: " + std::to_string(kPictureTopLine) + ",\n";
    js += "});\n";
    return js;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: velmora-page-constants OUT\n", stderr);
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << Constants();
    out.close();
    if (!out) {
        std::fprintf(stderr, "velmora-page-constants: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
