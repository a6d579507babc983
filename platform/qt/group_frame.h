// A dialog's group frame drawn as the classic dialog draws it: an etched
// rectangle whose top line runs through the middle of the caption, which
// interrupts it. The frame keeps its template rectangle and takes no input.
#pragma once

#include <string>

#include <QGroupBox>

namespace desktop {

class GroupFrame : public QGroupBox {
public:
    GroupFrame(const std::string& text, QWidget* parent);

    // The height at which the top line runs: half the caption's line.
    int topLineY() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString caption_;  // with its & marks
};

}  // namespace desktop
