#include "AboutText.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSysInfo>
#include <unistd.h>

namespace AboutText {

SystemFacts SystemFacts::current()
{
    SystemFacts facts;
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages > 0 && pageSize > 0)
        facts.memoryKb = qint64(pages) * qint64(pageSize) / 1024;
    const QString distribution =
        QSysInfo::productType() == QLatin1String("unknown") ? QString() : QSysInfo::prettyProductName();
    facts.system = describeSystem(QSysInfo::kernelType(), QSysInfo::kernelVersion(), distribution);
    return facts;
}

std::optional<QString> describeSystem(const QString &kernelType, const QString &kernelVersion,
                                      const QString &distribution)
{
    static const QRegularExpression version(QStringLiteral("^(\\d+)\\.(\\d+)(?:\\.(\\d+))?"));
    const QRegularExpressionMatch m = version.match(kernelVersion.trimmed());
    const QString type = kernelType.trimmed();
    if (type.isEmpty() || !m.hasMatch())
        return std::nullopt;
    const QString name = type.left(1).toUpper() + type.mid(1);
    const int build = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
    QString text = QStringLiteral("%1 %2.%3 (Build %4")
                       .arg(name)
                       .arg(m.captured(1).toInt())
                       .arg(m.captured(2).toInt())
                       .arg(build);
    if (!distribution.trimmed().isEmpty())
        text += QStringLiteral(": ") + distribution.trimmed();
    return text + QLatin1Char(')');
}

QString memoryLine(qint64 kilobytes)
{
    // The pattern #,### writes nothing for zero.
    QString digits = kilobytes == 0 ? QString() : QString::number(kilobytes);
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char(','));
    return QStringLiteral("可用内存：") + digits + QStringLiteral(" KB");
}

QString systemLine(const QString &description)
{
    return QStringLiteral("操作系统：") + description;
}

QStringList creditLines(const QString &applicationTitle)
{
    return {
        QStringLiteral("感谢您选用\"") + applicationTitle + QStringLiteral("\"！"),
        QString(),
        QStringLiteral("系统说明——"),
        QStringLiteral("　　成鉴通登记科技成果，填写鉴定申请表、"),
        QStringLiteral("鉴定证书、函审表和鉴定委托书，生成Word"),
        QStringLiteral("文档，按年度统计，并在各单位之间传递数据。"),
        QStringLiteral("本版本运行于 Linux 桌面，数据存于SQLite。"),
        QString(),
        QStringLiteral("技术支持——"),
        QStringLiteral("　　使用中遇到问题，请先按F1阅读“系统帮助”"),
        QStringLiteral("中的使用说明；仍不能解决的，请与本单位"),
        QStringLiteral("负责信息化工作的同志联系，并说明当时的"),
        QStringLiteral("操作步骤和提示框中的文字。"),
        QString(),
        QStringLiteral("　　　　　　　　　　　　　成鉴通开发组"),
        QStringLiteral("　　　　　　　　　　　　二〇二六年十二月"),
    };
}

int creditSteps(int lineHeight)
{
    return ((8 * lineHeight - 105) % 256 + 256) % 256;
}

QString KeyBuffer::word()
{
    return QStringLiteral("CJTONG");
}

bool KeyBuffer::type(const QString &text)
{
    m_buffer += text;
    if (m_buffer.toUpper() != word())
        return false;
    m_buffer.clear();
    return true;
}

} // namespace AboutText
