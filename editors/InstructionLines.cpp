#include "InstructionLines.h"

#include "documents/TextSplitter.h"

namespace InstructionLines {

namespace {

QString firstLineIndent(const Templates::Instruction &paragraph, Indent indent)
{
    const QString fourBlanks(4, QLatin1Char(' '));
    if (indent == Indent::FourBlanks || paragraph.kind != Templates::Instruction::Item)
        return fourBlanks;
    const int numberLength = paragraph.text.indexOf(QStringLiteral("、"));
    return QString(qMax(0, 2 - numberLength), QLatin1Char(' '));
}

} // namespace

QStringList lines(const QList<Templates::Instruction> &paragraphs, Indent indent, int width,
                  const QString &continuation)
{
    QStringList result;
    for (const Templates::Instruction &paragraph : paragraphs) {
        QString line = firstLineIndent(paragraph, indent);
        int used = int(line.size());
        for (const char32_t c : paragraph.text.toUcs4()) {
            const int units = TextSplitter::units(c);
            if (used + units > width && !line.isEmpty()) {
                result << line;
                line = continuation;
                used = int(continuation.size());
            }
            line += QString::fromUcs4(&c, 1);
            used += units;
        }
        result << line;
    }
    return result;
}

QStringList application()
{
    return lines(Templates::applicationInstructions(), Indent::Numbered, 127);
}

QStringList certificate()
{
    return lines(Templates::certificateInstructions(), Indent::FourBlanks, 128);
}

QStringList certificateUnitNote()
{
    QList<Templates::Instruction> items;
    for (const QString &note : Templates::certificateUnitNotes().mid(1))
        items.append({Templates::Instruction::Item, note});
    return QStringList{QStringLiteral(
               "注：1、完成单位序号超过8个可加附页。其顺序必须与鉴定证书封面上的顺序完全一致。")} +
           lines(items, Indent::FourBlanks, 127, QString(7, QLatin1Char(' ')));
}

} // namespace InstructionLines
