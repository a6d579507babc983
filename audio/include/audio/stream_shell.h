// What the streamer tells the shell: the Stop command on or off, the idle
// title, and the box shown when the device cannot be opened. Declared here,
// defined by the application, which owns the menu, the titles and the texts.
#pragma once

// The Stop item enabled, on every start of a stream.
void enableStopItem();
// The Stop item grayed and the idle title shown, on every stop.
void showIdle();
// The device refused to open: the user is told.
void showDeviceOpenFailed();
