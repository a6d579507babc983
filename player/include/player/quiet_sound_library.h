// Keeps the sound library's own messages off the terminal. Without a sound
// card, ALSA prints a handful of "ALSA lib ..." lines for each device it
// tries, before the program can say in one line of its own why there is no
// sound.
#pragma once

// Gives ALSA, when the system has it, an error handler that prints nothing.
// Call before the sound system starts; the handler stays for the process.
void quietSoundLibrary();
