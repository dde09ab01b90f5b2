#pragma once

#include <QString>

class QFileDialog;
class QWidget;

// The program's folder dialog: Qt's own directory dialog, the same on every desktop, titled by the
// caller and starting at a given folder. It shows folders only and offers no way to make, rename or
// delete one. One more folder can be offered in its side bar under a name of its own (the drive-A
// folder as "软驱 (A:)"); a folder that does not exist is not offered.
namespace FolderDialog {

struct OfferedFolder
{
    QString path; // empty: nothing offered
    QString label;
};

// A new dialog (the caller owns it); show it with exec(), or with show() where nothing may wait.
// selectedFolder() reads the choice after it was accepted.
QFileDialog *create(QWidget *parent, const QString &caption, const QString &start,
                    const OfferedFolder &offered = {});
QString selectedFolder(const QFileDialog &dialog);

} // namespace FolderDialog
