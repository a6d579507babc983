// The Export dialog: the format, the rate, and the file to write (one song)
// or the folder to write into (several songs, each named after itself),
// typed or chosen with Browse. A typed extension of a format chooses it; a
// folder that does not exist is offered to be made.
#pragma once

#include <QDialog>
#include <vector>

#include "export_plan.h"

class QComboBox;
class QLineEdit;

class ExportDialog final : public QDialog {
    Q_OBJECT
public:
    // intoFolder: several songs, written into a folder; else suggested is
    // the song's file name offered (without extension).
    ExportDialog(std::vector<ExportFormatChoice> formats, bool intoFolder, const QString& suggested,
                 QWidget* parent = nullptr, int engineRate = 22050);

    // The format chosen, with the rate chosen (0: the format's own).
    ExportFormatChoice format() const;
    // The file (with the format's extension) or the folder.
    std::string target() const;

    QComboBox* formatBox() const { return formatBox_; }
    QLineEdit* targetEdit() const { return targetEdit_; }
    QComboBox* rateBox() const { return rateBox_; }

    // Asks to make the target's folder when it does not exist; stays open
    // when it is not made.
    void accept() override;

private:
    void browse();
    void formatChanged();
    void targetTyped();

    std::vector<ExportFormatChoice> formats_;
    bool intoFolder_;
    QComboBox* formatBox_ = nullptr;
    QLineEdit* targetEdit_ = nullptr;
    QComboBox* rateBox_ = nullptr;
    bool followingFormat_ = false;  // the name is being rewritten for a format chosen
};
