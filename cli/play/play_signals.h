// The signals that end a play run (SIGINT, SIGTERM, SIGHUP when the
// terminal closes) are caught and only noted, so that the front can put the
// terminal back and close the sound device before the run ends as the
// signal would have ended it.
#pragma once

// Installs the handlers (without SA_RESTART: a wait for keys returns);
// a signal already ignored (nohup) stays ignored.
void catchEndingSignals();
// The signal that asked the run to end, or 0.
int endingSignal();
// Ends the process as the signal would have (its exit status), or returns
// status when there was none.
int endAsSignalOr(int signal, int status);
