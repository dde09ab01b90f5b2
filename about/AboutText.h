#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// What the about box shows and how its hidden credits start, apart from the window.
namespace AboutText {

// Facts about the running system; a fact that could not be read is missing.
struct SystemFacts
{
    std::optional<qint64> memoryKb;
    std::optional<QString> system;
    static SystemFacts current();
};

// "Linux 6.1 (Build 0: Debian GNU/Linux 12 (bookworm))": the kernel's name, its major and minor version,
// its patch level as the build and the distribution's name; "Linux 6.1 (Build 0)" without a distribution.
// Missing when the kernel's name or version cannot be read.
std::optional<QString> describeSystem(const QString &kernelType, const QString &kernelVersion,
                                      const QString &distribution);

// "可用内存：16,384,256 KB": thousands separated by commas, then " KB".
QString memoryLine(qint64 kilobytes);
QString systemLine(const QString &description); // "操作系统：" + description

// The sixteen lines of the credits scroll and the number of one-pixel steps it takes for a line
// height h: (8h − 105) modulo 256, 247 for h = 12.
QStringList creditLines(const QString &applicationTitle);
int creditSteps(int lineHeight);

// The keys typed since the box opened. The credits start when the whole buffer, upper-cased, is the
// key word; so only when the word is the first thing typed. The buffer is then emptied.
class KeyBuffer
{
public:
    static QString word();
    // Appends typed text; true when the buffer now spells the word (the buffer is then emptied).
    bool type(const QString &text);
    void clear() { m_buffer.clear(); }
    const QString &buffer() const { return m_buffer; }

private:
    QString m_buffer;
};

} // namespace AboutText
