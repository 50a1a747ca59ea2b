/*
 * Writes Fxx effects that set ticks per row and tempo into pattern cells, and replays those same
 * effects to count frames to a position in the song. Put checks the row and the 1..255 range and
 * writes the effect. SetTempo puts the speed on the kick channel and the tempo on the snare
 * channel of one row, so a single row changes both. FramesUntil walks the order list row by row,
 * applies each row's Fxx before timing that row, and stops at the requested position.
 */
#include "mkdata/music_timing.h"

#include <stdexcept>
#include <string>

#include "mkdata/music_arranger.h"

namespace {

constexpr int kMinBpm = 32;  // Fxx below this sets the speed

void Put(XmPattern& pattern, int row, int channel, int value)
{
    if (row < 0 || row >= pattern.rows || value < 1 || value > 255)
        throw std::invalid_argument("music timing: F" + std::to_string(value) + " on row " + std::to_string(row));
    XmCell& cell = pattern.At(row, channel);
    cell.effect = kXmEffectSpeed;
    cell.param = static_cast<uint8_t>(value);
}

} // namespace

void SetTempo(XmPattern& pattern, int row, Tempo tempo)
{
    if (tempo.bpm < kMinBpm)
        throw std::invalid_argument("music timing: tempo " + std::to_string(tempo.bpm) + " below 32");
    SetSpeed(pattern, row, tempo.speed);
    Put(pattern, row, kChSnare, tempo.bpm);
}

void SetSpeed(XmPattern& pattern, int row, int speed)
{
    // A value of 32 or more in Fxx would be read as a tempo, not as a speed.
    if (speed >= kMinBpm)
        throw std::invalid_argument("music timing: speed " + std::to_string(speed) + " above 31");
    Put(pattern, row, kChKick, speed);
}

int64_t FramesUntil(const XmModule& module, int order, int row, int rate)
{
    const int orders = static_cast<int>(module.orders.size());
    const bool inSong = order >= 0 && order < orders && row >= 0 && row < module.patterns.at(module.orders[order]).rows;
    // Order equal to the order count, at row 0, is accepted as the end of the song.
    if (!inSong && !(order == orders && row == 0))
        throw std::invalid_argument("music timing: no row " + std::to_string(row) + " in order " +
                                    std::to_string(order));
    Tempo tempo{module.speed, module.bpm};
    int64_t frames = 0;
    for (int o = 0; o < orders; ++o) {
        const XmPattern& pattern = module.patterns.at(module.orders[o]);
        for (int r = 0; r < pattern.rows; ++r) {
            if (o == order && r == row)
                return frames;
            // Effects take hold on the row that carries them.
            for (int ch = 0; ch < pattern.channels; ++ch) {
                const XmCell& cell = pattern.At(r, ch);
                if (cell.effect != kXmEffectSpeed || cell.param == 0)
                    continue;
                (cell.param < kMinBpm ? tempo.speed : tempo.bpm) = cell.param;
            }
            // The tick is rounded down before it is multiplied. At 48000 Hz and 160 BPM, 240000 /
            // 320 = 750 frames a tick, so seven ticks make 5250 frames a row.
            frames += int64_t{tempo.speed} * (int64_t{rate} * 5 / (2 * tempo.bpm));
        }
    }
    return frames;
}
