/*
 * Checks how DriveInfo describes volumes. It classifies a file system from its type name, a
 * removable flag and readability, and decides whether a block device is removable by reading a
 * folder laid out like the kernel's. It builds a volume's display text and lists the mounted
 * volumes without waiting on a share whose server has stalled. It also finds the volume that holds
 * a given path. Each `_data` slot feeds named rows that its test reads back with QFETCH.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "DriveInfo.h"
#include "SystemSetups.h"

class TestDriveInfo : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The rows expect readability to decide first: an unreadable iso9660 is Unknown, not CdRom.
    // They expect type names to match regardless of case, and a "fuse." prefix (fuse.sshfs) still
    // to count as Remote.
    void classify_data()
    {
        QTest::addColumn<QByteArray>("fs");
        QTest::addColumn<bool>("removable");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<int>("type");
        QTest::newRow("iso9660") << QByteArray("iso9660") << false << true << int(DriveInfo::CdRom);
        QTest::newRow("udf on a removable device") << QByteArray("udf") << true << true << int(DriveInfo::CdRom);
        QTest::newRow("nfs") << QByteArray("nfs") << false << true << int(DriveInfo::Remote);
        QTest::newRow("nfs4") << QByteArray("nfs4") << false << true << int(DriveInfo::Remote);
        QTest::newRow("cifs") << QByteArray("cifs") << false << true << int(DriveInfo::Remote);
        QTest::newRow("smb") << QByteArray("smb") << false << true << int(DriveInfo::Remote);
        QTest::newRow("sshfs") << QByteArray("fuse.sshfs") << false << true << int(DriveInfo::Remote);
        QTest::newRow("tmpfs") << QByteArray("tmpfs") << false << true << int(DriveInfo::RamDisk);
        QTest::newRow("ramfs") << QByteArray("ramfs") << false << true << int(DriveInfo::RamDisk);
        QTest::newRow("usb stick") << QByteArray("vfat") << true << true << int(DriveInfo::Removable);
        QTest::newRow("disk") << QByteArray("ext4") << false << true << int(DriveInfo::Fixed);
        QTest::newRow("upper-case name") << QByteArray("ISO9660") << false << true << int(DriveInfo::CdRom);
        QTest::newRow("unreadable") << QByteArray("ext4") << false << false << int(DriveInfo::Unknown);
        QTest::newRow("unreadable cd") << QByteArray("iso9660") << true << false << int(DriveInfo::Unknown);
    }
    void classify()
    {
        QFETCH(QByteArray, fs);
        QFETCH(bool, removable);
        QFETCH(bool, readable);
        QFETCH(int, type);
        // Both sides are cast to int because the column holds an int, so a failing row prints the
        // two numbers.
        QCOMPARE(int(DriveInfo::classify(fs, removable, readable)), type);
    }

    void removableDevice_data()
    {
        QTest::addColumn<QByteArray>("device");
        QTest::addColumn<bool>("removable");
        QTest::newRow("removable disk") << QByteArray("/dev/sdb") << true;
        QTest::newRow("its partition") << QByteArray("/dev/sdb1") << true;
        QTest::newRow("fixed partition") << QByteArray("/dev/sda2") << false;
        QTest::newRow("sd card partition") << QByteArray("/dev/mmcblk0p1") << true;
        QTest::newRow("unknown device") << QByteArray("/dev/sdz9") << false;
        QTest::newRow("not a device") << QByteArray("overlay") << false;
        QTest::newRow("network source") << QByteArray("server:/export") << false;
    }
    void removableDevice()
    {
        QFETCH(QByteArray, device);
        QFETCH(bool, removable);
        // A small copy of the kernel's block-device folder.
        QTemporaryDir sys;
        // Each call makes `<name>/removable` holding the flag and one subfolder per partition. A
        // failed QVERIFY here returns only from the lambda, so the failure is recorded and the
        // test goes on.
        auto disk = [&](const QString &name, const QByteArray &flag, const QStringList &parts) {
            QVERIFY(QDir(sys.path()).mkpath(name));
            QFile f(sys.filePath(name + "/removable"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(flag + "\n");
            for (const QString &p : parts)
                QVERIFY(QDir(sys.path()).mkpath(name + "/" + p));
        };
        disk("sda", "0", {"sda1", "sda2"});
        disk("sdb", "1", {"sdb1"});
        disk("mmcblk0", "1", {"mmcblk0p1"});
        // The rows expect a partition such as sdb1 to take the flag of the disk folder that holds
        // it, and sdz9, which has no folder, to count as fixed. Sources that are not device paths
        // ("overlay", "server:/export") are never removable.
        QCOMPARE(DriveInfo::isRemovableDevice(device, sys.path()), removable);
    }

    void text_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("root");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("device");
        QTest::addColumn<QByteArray>("fileSystem");
        QTest::newRow("labelled") << "Data Disk" << "/mnt/data" << "Data Disk (/mnt/data)" << QByteArray("/dev/sdb1")
                                  << QByteArray("ext4");
        // The rows give "label (root)" when there is a label. Without one they expect the last
        // part of a /dev path (vda1, vg-home), a non-/dev source whole (nas:/music), and then the
        // file system type. With none of these the text is just "(/)".
        QTest::newRow("unlabelled root") << "" << "/" << "(/)" << QByteArray() << QByteArray();
        QTest::newRow("unlabelled, device node") << "" << "/" << "vda1 (/)" << QByteArray("/dev/vda1")
                                                 << QByteArray("ext4");
        QTest::newRow("mapped device") << "" << "/home" << "vg-home (/home)" << QByteArray("/dev/mapper/vg-home")
                                       << QByteArray("xfs");
        QTest::newRow("network source") << "" << "/mnt/music" << "nas:/music (/mnt/music)"
                                        << QByteArray("nas:/music") << QByteArray("nfs4");
        QTest::newRow("file system only") << "" << "/run" << "tmpfs (/run)" << QByteArray() << QByteArray("tmpfs");
    }
    void text()
    {
        QFETCH(QString, label);
        QFETCH(QString, root);
        QFETCH(QString, text);
        QFETCH(QByteArray, device);
        QFETCH(QByteArray, fileSystem);
        DriveInfo d;
        d.label = label;
        d.rootPath = root;
        d.device = device;
        d.fileSystemType = fileSystem;
        QCOMPARE(d.text(), text);
    }

    // A share whose server is gone is listed without being asked, and
    // whatever is asked of it does not wait for it.
    void mountedVolumesOfThisMachine_data()
    {
        QTest::addColumn<bool>("stalledShare");
        QTest::newRow("as it is") << false;
        QTest::newRow("a share stalls in every call") << true;
    }
    void mountedVolumesOfThisMachine()
    {
        QFETCH(bool, stalledShare);
        // The root listed for this folder must come back unescaped, or the comparison with
        // shareRoot below would never match.
        QTemporaryDir folder(QDir::tempPath() + "/drive list XXXXXX"); // the table escapes the blank
        SystemSetups::StalledShare share(folder.path());
        // Canonical, so that a temp folder reached through a symlink still equals the root path as
        // listed.
        const QString shareRoot = QFileInfo(folder.path()).canonicalFilePath() + "/share";
        if (stalledShare) {
            if (!share.start())
                QSKIP(qPrintable(share.why()));
            // Every call on the share hangs for 25000 ms, far beyond the 2000 ms readability
            // bound. If the share is still stalled after both calls, neither of them waited for
            // it.
            share.stall(25000, SystemSetups::StalledShare::EveryCall);
        }
        const QList<DriveInfo> drives = DriveInfo::mountedVolumes();
        // One flag per drive, in the same order, so index i pairs a drive with its flag.
        const QList<bool> readable = DriveInfo::readableWithin(drives, 2000);
        QVERIFY2(share.isStalled() == stalledShare, "the list waited for the share");
        QVERIFY(!drives.isEmpty());
        // The root volume is expected first in the list.
        QCOMPARE(drives.first().rootPath, QStringLiteral("/"));
        QVERIFY(drives.first().type != DriveInfo::NoRootDir);
        QVERIFY(readable.first());
        int shares = 0;
        for (qsizetype i = 0; i < drives.size(); ++i) {
            const DriveInfo &d = drives.at(i);
            if (d.rootPath == shareRoot) {
                ++shares;
                // The stalled share must be reported unreadable within the bound instead of
                // holding the call.
                QVERIFY(!readable.at(i));
            } else if (readable.at(i)) {
                // Tests running beside this one mount and remove volumes of their own.
                QVERIFY2(QFileInfo(d.rootPath).isDir() || !QFileInfo::exists(d.rootPath), qPrintable(d.rootPath));
            }
            // The text always ends in "(root)". The next check shows that the
            // device-or-file-system fallback found something for every entry.
            QVERIFY(d.text().endsWith("(" + d.rootPath + ")"));
            // Every mounted volume has a device or a file system to be named by.
            QVERIFY2(!d.text().startsWith("("), qPrintable(d.text()));
            // Unknown is allowed, since an unreadable volume classifies as Unknown whatever its
            // file system.
            if (d.fileSystemType == "tmpfs" && d.type != DriveInfo::Unknown)
                QCOMPARE(int(d.type), int(DriveInfo::RamDisk));
        }
        // The share is only started in the stalled case, so one entry at its root is expected then
        // and none otherwise.
        QCOMPARE(shares, stalledShare ? 1 : 0);
    }

    void volumeOfAPath()
    {
        QTemporaryDir tmp;
        const DriveInfo d = DriveInfo::volumeOf(tmp.path());
        QVERIFY(!d.rootPath.isEmpty());
        const QString canonical = QFileInfo(tmp.path()).canonicalFilePath();
        // "/" is taken on its own because "/" + "/" would give "//", which no canonical path
        // starts with.
        QVERIFY(d.rootPath == "/" || canonical.startsWith(d.rootPath + "/"));
        // No other volume holds it more closely.
        for (const DriveInfo &other : DriveInfo::mountedVolumes())
            if (canonical.startsWith(other.rootPath + "/"))
                QVERIFY(other.rootPath.size() <= d.rootPath.size());
    }
};

// Runs with QCoreApplication only, since nothing here needs widgets.
QTEST_GUILESS_MAIN(TestDriveInfo)
#include "tst_driveinfo.moc"
