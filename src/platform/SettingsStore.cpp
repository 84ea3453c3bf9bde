#include "SettingsStore.h"

#include "PathUtil.h"
#include "PosixFile.h"
#include "SafeWrite.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The settings file of application: <user folder>/<app>/<app>.ini. QSettings
// reads a store's files as soon as it is made, so the user folder is asked of
// a store that no one keeps; the application's own file is opened only once
// it is known to be a plain file.
QString settingsPath(const QString &application)
{
    const QString app = application.isEmpty() ? SettingsApplicationName() : application;
    const QString probe =
        QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral(".orvane-nowhere"), QStringLiteral("n"))
            .fileName();
    const QString userFolder = QFileInfo(QFileInfo(probe).absolutePath()).absolutePath();
    return userFolder + QLatin1Char('/') + app + QLatin1Char('/') + app + QStringLiteral(".ini");
}

// The whole of the plain file at path; nothing when it is anything else or
// cannot be read. It is opened so that even what was swapped in after a
// look cannot make the open wait (opening a named pipe for reading waits
// for a writer).
std::optional<QByteArray> readPlain(const QString &path)
{
    int err = 0;
    const int fd = PosixFile::openRegular(path, O_RDONLY, err);
    QFile file;
    if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0)
            ::close(fd);
        return std::nullopt;
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

// Holds the settings folder for one change, so that two processes changing
// the same settings at once do not each write back what they read before
// the other's change. A change takes milliseconds. The lock is waited for on
// a thread of its own, in the order the system grants it, but for no more
// than a bound: a change whose turn does not come (the other process is
// stopped or stuck) goes ahead rather than be lost, and the waiting thread
// lets go of the lock as soon as it gets it.
class FolderTurn {
public:
    explicit FolderTurn(const QString &folder) : m_state(std::make_shared<State>())
    {
        const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return;
        std::thread([state = m_state, fd] {
            int r;
            while ((r = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
            }
            std::lock_guard lock(state->mutex);
            if (state->abandoned || r != 0) {
                ::close(fd);
            } else {
                state->fd = fd;
            }
            state->done = true;
            state->answered.notify_all();
        }).detach();
        std::unique_lock lock(m_state->mutex);
        if (!m_state->answered.wait_for(lock, std::chrono::seconds(2), [this] { return m_state->done; }))
            m_state->abandoned = true;
    }
    ~FolderTurn()
    {
        std::lock_guard lock(m_state->mutex);
        if (m_state->fd >= 0)
            ::close(m_state->fd);
        m_state->fd = -1;
    }
    FolderTurn(const FolderTurn &) = delete;
    FolderTurn &operator=(const FolderTurn &) = delete;

private:
    struct State {
        std::mutex mutex;
        std::condition_variable answered;
        bool done = false;
        bool abandoned = false;
        int fd = -1; // holds the lock
    };
    std::shared_ptr<State> m_state;
};

QString keyPath(const QString &section, const QString &key) { return section + QLatin1Char('/') + key; }

QVariantMap contents(const QSettings &settings)
{
    QVariantMap map;
    const QStringList keys = settings.allKeys();
    for (const QString &key : keys)
        map.insert(key, settings.value(key));
    return map;
}

// The settings file's new contents, as QSettings writes them after edit.
// QSettings cannot be trusted with the file itself: on a full disk its write
// fails unreported and an empty or cut file replaces the old one. So it
// writes a scratch copy in a work folder beside the file, which is then read
// back under a name QSettings has never seen (it caches every file by name
// and would answer from memory); anything short of the expected keys and
// values is a failed write. QSettings puts a lock file and a file of its own
// beside the copy; the work folder goes with all of them, also when a save
// was killed. Nothing when the contents could not be made.
std::optional<QByteArray> edited(const QString &path, const QByteArray &old,
                                 const std::function<void(QSettings &)> &edit)
{
    const SafeWrite::WorkFolder work(path);
    if (work.path().isEmpty())
        return std::nullopt;
    const QString scratchName = work.path() + QStringLiteral("/edit.ini");
    const QString checkName = work.path() + QStringLiteral("/check.ini");
    QFile scratch(scratchName);
    if (!scratch.open(QIODevice::WriteOnly | QIODevice::NewOnly) || scratch.write(old) != old.size()
        || !scratch.flush())
        return std::nullopt;
    scratch.close();

    QVariantMap expected;
    {
        QSettings settings(scratchName, QSettings::IniFormat);
        edit(settings);
        expected = contents(settings);
        settings.sync();
        if (settings.status() != QSettings::NoError)
            return std::nullopt;
    }
    if (::rename(QFile::encodeName(scratchName).constData(), QFile::encodeName(checkName).constData()) != 0)
        return std::nullopt;
    if (contents(QSettings(checkName, QSettings::IniFormat)) != expected)
        return std::nullopt;
    QFile written(checkName);
    if (!written.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = written.readAll();
    if (written.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

qint64 mtimeMs(const struct stat &st) { return qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000; }

// QSettings takes a file it has cached as unchanged while its size and its
// time of change, to the millisecond, stay the same. A save within the same
// millisecond as the one before, of the same length, would go unseen: the
// new file is dated at least a millisecond later.
void markChanged(const QString &path, const struct stat &before)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat now {};
    if (::stat(name.constData(), &now) != 0 || mtimeMs(now) > mtimeMs(before))
        return;
    const qint64 ms = mtimeMs(before) + 1;
    const struct timespec times[2] = {{0, UTIME_OMIT}, {time_t(ms / 1000), long(ms % 1000) * 1000000}};
    ::utimensat(AT_FDCWD, name.constData(), times, 0);
}

// Makes one change to the application's settings file such that a failure
// leaves the file byte for byte as it was. Anything but a plain file where
// the settings file belongs is left alone, and the change fails.
bool change(const QString &application, const std::function<void(QSettings &)> &edit)
{
    const QString path = settingsPath(application);
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return false;
    const FolderTurn turn(folder);
    // Anything but a plain file is looked at, never opened.
    const PathKind kind = pathKind(path);
    if (kind != PathKind::Missing && kind != PathKind::RegularFile)
        return false;
    QByteArray old;
    struct stat before {};
    const bool existed = kind == PathKind::RegularFile && ::stat(QFile::encodeName(path).constData(), &before) == 0;
    if (existed) {
        const std::optional<QByteArray> read = readPlain(path);
        if (!read)
            return false;
        old = *read;
    }
    const std::optional<QByteArray> bytes = edited(path, old, edit);
    if (!bytes || SafeWrite::writeFile(path, *bytes))
        return false;
    if (existed)
        markChanged(path, before);
    return true;
}
} // namespace

QString GetSetting(const QString &application, const QString &section, const QString &key,
                   const QString &defaultValue)
{
    const QString path = settingsPath(application);
    if (pathKind(path) != PathKind::RegularFile)
        return defaultValue;
    const QVariant v = QSettings(path, QSettings::IniFormat).value(keyPath(section, key));
    return v.isValid() ? v.toString() : defaultValue;
}

bool SaveSetting(const QString &application, const QString &section, const QString &key, const QString &value)
{
    return SaveSettings(application, section, {{key, value}});
}

bool SaveSettings(const QString &application, const QString &section, const QList<QPair<QString, QString>> &values)
{
    return change(application, [&](QSettings &s) {
        for (const auto &[key, value] : values)
            s.setValue(keyPath(section, key), value);
    });
}

QString SettingsFileName(const QString &application) { return settingsPath(application); }

void DeleteSetting(const QString &application, const QString &section, const QString &key)
{
    change(application, [&](QSettings &s) { s.remove(keyPath(section, key)); });
}

QString SettingsApplicationName()
{
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? QStringLiteral("Orvane") : name;
}
