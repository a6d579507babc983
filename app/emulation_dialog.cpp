// The emulation parameters dialog: it opens showing the recorded choices and
// applies every click at once; there is no Cancel, OK or closing only close it.
#include <windows.h>

#include "app/app.h"
#include "app/resource.h"
#include "audio/live_settings.h"

namespace {

// The radio button standing for a recorded value, or 0 (none marked).
int waveformControl(int waveform) {
    switch (waveform) {
        case Square:
            return CtrlSquare;
        case Scie:
            return CtrlScie;
        case Sinus:
            return CtrlSinus;
        case Triangular:
            return CtrlTriangular;
        default:
            return 0;
    }
}

int volumeCurveControl(int curve) {
    switch (curve) {
        case Logarithm:
            return CtrlLogarithm;
        case Linear:
            return CtrlLinear;
        case Logarithm2:
            return CtrlLogarithm2;
        default:
            return 0;
    }
}

void showRecordedChoices(HWND dialog) {
    const EmulationSettings& settings = dialogSettings;
    CheckRadioButton(dialog, CtrlSquare, CtrlTriangular, waveformControl(settings.waveform));
    CheckRadioButton(dialog, CtrlDrum8, CtrlDrum4, settings.drumWidth == 8 ? CtrlDrum8 : CtrlDrum4);
    CheckRadioButton(dialog, CtrlLogarithm, CtrlLogarithm2, volumeCurveControl(settings.volumeCurve));
    const int voiceControls[3] = {CtrlVoiceA, CtrlVoiceB, CtrlVoiceC};
    for (int voice = 0; voice < 3; ++voice) {
        CheckDlgButton(dialog, voiceControls[voice],
                       settings.voiceEnabled[voice] == 1 ? BST_CHECKED : BST_UNCHECKED);
    }
}

// Applies the change a control stands for; other controls change nothing.
void applyControl(int control) {
    switch (control) {
        case CtrlSquare:
            changeWaveform(Square);
            break;
        case CtrlScie:
            changeWaveform(Scie);
            break;
        case CtrlSinus:
            changeWaveform(Sinus);
            break;
        case CtrlTriangular:
            changeWaveform(Triangular);
            break;
        case CtrlDrum8:
            changeDrumWidth(8);
            break;
        case CtrlDrum4:
            changeDrumWidth(4);
            break;
        case CtrlLogarithm:
            changeVolumeCurve(Logarithm);
            break;
        case CtrlLinear:
            changeVolumeCurve(Linear);
            break;
        case CtrlLogarithm2:
            changeVolumeCurve(Logarithm2);
            break;
        case CtrlVoiceA:
            toggleVoice(0);
            break;
        case CtrlVoiceB:
            toggleVoice(1);
            break;
        case CtrlVoiceC:
            toggleVoice(2);
            break;
        default:
            break;
    }
}

}  // namespace

INT_PTR CALLBACK EmulationDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            showRecordedChoices(dialog);
            return TRUE;
        case WM_COMMAND:
            // The notification code is not looked at: any message from a control counts.
            if (LOWORD(wParam) == IDOK) {
                EndDialog(dialog, 1);
                return TRUE;
            }
            applyControl(LOWORD(wParam));
            return FALSE;
        case WM_CLOSE:
            EndDialog(dialog, 1);
            return TRUE;
        default:
            return FALSE;
    }
}
