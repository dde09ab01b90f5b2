#include "CliSupport.h"

#include "app/AppError.h"

#include <QCoreApplication>
#include <cstdio>

namespace cli {

Arguments parse(const QStringList &args)
{
    Arguments a;
    a.programFolder = QCoreApplication::applicationDirPath();
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        if (arg.startsWith(QLatin1String("--"))) {
            QString name = arg.mid(2), value;
            const qsizetype eq = name.indexOf(QLatin1Char('='));
            if (eq >= 0) {
                value = name.mid(eq + 1);
                name = name.left(eq);
            } else if (name == QLatin1String("help")) {
                value = QStringLiteral("1");
            } else if (i + 1 < args.size()) {
                value = args.at(++i);
            } else {
                throw AppError(QStringLiteral("选项 --%1 缺少取值。").arg(name));
            }
            if (name == QLatin1String("program-folder"))
                a.programFolder = value;
            else
                a.options.insert(name, value);
        } else if (a.command.isEmpty()) {
            a.command = arg;
        } else {
            a.positional << arg;
        }
    }
    return a;
}

void refuseUnknownOptions(const Arguments &a, const QStringList &known)
{
    for (auto it = a.options.cbegin(); it != a.options.cend(); ++it)
        if (!known.contains(it.key()))
            throw AppError(QStringLiteral("命令 %1 没有选项 --%2。").arg(a.command, it.key()));
}

void expectPositional(const Arguments &a, int count, const QString &usage)
{
    if (a.positional.size() > count)
        throw AppError(QStringLiteral("多余的参数：") + a.positional.at(count));
    if (a.positional.size() < count)
        throw AppError(QStringLiteral("参数不足，用法：") + usage);
}

void say(const QString &line)
{
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
}

} // namespace cli
