// Files dropped on a window, in our Windows stand-in.
#pragma once

#include "windows.h"

void WINAPI DragAcceptFiles(HWND window, BOOL accept);
UINT WINAPI DragQueryFileA(HDROP drop, UINT file, LPSTR path, UINT pathSize);
void WINAPI DragFinish(HDROP drop);
