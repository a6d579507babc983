// The settings record read and written by setting name.
#include "player/player_types.h"

namespace {

// Distance from VoiceA in the enum: VoiceA gives 0, the enumerator valued one higher gives 1. The
// voice settings must therefore stay consecutive, in the order of voiceEnabled.
int voiceIndex(PlayerSetting setting) {
    return static_cast<int>(setting) - static_cast<int>(PlayerSetting::VoiceA);
}

}  // namespace

int settingValue(const PlayerSettings& settings, PlayerSetting setting) {
    switch (setting) {
        case PlayerSetting::Waveform:
            return settings.waveform;
        case PlayerSetting::VolumeCurve:
            return settings.volumeCurve;
        case PlayerSetting::DrumWidth:
            return settings.drumWidth;
        // Whatever has no case above is taken as a voice, so a new setting of another kind needs
        // its own case here and in setSettingValue.
        default:
            return settings.voiceEnabled[voiceIndex(setting)];
    }
}

// Stores the value without checking its range; callers pass one that suits the setting.
void setSettingValue(PlayerSettings& settings, PlayerSetting setting, int value) {
    switch (setting) {
        case PlayerSetting::Waveform:
            settings.waveform = value;
            break;
        case PlayerSetting::VolumeCurve:
            settings.volumeCurve = value;
            break;
        case PlayerSetting::DrumWidth:
            settings.drumWidth = value;
            break;
        default:
            settings.voiceEnabled[voiceIndex(setting)] = value;
            break;
    }
}
