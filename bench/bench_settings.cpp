// Several processes saving settings into the same store at once, as several
// players closing together do. Each process saves its own keys, one new key
// per save (a section per process), so that at the end every save that
// reported success must be found in the file. Counts the saves that
// reported failure and those that reported success but are missing, and the
// work folders and scratch files left beside the store.
//
//   build/bench/bench_settings [processes] [saves per process]   (default 4 250)
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

#include "SettingsStore.h"

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int processes = argc > 1 ? std::atoi(argv[1]) : 4;
    const int saves = argc > 2 ? std::atoi(argv[2]) : 250;
    QTemporaryDir tmp;
    if (!tmp.isValid())
        return 1;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, tmp.path());
    const QString appName = QStringLiteral("Bench");

    // Each child writes how many of its saves reported failure into a pipe.
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return 1;
    QElapsedTimer clock;
    clock.start();
    QList<pid_t> children;
    for (int p = 0; p < processes; ++p) {
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(pipeFds[0]);
            int failed = 0;
            const QString section = QStringLiteral("P%1").arg(p);
            for (int i = 0; i < saves; ++i)
                if (!SaveSetting(appName, section, QStringLiteral("K%1").arg(i), QString::number(i)))
                    ++failed;
            const ssize_t n = ::write(pipeFds[1], &failed, sizeof failed);
            ::_exit(n == sizeof failed ? 0 : 1);
        }
        children.append(child);
    }
    ::close(pipeFds[1]);
    int reportedFailed = 0;
    for (int p = 0; p < processes; ++p) {
        int failed = 0;
        if (::read(pipeFds[0], &failed, sizeof failed) == sizeof failed)
            reportedFailed += failed;
    }
    for (pid_t child : children)
        ::waitpid(child, nullptr, 0);
    const double seconds = clock.elapsed() / 1000.0;

    int found = 0;
    QSettings store(tmp.filePath(appName + '/' + appName + ".ini"), QSettings::IniFormat);
    for (int p = 0; p < processes; ++p)
        for (int i = 0; i < saves; ++i)
            if (store.value(QStringLiteral("P%1/K%2").arg(p).arg(i)).toString() == QString::number(i))
                ++found;
    const int total = processes * saves;
    const int silentlyLost = total - reportedFailed - found;
    const QStringList beside =
        QDir(tmp.filePath(appName)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    std::printf("%d processes x %d saves in %.1f s: %d reported failed (%.2f %%), %d reported saved but missing "
                "(%.2f %%), %d kept; left beside the store: %lld (%s)\n",
                processes, saves, seconds, reportedFailed, 100.0 * reportedFailed / total, silentlyLost,
                100.0 * silentlyLost / total, found, qlonglong(beside.size()) - 1, qPrintable(beside.join(' ')));
    return 0;
}
