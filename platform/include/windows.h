// Our stand-in for the Windows services the player uses: window, messages,
// menus, dialogs, message boxes, file dialogs, dropped files and wave-out.
// Only the calls, types and constants the player needs; the values of the
// constants are those the programs' own sources rely on.
#pragma once

#include <cstddef>
#include <cstdint>

#define WINAPI
#define CALLBACK
#define APIENTRY

// Supplies the Win32 types, constants and calls that a windowed program compiles against. A
// registered class carries the window procedure, CreateWindowExA makes a window of that class, and
// the program's loop takes messages with GetMessageA and passes them to the procedure through
// DispatchMessageA. DialogBoxParamA runs a nested loop of its own until the dialog procedure calls
// EndDialog. The wave-out, file dialog and drop headers are included at the end because they build
// on the types defined here.
typedef int BOOL;
typedef unsigned char BYTE;
typedef unsigned short WORD;
// Fixed at 32 bits, since unsigned long has 64 on systems such as 64-bit Linux, where record
// layouts and wraparound would change.
typedef uint32_t DWORD;
typedef unsigned int UINT;
typedef int INT;
typedef int32_t LONG;
typedef uintptr_t UINT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t DWORD_PTR;
// Both message parameters are pointer-sized so that a handle can travel in them, as the HMENU does
// with WM_INITMENU.
typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;
typedef LONG_PTR INT_PTR;
typedef WORD ATOM;
typedef char CHAR;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef void* LPVOID;
typedef UINT MMRESULT;

#define TRUE 1
#define FALSE 0

// Handles are opaque pointers, one kind per service.
struct PlatformWindow;
struct PlatformMenu;
struct PlatformInstance;
struct PlatformCursor;
struct PlatformBrush;
struct PlatformIcon;
struct PlatformDrop;
struct PlatformWaveOut;
// Each of these handles points to its own struct type, so passing an HMENU where an HWND is wanted
// does not compile. HGDIOBJ is a plain void* and gives no such check.
typedef PlatformWindow* HWND;
typedef PlatformMenu* HMENU;
typedef PlatformInstance* HINSTANCE;
typedef PlatformCursor* HCURSOR;
typedef PlatformIcon* HICON;
typedef PlatformBrush* HBRUSH;
typedef void* HGDIOBJ;
typedef PlatformDrop* HDROP;
typedef PlatformWaveOut* HWAVEOUT;
typedef HWAVEOUT* LPHWAVEOUT;

// Cuts out bits 0 to 15, as HIWORD does bits 16 to 31: 0x00030065 splits into 0x0065 and 0x0003.
// Higher bits of a 64-bit value are dropped.
#define LOWORD(l) ((WORD)(((DWORD_PTR)(l)) & 0xffff))
#define HIWORD(l) ((WORD)((((DWORD_PTR)(l)) >> 16) & 0xffff))
// Carries a 16-bit id in a pointer that must not be dereferenced: id 101 becomes address 0x65.
// Larger numbers lose their upper bits in the WORD cast.
#define MAKEINTRESOURCEA(i) ((LPSTR)((UINT_PTR)((WORD)(i))))
// Test this before reading a name as a string. A null pointer passes too, as id 0.
#define IS_INTRESOURCE(r) ((((UINT_PTR)(r)) >> 16) == 0)

struct POINT {
    LONG x;
    LONG y;
};

struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};
typedef MSG* LPMSG;

typedef LRESULT(CALLBACK* WNDPROC)(HWND, UINT, WPARAM, LPARAM);
typedef INT_PTR(CALLBACK* DLGPROC)(HWND, UINT, WPARAM, LPARAM);

struct WNDCLASSA {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
};

// Messages.
#define WM_NULL 0x0000
#define WM_DESTROY 0x0002
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_INITMENU 0x0116
#define WM_DROPFILES 0x0233
// Numbers from here up are for the program's own messages; the system's window messages stay
// below.
#define WM_USER 0x0400
#define MM_WOM_OPEN 0x3BB
#define MM_WOM_CLOSE 0x3BC
#define MM_WOM_DONE 0x3BD

// Window class and window styles.
#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define WS_OVERLAPPED 0x00000000L
#define WS_MINIMIZEBOX 0x00020000L
#define WS_SYSMENU 0x00080000L
// Equals WS_BORDER | WS_DLGFRAME, so a test for a caption must compare both bits: a window with
// only WS_BORDER also gives a nonzero result under this mask.
#define WS_CAPTION 0x00C00000L
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_VSCROLL 0x00200000L
#define WS_HSCROLL 0x00100000L
#define WS_THICKFRAME 0x00040000L
// Same bit as WS_MINIMIZEBOX, just as WS_TABSTOP equals WS_MAXIMIZEBOX. Which meaning holds
// depends on whether the style belongs to a control or to a top-level window.
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L
#define WS_MAXIMIZEBOX 0x00010000L
#define WS_EX_DLGMODALFRAME 0x00000001L
#define WS_EX_CLIENTEDGE 0x00000200L
#define WS_EX_STATICEDGE 0x00020000L
#define CW_USEDEFAULT ((int)0x80000000)
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_SHOWDEFAULT 10
#define IDC_ARROW MAKEINTRESOURCEA(32512)
#define WHITE_BRUSH 0

// Menus.
#define MF_BYCOMMAND 0x0000
// Zero, so it cannot be found with a mask; an item is enabled when neither MF_GRAYED nor
// MF_DISABLED is set.
#define MF_ENABLED 0x0000
#define MF_GRAYED 0x0001
#define MF_DISABLED 0x0002
#define MF_CHECKED 0x0008

// Dialog template styles.
#define DS_ABSALIGN 0x0001L
#define DS_SETFONT 0x0040L
#define DS_MODALFRAME 0x0080L
#define DS_3DLOOK 0x0004L
#define DS_CENTER 0x0800L
#define DS_CENTERMOUSE 0x1000L

// Control styles and notifications.
#define BS_PUSHBUTTON 0x00000000L
#define BS_DEFPUSHBUTTON 0x00000001L
#define BS_CHECKBOX 0x00000002L
#define BS_AUTOCHECKBOX 0x00000003L
#define BS_RADIOBUTTON 0x00000004L
#define BS_3STATE 0x00000005L
#define BS_AUTO3STATE 0x00000006L
#define BS_GROUPBOX 0x00000007L
#define BS_AUTORADIOBUTTON 0x00000009L
// The button types are numbers, not flags, so mask first and then compare for equality.
// BS_AUTORADIOBUTTON (9) contains the bit of BS_DEFPUSHBUTTON (1), and a plain bit test would
// confuse them.
#define BS_TYPEMASK 0x0000000FL
#define BS_LEFTTEXT 0x00000020L
#define BS_CENTER 0x00000300L
#define SS_LEFT 0x00000000L
#define SS_CENTER 0x00000001L
#define SS_RIGHT 0x00000002L
#define SS_NOPREFIX 0x00000080L
#define SS_NOTIFY 0x00000100L
#define LBS_NOTIFY 0x0001L
#define LBS_SORT 0x0002L
#define LBS_NOINTEGRALHEIGHT 0x0100L
#define ES_LEFT 0x0000L
#define ES_AUTOHSCROLL 0x0080L
#define BN_CLICKED 0
// Packs a control id and its notification code for WM_COMMAND: id 5 with code 1 gives 0x00010005.
// With BN_CLICKED, which is 0, the result is just the id.
#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)(((WORD)(l)) | (((DWORD)(WORD)(h)) << 16)))

// Dialogs and message boxes.
#define IDOK 1
#define IDCANCEL 2
#define BST_UNCHECKED 0
#define BST_CHECKED 1
#define MB_OK 0x00000000L
#define MB_ICONHAND 0x00000010L
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONEXCLAMATION 0x00000030L
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONINFORMATION 0x00000040L

ATOM WINAPI RegisterClassA(const WNDCLASSA* wndClass);
HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                            int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
BOOL WINAPI ShowWindow(HWND window, int showCommand);
BOOL WINAPI UpdateWindow(HWND window);
LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL WINAPI DestroyWindow(HWND window);
BOOL WINAPI SetWindowTextA(HWND window, LPCSTR text);
int WINAPI GetWindowTextA(HWND window, LPSTR text, int maxCount);
BOOL WINAPI InvalidateRect(HWND window, const RECT* rect, BOOL erase);
HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR cursorName);
HGDIOBJ WINAPI GetStockObject(int object);

// Returns 0 for WM_QUIT, which is what ends the usual message loop.
BOOL WINAPI GetMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax);
BOOL WINAPI TranslateMessage(const MSG* msg);
LRESULT WINAPI DispatchMessageA(const MSG* msg);
BOOL WINAPI PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void WINAPI PostQuitMessage(int exitCode);

BOOL WINAPI EnableMenuItem(HMENU menu, UINT idEnableItem, UINT enable);
HMENU WINAPI GetMenu(HWND window);

INT_PTR WINAPI DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC dialogProc,
                               LPARAM initParam);
// Sets the value DialogBoxParamA will return. The dialog procedure still runs on to its own return
// before the dialog goes away.
BOOL WINAPI EndDialog(HWND dialog, INT_PTR result);
// Checks one button and clears the others from firstButton to lastButton, so the ids of a group
// need to be consecutive.
BOOL WINAPI CheckRadioButton(HWND dialog, int firstButton, int lastButton, int checkButton);
BOOL WINAPI CheckDlgButton(HWND dialog, int button, UINT check);
UINT WINAPI IsDlgButtonChecked(HWND dialog, int button);

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

// Program entry, defined by the program and called by the platform's main().
int WINAPI WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine, int showCommand);

#include "commdlg.h"
#include "mmsystem.h"
#include "shellapi.h"
