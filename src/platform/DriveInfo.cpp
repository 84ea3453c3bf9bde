#include "DriveInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <map>
#include <mutex>

#include "DetachedCall.h"

QString DriveInfo::name() const
{
    if (!label.isEmpty())
        return label;
    // Most volumes carry no label; the device's own name ("vda1") or, for a
    // volume with no device node, its source or file system ("tmpfs") is what
    // a user knows it by.
    if (device.startsWith("/dev/"))
        return QFile::decodeName(device.mid(device.lastIndexOf('/') + 1));
    if (!device.isEmpty())
        return QFile::decodeName(device);
    return QString::fromLatin1(fileSystemType);
}

QString DriveInfo::text() const
{
    const QString root = QLatin1Char('(') + rootPath + QLatin1Char(')');
    const QString shown = name();
    return shown.isEmpty() ? root : shown + QLatin1Char(' ') + root;
}

DriveInfo::Type DriveInfo::classify(const QByteArray &fs, bool removableDevice, bool readable)
{
    if (!readable)
        return Unknown;
    const QByteArray t = fs.toLower();
    if (t == "iso9660" || t == "udf")
        return CdRom;
    if (t == "nfs" || t == "nfs4" || t == "cifs" || t == "smb" || t == "smb3" || t == "smbfs"
        || t == "fuse.sshfs")
        return Remote;
    if (t == "tmpfs" || t == "ramfs")
        return RamDisk;
    if (removableDevice)
        return Removable;
    return Fixed;
}

bool DriveInfo::isRemovableDevice(const QByteArray &device, const QString &sysBlockRoot)
{
    if (!device.startsWith("/dev/"))
        return false;
    // Follow /dev/disk/by-* and mapper links to the kernel's name.
    QString name = QFileInfo(QFile::decodeName(device)).canonicalFilePath();
    if (name.isEmpty())
        name = QFile::decodeName(device);
    name = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    if (name.isEmpty())
        return false;

    auto removableFlag = [&](const QString &disk) {
        QFile f(sysBlockRoot + QLatin1Char('/') + disk + QLatin1String("/removable"));
        return f.open(QIODevice::ReadOnly) && f.readAll().trimmed() == "1";
    };
    if (QFileInfo::exists(sysBlockRoot + QLatin1Char('/') + name))
        return removableFlag(name);
    // A partition (sdb1, mmcblk0p1, nvme0n1p2) sits below its disk.
    const QStringList disks = QDir(sysBlockRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System);
    for (const QString &disk : disks)
        if (name.startsWith(disk) && QFileInfo::exists(sysBlockRoot + QLatin1Char('/') + disk + QLatin1Char('/') + name))
            return removableFlag(disk);
    return false;
}

namespace {
// The kernel's own file systems and the desktop session's views of other
// places: no volumes of the user's.
bool isKernelFileSystem(const QByteArray &type, const QString &mountPoint)
{
    static const QByteArrayList types{
        "autofs",   "binfmt_misc", "bpf",     "cgroup", "cgroup2",    "configfs",  "debugfs",    "devpts",
        "devtmpfs", "efivarfs",    "fusectl", "fuse.gvfsd-fuse",      "fuse.portal", "hugetlbfs", "mqueue",
        "nsfs",     "proc",        "pstore",  "rootfs", "rpc_pipefs", "securityfs", "selinuxfs", "sysfs",
        "tracefs"};
    if (types.contains(type))
        return true;
    for (const char *kernel : {"/dev", "/proc", "/sys", "/var/run", "/var/lock"})
        if (mountPoint == QLatin1String(kernel) || mountPoint.startsWith(QLatin1String(kernel) + QLatin1Char('/')))
            return true;
    return false;
}

// Undoes the escapes of bytes as a backslash, a lead and digits of base:
// the mount table writes blanks, tabs and backslashes as three octal digits
// (lead "", base 8), udev's links unsafe characters as "x" and two hex digits.
QByteArray unescaped(const QByteArray &text, const QByteArray &lead, int base)
{
    const qsizetype digits = base == 8 ? 3 : 2;
    const QByteArray valid = QByteArray("0123456789abcdefABCDEF").left(base == 8 ? 8 : 22);
    QByteArray out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QByteArray code = text.mid(i + 1 + lead.size(), digits);
        if (text.at(i) == '\\' && text.mid(i + 1, lead.size()) == lead && code.size() == digits
            && std::all_of(code.begin(), code.end(), [&](char c) { return valid.contains(c); })) {
            out += char(code.toInt(nullptr, base));
            i += lead.size() + digits;
        } else {
            out += text.at(i);
        }
    }
    return out;
}

// The volume labels of block devices, from udev's links: label by the
// device's own path.
QHash<QString, QString> labelsByDevice()
{
    QHash<QString, QString> labels;
    const QDir byLabel(QStringLiteral("/dev/disk/by-label"));
    for (const QFileInfo &link : byLabel.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot))
        labels.insert(link.canonicalFilePath(),
                      QFile::decodeName(unescaped(QFile::encodeName(link.fileName()), "x", 16)));
    return labels;
}
} // namespace

QList<DriveInfo> DriveInfo::mountedVolumes()
{
    QFile table(QStringLiteral("/proc/self/mountinfo"));
    if (!table.open(QIODevice::ReadOnly))
        return {};
    const QHash<QString, QString> labels = labelsByDevice();
    QList<DriveInfo> drives;
    // "id parent major:minor root mount-point options [tags] - type source options"
    for (const QByteArray &line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        const qsizetype dash = fields.indexOf("-", 6);
        if (dash < 0 || dash + 2 >= fields.size())
            continue;
        DriveInfo d;
        d.rootPath = QFile::decodeName(unescaped(fields.at(4), "", 8));
        d.fileSystemType = fields.at(dash + 1);
        d.device = unescaped(fields.at(dash + 2), "", 8);
        if (isKernelFileSystem(d.fileSystemType, d.rootPath))
            continue;
        if (d.device.startsWith("/dev/"))
            d.label = labels.value(QFileInfo(QFile::decodeName(d.device)).canonicalFilePath());
        // Whether it can be read would have to be asked of the mount itself.
        d.type = classify(d.fileSystemType, isRemovableDevice(d.device), true);
        // A later mount on the same folder covers the earlier one.
        drives.removeIf([&](const DriveInfo &earlier) { return earlier.rootPath == d.rootPath; });
        drives.append(d);
    }
    std::sort(drives.begin(), drives.end(), [](const DriveInfo &a, const DriveInfo &b) {
        if ((a.rootPath == u"/") != (b.rootPath == u"/"))
            return a.rootPath == u"/";
        return a.rootPath < b.rootPath;
    });
    return drives;
}

QList<bool> DriveInfo::readableWithin(const QList<DriveInfo> &drives, int waitMs)
{
    // The last call made for each root: one still waiting is waited for
    // again rather than repeated, so a share that never answers costs one
    // thread however often it is asked.
    static std::mutex mutex;
    static std::map<QString, DetachedCall<bool>> asked;
    const auto deadline = DetachedCall<bool>::Clock::now() + std::chrono::milliseconds(waitMs);
    QList<DetachedCall<bool>> calls;
    {
        const std::lock_guard lock(mutex);
        for (const DriveInfo &d : drives) {
            auto it = asked.find(d.rootPath);
            if (it == asked.end() || it->second.hasAnswered()) {
                const QString root = d.rootPath;
                it = asked.insert_or_assign(root, DetachedCall<bool>([root] {
                             const QFileInfo info(root);
                             return info.isDir() && info.isReadable();
                         })).first;
            }
            calls.append(it->second);
        }
    }
    QList<bool> readable;
    for (const DetachedCall<bool> &call : calls)
        readable.append(call.waitUntil(deadline).value_or(false));
    return readable;
}

DriveInfo DriveInfo::volumeOf(const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    const QString target = canonical.isEmpty() ? QDir::cleanPath(path) : canonical;
    DriveInfo best;
    for (const DriveInfo &d : mountedVolumes()) {
        const bool inside = d.rootPath == u"/" || target == d.rootPath
                            || target.startsWith(d.rootPath + QLatin1Char('/'));
        if (inside && d.rootPath.size() > best.rootPath.size())
            best = d;
    }
    return best;
}
