// The words and numbers the window shows: times as m:ss, a song's format
// line, song texts made safe, the names of the emulation settings.
#pragma once

#include <QString>
#include <cstdint>
#include <string>

#include "player/player_types.h"

QString clockText(int64_t samples, int sampleRate);
// "YM3, 2 MHz clock, 50 Hz frames", then the machine it plays as when one is given.
QString formatLine(const SongInfo& song, const std::string& machine = "");
QString songText(const std::string& raw);
// The text as the song has it (in UTF-8), for places that show text as
// text and need nothing escaped (a desktop's media controls).
QString plainSongText(const std::string& raw);
QString waveformName(int waveform);
QString volumeCurveName(int curve);
