#pragma once

#include <QString>
#include <QStringList>
#include <utility>

// Long free texts are printed in two boxes of the forms: the first holds 31 lines, the second the rest.
// The lines are those of the form's text box, 529 pixels wide in 14-pixel 宋体, modelled so that every
// machine splits a text the same way and a word processor shows each line as one line:
// - a full-width character (Chinese characters, full-width punctuation and forms) takes two units, any
//   other character one; a line holds 74 units (37 Chinese characters);
// - where Chinese text meets a Latin letter or digit, word processors add a small gap (autospace); each
//   such meeting takes half a unit more;
// - a line break (CR, LF or CR LF) always ends a line; one at the very end of the text adds no empty line;
// - a line too long wraps at the last place where it may: after a space (spaces at the wrap stay at the
//   end of the line), or before or after a full-width character, but never before closing punctuation
//   ("，", "。", "）"…) nor after opening punctuation ("（", "“"…); a word with no such place that is
//   longer than a line is cut at the width.
namespace TextSplitter {

constexpr int lineUnits = 74;
constexpr int firstPartLines = 31;

// The display lines of a text, without their line ends.
QStringList displayLines(const QString &text);
// The units a character takes: 2 for a full-width character, else 1.
int units(char32_t c);
// The first 31 lines and the rest, each line followed by CR LF; a text of 31 lines or fewer gives an
// empty second part, an empty text two empty parts.
std::pair<QString, QString> SplitLongText(const QString &text);

} // namespace TextSplitter
