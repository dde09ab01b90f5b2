#pragma once

#include "documents/Templates.h"

#include <QStringList>

// The filling instructions as the application form and the certificate show them under their pages: the
// paragraphs the documents print (Templates::applicationInstructions, certificateInstructions) broken into
// display lines, so the form and the document read one text.
namespace InstructionLines {

// How a paragraph's first line starts: four blanks, or (Numbered) an item's number right-aligned in two
// places (" 9、", "10、"), its sub-items and further paragraphs keeping the four blanks.
enum class Indent { FourBlanks, Numbered };

// The paragraphs in lines of at most width units (TextSplitter::units: a full-width character two, any
// other one). A line ends before the character that would pass the width; the rest of the paragraph goes
// on at the start of the next line, without indent.
// `continuation` starts every further line of a paragraph.
QStringList lines(const QList<Templates::Instruction> &paragraphs, Indent indent, int width,
                  const QString &continuation = {});

// The lines of the application form (numbered, 127 units) and of the certificate (four blanks, 128
// units), broken where the forms have always broken them.
QStringList application();
QStringList certificate();
// The note under the certificate's completing units in the editor: the first item as the form has
// always worded it ("。" where the certificate has "，" and "；"), the others as the certificate prints
// them, broken at 127 units and going on under the item's text.
QStringList certificateUnitNote();

} // namespace InstructionLines
