#pragma once

#include "documents/DocxPackage.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <pugixml.hpp>

class TestProgramFolder;

// Reads a finished .docx the way a test needs it: the text inside each bookmark, whether it is
// underlined, the rows of the table around a bookmark, the sections' paper.
class DocxInspect
{
public:
    explicit DocxInspect(const QString &path);
    explicit DocxInspect(const QByteArray &bytes);

    QStringList bookmarkNames() const;
    // The text between a bookmark's start and end: line breaks as "\n", tabs as "\t".
    QString bookmarkText(const QString &name) const;
    // True when the bookmark holds text and every run of it is underlined with a single line.
    bool bookmarkUnderlined(const QString &name) const;
    // The cell texts, row by row, of the table that holds the bookmark.
    QList<QStringList> tableOf(const QString &bookmark) const;
    // The text of every paragraph, in order (table cells included), lines joined by "\n".
    QString allText() const;
    // Every run: whether it names the East Asian font.
    bool everyRunHasEastAsianFont() const;

    struct Page
    {
        int width, height;
        bool landscape;
        int top, right, bottom, left;
    };
    QList<Page> sections() const;

    const DocxPackage &package() const { return m_package; }
    QString coreProperty(const char *element) const;

private:
    pugi::xml_node bookmarkStart(const QString &name) const;

    DocxPackage m_package;
    std::shared_ptr<pugi::xml_document> m_xml;
};

// Rows for the achievement tables of a test database.
namespace Fixture {

// Inserts one row; values are written as text (null for an invalid QVariant).
void insert(const TestProgramFolder &folder, const QString &table, const QVariantMap &values);
// An achievement of the working year with its common data.
void achievement(const TestProgramFolder &folder, const QString &id, const QString &year, int serial,
                 const QVariantMap &more = {});
// n numbered child rows of a table, each from `make(i)` (1-based), with ID and 序号 set.
void children(const TestProgramFolder &folder, const QString &table, const QString &id, int n,
              const std::function<QVariantMap(int)> &make);
// An achievement of 2005 with every document and list filled in: the application (2 units, 5
// researchers, an introduction of 32 lines, 鉴定形式 " 2 "), the certificate (2 units), the review (one
// unit, three experts, a summary of exactly 31 lines) and the entrustment letter (task source 03).
void completeAchievement(const TestProgramFolder &folder, const QString &id);
// "prefix1", "prefix2", ... joined by the separator.
QString numbered(const QString &prefix, int n, const QString &separator);
// The marker file beside the program.
void addMarker(const TestProgramFolder &folder);

} // namespace Fixture
