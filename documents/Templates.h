#pragma once

#include "TemplateWriter.h"

#include <QByteArray>
#include <QStringList>

// The six document templates of the program, authored in code. The build turns each into a .dotx file
// that the program carries as a resource (":/templates/<name>.dotx") and unpacks beside itself.
namespace Templates {

// The lower-case names: sqb, jdzs, hsb, wts, zcjdxmb, wtjdxmb.
QStringList names();
// The template's body; throws AppError for a name that is not one of the six.
wml::TemplateDocument build(const QString &name);
// The title written into the template's properties.
QString title(const QString &name);
// The .dotx package of the template.
QByteArray dotx(const QString &name);

// One paragraph of filling instructions: a numbered item, one of its sub-items or a further paragraph
// of an item.
struct Instruction
{
    enum Kind { Item, SubItem, Continued };
    Kind kind;
    QString text;
};
QList<Instruction> applicationInstructions(); // the 22 of the application form
QList<Instruction> certificateInstructions(); // the 18 of the certificate
// The six notes under the certificate's completing units, each from its number on ("1、…"); the
// certificate prints the first after "注：", the others indented by four blanks.
QStringList certificateUnitNotes();

// Authoring helpers shared by the template files.
wml::TemplateDocument applicationTemplate();
wml::TemplateDocument certificateTemplate();
wml::TemplateDocument reviewTemplate();
wml::TemplateDocument entrustmentTemplate();
wml::TemplateDocument registerTemplate(bool hosted);
// A child list: a heading row and one empty data row whose first cell holds the bookmark. A list kept
// with its note keeps its last row, however many rows it grows to, on the page of the note below it.
wml::Table childList(const QList<int> &headingWidths, const QList<QStringList> &headings,
                     const QList<int> &dataWidths, const QString &bookmarkName, int headingHeight,
                     int rowHeight, bool keptWithNote = false);
// Headings of one line each, from "a|b|c".
QList<QStringList> oneLineEach(const char *headings);
void addInstructions(wml::TemplateDocument &doc, const QString &heading, const QList<Instruction> &items,
                     int fontSize, double lineSpacing);

} // namespace Templates
