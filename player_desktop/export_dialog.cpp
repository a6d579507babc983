// The Export dialog's widgets. The file name follows the format chosen
// (its extension changes with it) and the format the extension typed; OK
// waits for a target.
#include "export_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

// Builds the form and keeps format, rate and target in step. A format picked in the box goes
// through formatChanged, which rewrites the file name; a text change goes through targetTyped,
// which may pick another format. Each blocks the other's signal while it writes, so that one
// change does not come back as a second. format() and target() read the widgets when called, and
// accept() closes the dialog only once the folder question is settled.
ExportDialog::ExportDialog(std::vector<ExportFormatChoice> formats, bool intoFolder, const QString& suggested,
                           QWidget* parent, int engineRate)
    : QDialog(parent), formats_(std::move(formats)), intoFolder_(intoFolder) {
    setWindowTitle(intoFolder ? QStringLiteral("Export songs") : QStringLiteral("Export song"));
    formatBox_ = new QComboBox;
    formatBox_->setAccessibleName(QStringLiteral("Format"));
    // The box's rows stand in the order of formats_, so that a row's index is also the index into
    // the vector.
    for (const ExportFormatChoice& format : formats_) formatBox_->addItem(format.name);
    targetEdit_ = new QLineEdit(suggested);
    targetEdit_->setMinimumWidth(fontMetrics().averageCharWidth() * 48);
    targetEdit_->setAccessibleName(intoFolder ? QStringLiteral("Folder") : QStringLiteral("File"));
    auto* browse = new QPushButton(QStringLiteral("&Browse…"));
    browse->setAccessibleName(QStringLiteral("Browse"));
    auto* targetRow = new QHBoxLayout;
    targetRow->addWidget(targetEdit_, 1);
    targetRow->addWidget(browse);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&Export"));
    // The engine's own rate first, then the usual rates of sound files.
    rateBox_ = new QComboBox;
    rateBox_->setAccessibleName(QStringLiteral("Sample rate"));
    rateBox_->addItem(QStringLiteral("%1 Hz (the engine's)").arg(engineRate), engineRate);
    // The engine's rate is left out here because it is already the first row: with an engine at
    // 44100 Hz the box lists 44100, 22050 and 48000.
    for (int rate : {22050, 44100, 48000})
        if (rate != engineRate) rateBox_->addItem(QStringLiteral("%1 Hz").arg(rate), rate);
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("&Format:"), formatBox_);
    form->addRow(QStringLiteral("&Rate:"), rateBox_);
    // A form row made from text and a layout gets no buddy by itself, so the label is made by hand
    // for its shortcut to reach the edit.
    auto* targetLabel = new QLabel(intoFolder ? QStringLiteral("Into f&older:") : QStringLiteral("F&ile:"));
    targetLabel->setBuddy(targetEdit_);
    form->addRow(targetLabel, targetRow);
    form->addRow(buttons);
    // The local button named browse hides the method, hence this->.
    connect(browse, &QPushButton::clicked, this, [this] { this->browse(); });
    // Connected only after the boxes are filled: the first addItem already changes the index, and
    // formatChanged needs the edit and the rate box to exist.
    connect(formatBox_, &QComboBox::currentIndexChanged, this, [this] { formatChanged(); });
    connect(targetEdit_, &QLineEdit::textChanged, this, [this, buttons](const QString& text) {
        buttons->button(QDialogButtonBox::Ok)->setEnabled(!text.isEmpty());
        targetTyped();
    });
    // accept is virtual, so this reaches the override below with its folder question.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    buttons->button(QDialogButtonBox::Ok)->setEnabled(!suggested.isEmpty());
    // Brings the rate box in line with the first format and gives the suggested name its
    // extension.
    formatChanged();
}

ExportFormatChoice ExportDialog::format() const {
    // currentIndex() is -1 when no row is chosen, which max turns into the first format. formats_
    // must hold at least one entry.
    ExportFormatChoice chosen = formats_[static_cast<size_t>(std::max(0, formatBox_->currentIndex()))];
    chosen.rate = rateBox_->isEnabled() ? rateBox_->currentData().toInt() : 0;
    return chosen;
}

std::string ExportDialog::target() const {
    const std::string typed = targetEdit_->text().toStdString();
    // Another suffix is kept: "tune.xyz" with FLAC chosen gives "tune.xyz.flac".
    return intoFolder_ ? typed : withExtension(typed, format().extension);
}

// A file name takes the extension of the format chosen. The classic WAV
// and Opus have rates of their own (22050 Hz; 48000 Hz).
void ExportDialog::formatChanged() {
    const ExportFormatChoice& chosen = formats_[static_cast<size_t>(std::max(0, formatBox_->currentIndex()))];
    rateBox_->setEnabled(chosen.encoded && chosen.format != EncodedFormat::Opus);
    if (intoFolder_ || targetEdit_->text().isEmpty()) return;
    // Keeps the rewritten name from coming back through targetTyped. The Export button needs no
    // update, since the text was not empty and stays so.
    const QSignalBlocker quiet(targetEdit_);
    const QString typed = targetEdit_->text();
    const QFileInfo file(typed);
    const QString folder = typed.contains(QChar('/')) ? file.path() + QChar('/') : QString();
    // Only the last suffix is replaced: "/music/tune.v2.wav" with FLAC chosen becomes
    // "/music/tune.v2.flac".
    targetEdit_->setText(folder + file.completeBaseName() + QChar('.') + format().extension);
}

void ExportDialog::browse() {
    const QString start = targetEdit_->text();
    const QString chosen =
        intoFolder_
            ? QFileDialog::getExistingDirectory(this, QStringLiteral("Export into a folder"), start)
            : QFileDialog::getSaveFileName(this, QStringLiteral("Export to a file"), start,
                                           QStringLiteral("%1 (*.%2)").arg(format().name, format().extension),
                                           nullptr, QFileDialog::DontConfirmOverwrite);
    // Empty means the chooser was cancelled. Otherwise setText emits textChanged, so a browsed
    // name picks its format just as a typed one does.
    if (!chosen.isEmpty()) targetEdit_->setText(chosen);
}

// An extension typed that is a format's chooses that format (the one chosen
// when several share it); any other is kept, the format's added after it.
void ExportDialog::targetTyped() {
    if (intoFolder_) return;
    const QString suffix = QFileInfo(targetEdit_->text()).suffix();
    if (suffix.isEmpty() || suffix.compare(format().extension, Qt::CaseInsensitive) == 0) return;
    for (size_t i = 0; i < formats_.size(); ++i) {
        if (suffix.compare(formats_[i].extension, Qt::CaseInsensitive) != 0) continue;
        // Without the block formatChanged would rewrite the text under the user's cursor. It
        // therefore does not run, and the rate box has to be set here by the same rule.
        const QSignalBlocker quiet(formatBox_);
        formatBox_->setCurrentIndex(static_cast<int>(i));
        rateBox_->setEnabled(formats_[i].encoded && formats_[i].format != EncodedFormat::Opus);
        return;
    }
}

void ExportDialog::accept() {
    const QString typed = targetEdit_->text();
    const QString folder = intoFolder_ ? typed : QFileInfo(typed).path();
    // A bare file name has "." as its path, which is not absolute, so no question is asked for it.
    if (QFileInfo(folder).isAbsolute() && !QFileInfo::exists(folder)) {
        const auto answer = QMessageBox::question(
            this, windowTitle(), QStringLiteral("The folder %1 does not exist. Make it?").arg(folder),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
        if (answer != QMessageBox::Yes) return;
        if (!QDir().mkpath(folder)) {
            QMessageBox::warning(this, windowTitle(),
                                 QStringLiteral("The folder %1 cannot be made.").arg(folder));
            return;
        }
    }
    QDialog::accept();
}
