// The Export dialog: the format, and the file to write (one song) or the
// folder to write into (several songs, each named after itself), typed or
// chosen with Browse.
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
                 QWidget* parent = nullptr);

    const ExportFormatChoice& format() const;
    // The file (with the format's extension) or the folder.
    std::string target() const;

    QComboBox* formatBox() const { return formatBox_; }
    QLineEdit* targetEdit() const { return targetEdit_; }

private:
    void browse();
    void formatChanged();

    std::vector<ExportFormatChoice> formats_;
    bool intoFolder_;
    QComboBox* formatBox_ = nullptr;
    QLineEdit* targetEdit_ = nullptr;
};
