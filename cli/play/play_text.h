// The texts both play fronts show: times as m:ss, bars, setting names, a
// song's format line and the log lines, with everything from files made
// safe for a terminal.
#pragma once

#include <cstdint>
#include <string>

#include "player/player_types.h"

// m:ss, or h:mm:ss from an hour on.
std::string clockText(int64_t samples, int sampleRate);
// A bar of width characters, filled in proportion: "=====>-----".
std::string progressText(int64_t done, int64_t total, int width);
// A level meter of width characters: "#####-----".
std::string meterText(int level, int width);

const char* waveformName(int waveform);
const char* volumeCurveName(int curve);
// The settings in one line: waveform, curve, drums (or "engine hifi"
// without the classic settings), voices, gain.
std::string settingsText(const PlayerSettings& settings, double gainDb, bool classicSettings = true);
// "YM6, 50 Hz, 1.7734 MHz, loop from 0:01".
std::string songFormatText(const SongInfo& song, int sampleRate);
// The song's file name, made printable.
std::string songFileName(const SongInfo& song);

// The log lines of a run off a terminal.
// machine: what soundMachineText says the song plays as, or empty.
std::string startLine(const SongInfo& song, int playlistSize, int sampleRate,
                      const std::string& machine = "");
std::string endLine(const SongInfo& song, int playlistSize, int64_t played, int sampleRate);
std::string failureLine(const PlayerEvent& event);

// The next value of a setting a key steps through.
int nextWaveform(int waveform);
int nextVolumeCurve(int curve);
