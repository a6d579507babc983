/* Numbers shared by the sample script and the tests that read its tables. */
#pragma once
#ifndef RC_INVOKED
/* Only C++ reads this; the resource compiler skips it. */
inline constexpr int kSampleDialogCount = 2;
#endif

#define CmdOpen 201
#define CmdClose 202
#define CmdRecent 203
#define CmdNested 204
#define CmdHelp (CmdOpen + 100)

#define IdRadioA 301
#define IdRadioB 302
#define IdRadioC 303
#define IdRadioD 304
#define IdCheck 305
#define IdList 306
#define IdDefault 307

#define SAMPLE_DIALOG_ID 40
