#include "FolderDialog.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QListView>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QUrl>

namespace {

// The roles of the entries of Qt's side bar model: the entry's URL, and whether its folder exists.
constexpr int UrlRole = Qt::UserRole + 1;
constexpr int EnabledRole = Qt::UserRole + 2;

// Draws the side bar as Qt does (an entry whose folder has gone is grey), and the offered folder under
// its own name with a floppy icon instead of its folder name.
class SideBarDelegate : public QStyledItemDelegate
{
public:
    SideBarDelegate(const FolderDialog::OfferedFolder &offered, QObject *parent)
        : QStyledItemDelegate(parent), m_path(QDir::cleanPath(offered.path)), m_label(offered.label)
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const QVariant enabled = index.data(EnabledRole);
        if (enabled.isValid() && !enabled.toBool())
            option->state &= ~QStyle::State_Enabled;
        const QUrl url = index.data(UrlRole).toUrl();
        if (!m_path.isEmpty() && url.isLocalFile() && QDir::cleanPath(url.toLocalFile()) == m_path) {
            option->text = m_label;
            option->icon = QApplication::style()->standardIcon(QStyle::SP_DriveFDIcon);
            option->features |= QStyleOptionViewItem::HasDecoration;
        }
    }

private:
    QString m_path;
    QString m_label;
};

} // namespace

namespace FolderDialog {

QFileDialog *create(QWidget *parent, const QString &caption, const QString &start,
                    const OfferedFolder &offered)
{
    auto *dialog = new QFileDialog(parent, caption);
    dialog->setObjectName(QStringLiteral("FolderDialog"));
    // Qt's own dialog: a desktop's native one could not offer drive A under its name.
    dialog->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::ShowDirsOnly | QFileDialog::ReadOnly);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setLabelText(QFileDialog::Accept, QStringLiteral("确定"));
    dialog->setLabelText(QFileDialog::Reject, QStringLiteral("取消"));
    if (!start.isEmpty() && QFileInfo(start).isDir())
        dialog->setDirectory(start);

    // No folder is made here: the button and the context menu entry go.
    if (auto *newFolder = dialog->findChild<QToolButton *>(QStringLiteral("newFolderButton")))
        newFolder->hide();
    if (auto *newFolder = dialog->findChild<QAction *>(QStringLiteral("qt_new_folder_action")))
        newFolder->setVisible(false);

    // The side bar: the computer, the home folder and the offered folder. Qt keeps the side bar of its
    // last dialog in the user's settings; it is set afresh so that an old drive A never stays in it.
    QList<QUrl> places{QUrl(QStringLiteral("file:")), QUrl::fromLocalFile(QDir::homePath())};
    if (!offered.path.isEmpty() && QFileInfo(offered.path).isDir())
        places << QUrl::fromLocalFile(QDir::cleanPath(offered.path));
    dialog->setSidebarUrls(places);
    if (auto *sideBar = dialog->findChild<QListView *>(QStringLiteral("sidebar")))
        sideBar->setItemDelegate(new SideBarDelegate(offered, sideBar));
    return dialog;
}

QString selectedFolder(const QFileDialog &dialog)
{
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.first();
}

} // namespace FolderDialog
