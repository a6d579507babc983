// A voice's scope drawn as a person sees it: the wave of a quiet voice
// fills the height the scope has at any size, and the view takes its
// colours from the palette, so that a dark theme shows dark.
#include <gtest/gtest.h>

#include <QImage>
#include <QPalette>
#include <cmath>

#include "tests/player_desktop/window_harness.h"
#include "voice_view.h"

namespace {

// The rows of img holding the wave's colour (or a blend of it, where the
// line is smoothed), as the fraction of the view's height between the
// first and the last.
double waveHeightShare(const QImage& img) {
    int top = img.height(), bottom = -1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, y).blue() - img.pixelColor(x, y).red() > 0x40) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return bottom < top ? 0.0 : static_cast<double>(bottom - top) / img.height();
}

struct SizeCase {
    int width;
    int height;
};

TEST(VoiceViewLook, QuietWaveFillsTheScopeAtEverySizeInTheTheme) {
    testApplication();
    VoiceLevels levels;
    levels.wavePoints = 64;
    levels.level[0] = 0;  // the meter (in the same colour) empty
    // A quiet square wave: levels 100 to 140 of 255.
    for (int i = 0; i < 64; ++i) levels.wave[0][i] = (i / 8) % 2 == 0 ? 100 : 140;
    const QPalette dark = darkPalette();
    for (const SizeCase size : {SizeCase{140, 70}, SizeCase{300, 200}, SizeCase{600, 480}}) {
        SCOPED_TRACE(size.height);
        VoiceView view(0);
        view.setPalette(dark);
        view.resize(size.width, size.height);
        view.showVoice(levels, true);
        const QImage img = view.grab().toImage();
        // The scope takes what the name and meter leave: the wave spans most of it.
        const double share = waveHeightShare(img);
        EXPECT_GT(share, size.height < 100 ? 0.3 : 0.6) << share;
        EXPECT_EQ(img.pixelColor(size.width / 2, size.height - 3), dark.color(QPalette::Base));
        if (size.height == 200) img.save(QString::fromUtf8(QUIBREL_TEST_OUTPUT "/voice-dark.png"));
    }
}

}  // namespace
