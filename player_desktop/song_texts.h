// The words and numbers the window shows: times as m:ss, a song's format
// line, song texts made safe, the names of the emulation settings.
#pragma once

#include <QString>
#include <cstdint>

#include "player/player_types.h"

QString clockText(int64_t samples, int sampleRate);
QString formatLine(const SongInfo& song);
QString songText(const std::string& raw);
QString waveformName(int waveform);
QString volumeCurveName(int curve);
