// The demo songs shipped in songs/, composed as register frames.
#pragma once

#include "tools/ym_member_writer.h"

// A-minor tune at 125 beats a minute: envelope bass, noise drums, square lead.
ComposedSong composeEnvelopeBassDemo();

// F-major tune at 150 beats a minute: plucked bass, square lead, DigiDrums.
ComposedSong composeDigiDrumDemo();
