// Message boxes and file dialogs shown for the layer's modal requests.
#include "modal_requests.h"

#include <QFile>
#include <QGridLayout>
#include <QSpacerItem>
#include <QStringList>

#include "window_frame.h"

namespace desktop {

namespace {

constexpr UINT kIconMask = 0xF0;
constexpr UINT kIconQuestion = 0x20;

QString ansi(const std::string& text) {
    return QString::fromLocal8Bit(text.c_str());
}

void setFilters(QFileDialog& dialog, const platform::FileDialogRequest& request) {
    QStringList filters;
    for (const auto& [description, patterns] : request.filters) filters << nameFilter(description, patterns);
    if (filters.isEmpty()) return;
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters(filters);
    int index = request.filterIndex >= 1 ? static_cast<int>(request.filterIndex) - 1 : 0;
    dialog.selectNameFilter(filters.value(index, filters.first()));
}

// An accepted dialog hands over its path in the file system's encoding (the
// layer refuses a path longer than the program's buffer as a cancel would).
void answer(QFileDialog& dialog, int result) {
    QString path = dialog.selectedFiles().value(0);
    if (result == QDialog::Accepted && !path.isEmpty())
        platform::answerFileDialog(QFile::encodeName(path).toStdString());
    else
        platform::cancelFileDialog();
}

// A box is at least as wide as its title bar needs for the whole caption: a
// blank item across the box's layout holds that width (the box computes its
// own size from its layout).
void fitCaption(QMessageBox& box) {
    auto* grid = dynamic_cast<QGridLayout*>(box.layout());
    if (grid == nullptr) return;
    int width = titleBarWidth(box.windowTitle());
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0,
                  1, grid->columnCount());
}

}  // namespace

QMessageBox::Icon messageBoxIcon(UINT flags) {
    switch (flags & kIconMask) {
        case MB_ICONHAND:
            return QMessageBox::Critical;
        case kIconQuestion:
            return QMessageBox::Question;
        case MB_ICONEXCLAMATION:
            return QMessageBox::Warning;
        case MB_ICONINFORMATION:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
    }
}

// Every box the program shows has the single OK button; closing it answers OK.
QMessageBox* openMessageBox(const platform::MessageBoxRequest& request, QWidget* owner) {
    auto* box = new QMessageBox(messageBoxIcon(request.flags), ansi(request.caption), ansi(request.text),
                                QMessageBox::Ok, owner);
    fitCaption(*box);
    box->setWindowModality(Qt::ApplicationModal);
    QObject::connect(box, &QDialog::finished, box, [box] {
        platform::answerMessageBox(IDOK);
        box->deleteLater();
    });
    box->show();
    return box;
}

QString nameFilter(const std::string& description, const std::string& patterns) {
    QStringList list;
    for (const QString& pattern : ansi(patterns).split(';', Qt::SkipEmptyParts)) {
        QString trimmed = pattern.trimmed();
        list << (trimmed == QStringLiteral("*.*") ? QStringLiteral("*") : trimmed);
    }
    return ansi(description) + QStringLiteral(" (") + list.join(' ') + QStringLiteral(")");
}

QFileDialog* openFileDialog(const platform::FileDialogRequest& request, QWidget* owner) {
    QString title = request.hasTitle ? ansi(request.title) : QString();
    auto* dialog = new QFileDialog(owner, title);
    dialog->setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    bool mustExist = !request.save && (request.flags & OFN_FILEMUSTEXIST);
    dialog->setFileMode(mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog->setOption(QFileDialog::DontConfirmOverwrite, (request.flags & OFN_OVERWRITEPROMPT) == 0);
    setFilters(*dialog, request);
    if (!request.defaultExtension.empty()) dialog->setDefaultSuffix(ansi(request.defaultExtension));
    if (!request.bufferEmptied && !request.initialFile.empty()) dialog->selectFile(ansi(request.initialFile));
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog](int result) {
        answer(*dialog, result);
        dialog->deleteLater();
    });
    dialog->open();
    return dialog;
}

}  // namespace desktop
