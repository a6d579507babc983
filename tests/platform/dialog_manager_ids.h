/* Numbers shared by the dialog manager's test script and its tests. */
#pragma once

#define IdSquare 401
#define IdScie 402
#define IdSinus 403
#define IdTriangle 404
#define IdWide 405
#define IdNarrow 406
#define IdLinear 407
#define IdLog 408
#define IdLog2 409
#define IdVoiceA 410
#define IdVoiceC 411

#define IdName 420
#define IdGo 421
#define IdStop 422
