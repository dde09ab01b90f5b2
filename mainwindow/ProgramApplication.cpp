#include "ProgramApplication.h"

#include "app/AppError.h"
#include "app/ProgramLock.h"
#include "app/Prompts.h"

#include <cstdio>

bool ProgramApplication::notify(QObject *receiver, QEvent *event)
{
    QString reason;
    try {
        return QApplication::notify(receiver, event);
    } catch (const AppError &e) {
        reason = e.message();
    } catch (const std::exception &e) {
        reason = QStringLiteral("程序内部错误：") + QString::fromLocal8Bit(e.what());
    }
    if (m_prompts)
        m_prompts->error(reason);
    else
        std::fprintf(stderr, "%s\n", reason.toUtf8().constData());
    return true;
}

bool ProgramApplication::claimProgramFolder(ProgramLock &lock, Prompts &prompts)
{
    if (lock.take() != ProgramLock::Outcome::HeldElsewhere)
        return true;
    prompts.information(ProgramLock::runningMessage());
    return false;
}
