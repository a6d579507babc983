// A measuring run (QUIBREL_PLAYER_STATISTICS set to a number of seconds):
// the program writes "shown" on standard output once its window has first
// been drawn, plays that many seconds more, then writes the run's figures
// on one line and quits: the voice views' frames drawn and the longest gap
// between them, the ticks of their clock, and the times the sound device
// found no samples ready (underruns). It reads the lines "minimise" and
// "show" on standard input and does that to the window, so that a benchmark
// can measure it minimised as a window manager leaves it. Benchmarks read
// it; users never see it.
#pragma once

class PlayerWindow;

// Starts the measuring run when the environment asks for one.
void measureRunIfAsked(PlayerWindow& window);
