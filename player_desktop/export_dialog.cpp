// The Export dialog's widgets. The file name follows the format chosen
// (its extension changes with it), and OK waits for a target.
#include "export_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

ExportDialog::ExportDialog(std::vector<ExportFormatChoice> formats, bool intoFolder, const QString& suggested,
                           QWidget* parent)
    : QDialog(parent), formats_(std::move(formats)), intoFolder_(intoFolder) {
    setWindowTitle(intoFolder ? QStringLiteral("Export songs") : QStringLiteral("Export song"));
    formatBox_ = new QComboBox;
    formatBox_->setAccessibleName(QStringLiteral("Format"));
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
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("&Format:"), formatBox_);
    auto* targetLabel = new QLabel(intoFolder ? QStringLiteral("Into &folder:") : QStringLiteral("F&ile:"));
    targetLabel->setBuddy(targetEdit_);
    form->addRow(targetLabel, targetRow);
    form->addRow(buttons);
    connect(browse, &QPushButton::clicked, this, [this] { this->browse(); });
    connect(formatBox_, &QComboBox::currentIndexChanged, this, [this] { formatChanged(); });
    connect(targetEdit_, &QLineEdit::textChanged, this, [buttons](const QString& text) {
        buttons->button(QDialogButtonBox::Ok)->setEnabled(!text.isEmpty());
    });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    buttons->button(QDialogButtonBox::Ok)->setEnabled(!suggested.isEmpty());
    formatChanged();
}

const ExportFormatChoice& ExportDialog::format() const {
    return formats_[static_cast<size_t>(std::max(0, formatBox_->currentIndex()))];
}

std::string ExportDialog::target() const {
    const std::string typed = targetEdit_->text().toStdString();
    return intoFolder_ ? typed : withExtension(typed, format().extension);
}

// A file name takes the extension of the format chosen.
void ExportDialog::formatChanged() {
    if (intoFolder_ || targetEdit_->text().isEmpty()) return;
    const QString typed = targetEdit_->text();
    const QFileInfo file(typed);
    const QString folder = typed.contains(QChar('/')) ? file.path() + QChar('/') : QString();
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
    if (!chosen.isEmpty()) targetEdit_->setText(chosen);
}
