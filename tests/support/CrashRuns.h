#pragma once

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <csignal>

// Runs a step in a child process with the crash-point library (CrashPoint.cpp) preloaded: once to the
// end, counting the changes to the disk it makes, then stopped just before the first, the second, …
// change. The step is any program: a helper of the tests or cjt itself.
class CrashRuns
{
public:
    struct Run
    {
        bool stopped = false; // ended by the signal (or as abruptly, when it caught it)
        int exitCode = 0;
        QString err;
    };

    CrashRuns(const QString &library, const QString &program) : m_library(library), m_program(program) {}

    // The whole step, counting its points; -1 when it failed (its stderr in lastError).
    long countPoints(const QStringList &args)
    {
        const QString countFile = m_dir.filePath(QStringLiteral("count"));
        QFile::remove(countFile);
        const Run r = run(args, 0, SIGKILL, countFile);
        if (r.stopped || r.exitCode != 0) {
            lastError = r.err;
            return -1;
        }
        QFile f(countFile);
        if (!f.open(QIODevice::ReadOnly))
            return -1;
        const QList<QByteArray> lines = f.readAll().split('\n');
        kinds = lines.value(1);
        return lines.value(0).toLong();
    }

    // The step stopped with the signal just before its n-th change.
    Run stopAt(const QStringList &args, long n, int signal = SIGKILL) { return run(args, n, signal, {}); }

    // The points of the last counted run worth a stop: every one but the writes within one file's pages,
    // of which every tenth and the last of a run.
    QList<long> sampledPoints(long points) const
    {
        QList<long> chosen;
        for (long n = 1; n <= points; ++n)
            if (kinds.at(n - 1) != 'w' || n % 10 == 0 || n == points || kinds.at(n) != 'w')
                chosen << n;
        return chosen;
    }

    QString lastError;
    // Of the last counted run: one letter per point (w write, t truncate, s sync, d delete, r rename).
    QByteArray kinds;

private:
    Run run(const QStringList &args, long stopAt, int signal, const QString &countFile)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LD_PRELOAD"), m_library);
        env.insert(QStringLiteral("CJT_CRASH_AT"), QString::number(stopAt));
        env.insert(QStringLiteral("CJT_CRASH_SIGNAL"), QString::number(signal));
        if (!countFile.isEmpty())
            env.insert(QStringLiteral("CJT_CRASH_COUNT"), countFile);
        p.setProcessEnvironment(env);
        p.start(m_program, args);
        p.waitForFinished(120000);
        Run r;
        r.err = QString::fromUtf8(p.readAllStandardError());
        r.exitCode = p.exitCode();
        r.stopped = p.exitStatus() == QProcess::CrashExit || (stopAt > 0 && r.exitCode == 128 + signal);
        return r;
    }

    QString m_library;
    QString m_program;
    QTemporaryDir m_dir;
};
