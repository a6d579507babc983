/* Command numbers of the main menu and control numbers of the dialogs,
   shared by the resource script and the program's sources. */
#pragma once

/* Menu commands. */
#define CmdPlay 110
#define CmdStop 111
#define CmdQuit 112
#define CmdEmulation 113
#define CmdAbout 114
#define CmdSong 115
#define CmdReplay 116
#define CmdPlayList 117
#define CmdWaveSample 118

/* Emulation dialog: waveform, DigiDrum width, volume curve and voices. */
#define CtrlSquare 101
#define CtrlScie 102
#define CtrlSinus 103
#define CtrlTriangular 104
#define CtrlDrum8 105
#define CtrlDrum4 106
#define CtrlLogarithm 107
#define CtrlLinear 108
#define CtrlLogarithm2 109
#define CtrlVoiceA 113
#define CtrlVoiceB 114
#define CtrlVoiceC 115

/* The play-list dialog, which nothing opens. */
#define CtrlPlayList 201
#define CtrlPlayListAdd 202
#define CtrlPlayListDelete 203
#define CtrlPlayListDone 204
