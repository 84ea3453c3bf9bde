/*
 * Tests the playlist file: one entry per line, written as UTF-8 with CRLF after every row, and
 * read back with comment lines skipped and relative entries joined to the list's folder. A write
 * that fails, is refused or is killed part-way must leave the old list whole and nothing beside
 * it, and the next save must clear what a kill left. A read refuses, with an Error number and a
 * text, input that would hang or take too much memory: pipes, devices, files over 64 MB, lines
 * over 4,096 bytes and lists over 32,767 entries. Setups that need root, a small volume or a
 * killed child are skipped when the system cannot provide them.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <optional>
#include <sys/stat.h>
#include <sys/resource.h>
#include <unistd.h>

#include "PathUtil.h"
#include "PlaylistFile.h"
#include "SystemSetups.h"
#include "TestFiles.h"

namespace {
using TestFiles::readFile;
using TestFiles::writeFile;

// The text of a failure, for test messages.
QByteArray describe(const Status &s)
{
    // A null Status means success and reads as "no error"; otherwise the text gives the number and
    // the description, for QVERIFY2 messages.
    return s ? (QString::number(s->number) + " - " + s->description).toUtf8() : QByteArray("no error");
}

// Rows of 26 to 31 characters, twelve tracks to a folder, so that 2,000 rows come to some 60 to 70
// KB.
QStringList numberedRows(int n)
{
    QStringList rows;
    rows.reserve(n);
    for (int i = 0; i < n; ++i)
        rows.append(QStringLiteral("/music/album %1/track %2.mp3").arg(i / 12).arg(i));
    return rows;
}
} // namespace

class TestPlaylistFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void roundTrip_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("one") << QStringList{"/music/a.mp3"};
        QTest::newRow("comma") << QStringList{"/music/a,b.mp3", "/m/x, y, z.wav"};
        QTest::newRow("quotes") << QStringList{"/m/say \"hi\".mp3", "/m/\"quoted\".mp3", "/m/a\"b"};
        QTest::newRow("spaces") << QStringList{"/my music/a song .mp3", "/m/ lead.mp3", "/m/trail.mp3  "};
        QTest::newRow("non-ascii") << QStringList{QString::fromUtf8("/musik/Grüße 歌.mp3"),
                                                  QString::fromUtf8("/музыка/песня.wav")};
        QTest::newRow("hash inside") << QStringList{"/m/#1 hit.mp3", "/m/b#.mp3"};
        QTest::newRow("empty rows") << QStringList{"/m/a.mp3", "", "/m/b.mp3", ""};
        QTest::newRow("only empty") << QStringList{""};
        // 1 + 4,091 + 4 = 4,096 characters: the longest row that a read accepts.
        QTest::newRow("4,096 bytes, the longest") << QStringList{"/" + QString(4091, QLatin1Char('x')) + ".mp3"};
        QTest::newRow("tab and semicolon") << QStringList{"/m/a\tb;c.mp3"};
    }
    void roundTrip()
    {
        QFETCH(QStringList, rows);
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        const QString name = tmp.filePath("list.m3u");
        { const Status written = PlaylistFile::write(name, rows); QVERIFY2(!written, describe(written).constData()); }

        // Every row, the last and the empty ones included, ends in CRLF, so the expected bytes can
        // be built without the writer.
        QByteArray expected;
        for (const QString &r : rows)
            expected += r.toUtf8() + "\r\n";
        QCOMPARE(readFile(name), expected);

        const PlaylistFile::ReadResult back = PlaylistFile::read(name);
        QVERIFY(back.opened);
        QVERIFY(!back.error);
        QCOMPARE(back.entries, rows);
    }

    void parse_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("0 bytes") << QByteArray() << QStringList{};
        QTest::newRow("last line without end") << QByteArray("/a.mp3\r\n/b.mp3") << QStringList{"/a.mp3", "/b.mp3"};
        QTest::newRow("trailing empty line") << QByteArray("/a.mp3\r\n\r\n") << QStringList{"/a.mp3", ""};
        QTest::newRow("one empty line") << QByteArray("\r\n") << QStringList{""};
        QTest::newRow("LF only") << QByteArray("/a\n/b\n") << QStringList{"/a", "/b"};
        QTest::newRow("CR only") << QByteArray("/a\r/b\r") << QStringList{"/a", "/b"};
        // An LF followed by a CR ends two lines, unlike CR followed by LF, so an empty entry lies
        // between them.
        QTest::newRow("LF CR is two ends") << QByteArray("/a\n\r/b") << QStringList{"/a", "", "/b"};
        QTest::newRow("comma stays") << QByteArray("/a,b.mp3\r\n") << QStringList{"/a,b.mp3"};
        QTest::newRow("wholly quoted") << QByteArray("\"/m/a,b.mp3\"\r\n") << QStringList{"/m/a,b.mp3"};
        // Only a pair of quotes around the whole line is stripped; a lone quote makes the line an
        // ordinary relative path, joined to /lists.
        QTest::newRow("one quote only") << QByteArray("\"/m/a.mp3\r\n") << QStringList{"/lists/\"/m/a.mp3"}; // relative, like any other
        QTest::newRow("blanks before") << QByteArray("  \t/m/a.mp3\r\n") << QStringList{"/m/a.mp3"};
        // A line of blanks is not skipped: it is an empty entry and counts as one.
        QTest::newRow("blank line of spaces") << QByteArray("   \r\n") << QStringList{""};
        // Comment lines are dropped, and relative paths are joined to /lists and cleaned, so
        // ../other/b.mp3 becomes /other/b.mp3.
        QTest::newRow("other player")
            << QByteArray("#EXTM3U\r\n#EXTINF:215,Artist - Title\r\nsong.mp3\r\n"
                          "#EXTINF:-1,Other\r\n../other/b.mp3\r\nsub dir/c.wav\r\n/abs/d.mp3\r\n")
            << QStringList{"/lists/song.mp3", "/other/b.mp3", "/lists/sub dir/c.wav", "/abs/d.mp3"};
        QTest::newRow("indented comment") << QByteArray("  #EXTM3U\n/a\n") << QStringList{"/a"};
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF/a.mp3\r\n") << QStringList{"/a.mp3"};
        // A file URL becomes its local path, with %20 decoded; other schemes and audio CD names
        // stay as written.
        QTest::newRow("file url") << QByteArray("file:///m/a%20b.mp3\n") << QStringList{"/m/a b.mp3"};
        QTest::newRow("stream url") << QByteArray("http://host/live\n") << QStringList{"http://host/live"};
        QTest::newRow("audio CD") << QByteArray("CDAUDIO:\r\ncdaudio:\r\n") << QStringList{"CDAUDIO:", "cdaudio:"};
        QTest::newRow("utf-8") << QByteArray("/m/Gr\xC3\xBC\xC3\x9F" "e.mp3\r\n")
                               << QStringList{QString::fromUtf8("/m/Grüße.mp3")};
    }
    void parse()
    {
        QFETCH(QByteArray, data);
        QFETCH(QStringList, entries);
        QCOMPARE(PlaylistFile::parse(data, "/lists"), entries);
    }

    void hostileInput_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("lines");
        QByteArray binary;
        for (int i = 0; i < 4096; ++i)
            binary.append(char((i * 131 + 7) & 0xFF));
        // Every CR and LF could end a line, so their count is an upper bound; CRLF pairs make the
        // true count smaller.
        QTest::newRow("binary") << binary << int(binary.count('\n') + binary.count('\r')); // upper bound
        QTest::newRow("invalid utf-8") << QByteArray("/m/\xFF\xFE\xC3(\x80.mp3\r\n/ok\r\n") << 2;
        // The explicit length keeps the NUL byte and what follows it in the array.
        QTest::newRow("nul bytes") << QByteArray("/m/a\0b.mp3\r\n", 12) << 1;
        QTest::newRow("4,096-byte line") << (QByteArray("/") + QByteArray(4095, 'x') + "\r\n/b") << 2;
    }
    void hostileInput()
    {
        QFETCH(QByteArray, data);
        QFETCH(int, lines);
        QTemporaryDir tmp;
        const QString name = tmp.filePath("bad.m3u");
        QVERIFY(writeFile(name, data));
        const PlaylistFile::ReadResult r = PlaylistFile::read(name);
        QVERIFY(r.opened);
        QVERIFY(!r.error);
        // One more than the bound allows for a last line without an end.
        QVERIFY(r.entries.size() <= lines + 1);
        QVERIFY(!r.entries.isEmpty());
        // Only the binary row has no exact count, since some of its CR and LF bytes may pair up.
        if (QByteArray(QTest::currentDataTag()) != "binary")
            QCOMPARE(r.entries.size(), lines);
        // A line of exactly 4,096 bytes is still read whole.
        if (QByteArray(QTest::currentDataTag()) == "4,096-byte line")
            QCOMPARE(r.entries.first().size(), 4096);
    }

    void readFailures_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("mentions"); // "" when any text will do
        QTest::newRow("missing file") << "nothing.m3u" << 53 << "";
        QTest::newRow("missing folder") << "no/such/folder/list.m3u" << 76 << "";
        QTest::newRow("directory in place of the file") << "adir" << 75 << "";
        QTest::newRow("empty name") << "" << 64 << "";
        // Each of these would hang or exhaust memory if it were read.
        QTest::newRow("pipe") << "fifo.m3u" << 75 << "";
        QTest::newRow("endless device") << "/dev/zero" << 75 << "";
        QTest::newRow("over 64 MB") << "huge.m3u" << 7 << "";
        // No path is this long; the lists would take seconds to lay it out.
        QTest::newRow("line of 4,097 bytes") << "long.m3u" << 64 << "line 3 is longer than 4,096 bytes";
    }
    void readFailures()
    {
        QFETCH(QString, relative);
        QFETCH(int, number);
        QFETCH(QString, mentions);
        QTemporaryDir tmp;
        QVERIFY(QDir(tmp.path()).mkdir("adir"));
        // Line 3 (after a comment line) is one byte past the longest path.
        QVERIFY(writeFile(tmp.filePath("long.m3u"),
                          "/a.mp3\r\n#EXTINF:1,A\r\n/" + QByteArray(4096, 'x') + "\r\n/b.mp3\r\n"));
        // A fifo serves as the pipe row. Afterwards the watchdog is asked whether it had to
        // unblock it, so a read that waited on the pipe fails the test.
        const TestFiles::PipeWatchdog pipe(tmp.filePath("fifo.m3u"));
        QVERIFY(pipe.made());
        QFile huge(tmp.filePath("huge.m3u"));
        QVERIFY(huge.open(QIODevice::WriteOnly) && huge.write("/a.mp3\r\n") > 0);
        // One byte past 64 MiB, just over the size that a read accepts.
        QVERIFY(huge.resize((qint64(64) << 20) + 1)); // sparse: costs no disk
        huge.close();
        // An empty relative name is passed as a null QString.
        const QString name = relative.isEmpty() ? QString() : QDir(tmp.path()).absoluteFilePath(relative);
        const PlaylistFile::ReadResult r = PlaylistFile::read(name);
        // Every row must fail without reading and without waiting: no entries, an error number and
        // a text.
        QVERIFY(!pipe.hadToUnblock());
        QVERIFY(!r.opened);
        QVERIFY(r.entries.isEmpty());
        QVERIFY(r.error);
        QCOMPARE(r.error->number, number);
        QVERIFY(!r.error->description.isEmpty());
        QVERIFY2(r.error->description.contains(mentions), qPrintable(r.error->description));
    }

    void readDeniedWhenNotRoot()
    {
        if (geteuid() == 0)
            QSKIP("running as root: permission bits do not stop root; the directory case covers a denied open");
        QTemporaryDir tmp;
        const QString name = tmp.filePath("locked.m3u");
        QVERIFY(writeFile(name, "/a.mp3\r\n"));
        // With no permission bits at all, the open fails for any user but root.
        QVERIFY(QFile::setPermissions(name, QFileDevice::Permissions()));
        const PlaylistFile::ReadResult r = PlaylistFile::read(name);
        QVERIFY(!r.opened);
        QCOMPARE(r.error->number, 70);
    }

    void readErrorAfterOpenKeepsCompleteLines()
    {
        // Reading this file fails with an I/O error right after a successful open.
        const PlaylistFile::ReadResult r = PlaylistFile::read("/proc/self/mem");
        if (!r.opened)
            QSKIP("/proc/self/mem cannot be opened here");
        QVERIFY(r.error);
        QCOMPARE(r.error->number, 57);
        QVERIFY(r.entries.isEmpty());
    }

    void writeReplacesWithoutQuestion()
    {
        QTemporaryDir tmp;
        const QString name = tmp.filePath("list"); // typed without extension: used as typed
        // Old contents longer than the new ones show that the file is replaced whole and not
        // overwritten in part.
        QVERIFY(writeFile(name, "old contents that are longer than the new ones\r\n/x\r\n/y\r\n"));
        { const Status written = PlaylistFile::write(name, {"/new.mp3"}); QVERIFY2(!written, describe(written).constData()); }
        QCOMPARE(readFile(name), QByteArray("/new.mp3\r\n"));
        // No extension is added, and nothing is left beside the list.
        QCOMPARE(QDir(tmp.path()).entryList(QDir::Files), QStringList{"list"});
    }

    // A save puts a new file in the list's place: it must still be the
    // list the user had, with its permissions and behind its link.
    void replacedListKeepsModeAndLink_data()
    {
        QTest::addColumn<bool>("viaLink");
        QTest::newRow("shared list keeps its group's write") << false;
        QTest::newRow("list behind a link") << true;
    }
    void replacedListKeepsModeAndLink()
    {
        QFETCH(bool, viaLink);
        QTemporaryDir tmp;
        const QString list = tmp.filePath("list.m3u");
        QVERIFY(writeFile(list, "/old.mp3\r\n"));
        // The list's mode, 0664, must survive the save.
        QVERIFY(::chmod(QFile::encodeName(list).constData(), 0664) == 0);
        const QString name = viaLink ? tmp.filePath("link.m3u") : list;
        if (viaLink)
            QVERIFY(QFile::link(list, name));
        { const Status written = PlaylistFile::write(name, {"/new.mp3"}); QVERIFY2(!written, describe(written).constData()); }
        QCOMPARE(readFile(list), QByteArray("/new.mp3\r\n"));
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(list).constData(), &st), 0);
        // The list keeps its mode, and a save through the link leaves the link pointing at the
        // list instead of putting a file in its place.
        QCOMPARE(st.st_mode & 07777, mode_t(0664));
        if (viaLink)
            QCOMPARE(QFileInfo(name).symLinkTarget(), list);
    }

    void writeFailures_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("description"); // "" when any text will do
        QTest::newRow("missing folder") << "missing/list.m3u" << 2000 << 76 << "";
        QTest::newRow("directory as target") << "adir" << 2000 << 75 << "";
        QTest::newRow("empty name") << "" << 2000 << 64 << "";
        QTest::newRow("pipe as target") << "pipe" << 2000 << 75 << "pipe is not a regular file";
        // "small" holds 16 KiB, which some 70 KB of rows overrun; "full" has
        // no room left at all, so even a few rows, which never fill a write
        // buffer, fail.
        QTest::newRow("full disk") << "small/list.m3u" << 2000 << 61 << "No space left on device";
        QTest::newRow("full disk, a few rows") << "full/list.m3u" << 3 << 61 << "No space left on device";
    }
    void writeFailures()
    {
        QFETCH(QString, relative);
        QFETCH(int, rows);
        QFETCH(int, number);
        QFETCH(QString, description);
        QTemporaryDir tmp;
        QVERIFY(QDir(tmp.path()).mkdir("adir"));
        QVERIFY(QDir(tmp.path()).mkdir("small"));
        QVERIFY(QDir(tmp.path()).mkdir("full"));
        QVERIFY(::mkfifo(QFile::encodeName(tmp.filePath("pipe")).constData(), 0644) == 0);
        std::optional<SystemSetups::SmallVolume> volume;
        // The first part of the path names the folder; for the disk rows it becomes a 16 KiB
        // volume that holds an old list.
        const QString volumeDir = relative.section('/', 0, 0);
        const QString old = tmp.path() + "/" + volumeDir + "/list.m3u";
        if (volumeDir == "small" || volumeDir == "full") {
            volume.emplace(tmp.filePath(volumeDir), 16);
            if (!volume->isMounted())
                QSKIP(qPrintable(volume->why()));
            // The old list is written before the volume is filled, so the full disk still holds
            // it.
            QVERIFY(writeFile(old, "/old.mp3\r\n"));
            if (volumeDir == "full")
                QVERIFY2(volume->fill(), qPrintable(volume->why()));
        }
        const QString name = relative.isEmpty() ? QString() : tmp.filePath(relative);
        const Status s = PlaylistFile::write(name, numberedRows(rows));
        QVERIFY(s);
        QCOMPARE(s->number, number);
        if (!description.isEmpty())
            QCOMPARE(s->description, description);
        // After every failure the target folder stays empty, the pipe is still a pipe, and on the
        // volumes the old list is intact and alone.
        QVERIFY(QDir(tmp.filePath("adir")).isEmpty());
        QCOMPARE(pathKind(tmp.filePath("pipe")), PathKind::SpecialFile);
        if (volume) {
            QCOMPARE(readFile(old), QByteArray("/old.mp3\r\n"));
            QCOMPARE(QDir(tmp.filePath(volumeDir)).entryList(QDir::Files | QDir::Hidden), QStringList{"list.m3u"});
        }
    }

    // A save killed part-way (a crash, kill -9) leaves the old list whole,
    // and what it left is gone after the next save. What a save still at
    // work holds, and files that only look like a save's, are kept: also the
    // user's own that have exactly a scratch file's name.
    void killedSaveLeavesNothingAfterTheNextSave_data()
    {
        QTest::addColumn<QByteArray>("call"); // the save is killed as it calls this
        QTest::addColumn<bool>("saveWhileStopped");
        QTest::addColumn<int>("leftByKill");
        QTest::newRow("killed with all bytes written") << QByteArray("fsync") << false << 0;
        QTest::newRow("killed as it renames") << QByteArray("rename") << false << 1;
        QTest::newRow("another save while it is at work") << QByteArray("rename") << true << 1;
    }
    void killedSaveLeavesNothingAfterTheNextSave()
    {
        QFETCH(QByteArray, call);
        QFETCH(bool, saveWhileStopped);
        QFETCH(int, leftByKill);
        QTemporaryDir tmp;
        const QDir dir(tmp.path());
        const QString name = tmp.filePath("list.m3u");
        const QByteArray old = "/old.mp3\r\n";
        QVERIFY(writeFile(name, old));
        // These names look like a save's scratch file but differ in suffix length, case, digits,
        // prefix or list name, and one sits inside a folder; all of them must survive the next
        // save.
        for (const char *alike : {"list.m3u.abcdef", "list.m3u.orvane-abc12", "list.m3u.orvane-ABCDEF",
                                  "list.m3u.orvane-abcdefg", "other.m3u.orvane-abcdef", "list.m3u.orvane-",
                                  "list.m3u.orvane-abc123", "list.m3u.orvane-keep00/mine"})
            QVERIFY(dir.mkpath(QFileInfo(tmp.filePath(alike)).path()) && writeFile(tmp.filePath(alike), "mine\n"));
        // A list this program saved, then moved aside by the user.
        QVERIFY(!PlaylistFile::write(tmp.filePath("saved.m3u"), {"/mine.mp3"}));
        // A complete list under a scratch-like name must be kept too.
        QVERIFY(QFile::rename(tmp.filePath("saved.m3u"), tmp.filePath("list.m3u.orvane-backup")));
        // A link, a fifo and a folder under scratch-like names must survive as well, the folder
        // with its contents.
        QVERIFY(QFile::link(name, tmp.filePath("list.m3u.orvane-link00")));
        QVERIFY(::mkfifo(QFile::encodeName(tmp.filePath("list.m3u.orvane-fifo00")).constData(), 0644) == 0);
        QVERIFY(dir.mkpath("list.m3u.orvane-dir000/sub"));
        QVERIFY(writeFile(tmp.filePath("list.m3u.orvane-dir000/mine"), "mine\n"));
        // As root, a scratch-like file owned by nobody must also be left alone.
        if (geteuid() == 0) {
            QVERIFY(writeFile(tmp.filePath("list.m3u.orvane-nobody"), "not mine\n"));
            QVERIFY(::chown(QFile::encodeName(tmp.filePath("list.m3u.orvane-nobody")).constData(),
                            SystemSetups::NobodyId, SystemSetups::NobodyId) == 0);
        }
        // Hidden and system entries are listed too, so that links and fifos count.
        const auto all = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
        const QStringList before = dir.entryList(all);

        const QStringList rows = numberedRows(2000);
        Status meanwhile;
        QStringList whileStopped;
        // When the row asks for it, runs another save while the killed one is stopped, and records
        // the folder as that save leaves it.
        auto saveMeanwhile = [&] {
            if (!saveWhileStopped)
                return;
            meanwhile = PlaylistFile::write(name, {"/meanwhile.mp3"});
            whileStopped = dir.entryList(all);
        };
        QString why;
        // Runs the save in a child that is killed at its first call of the named function; a
        // negative result means this system cannot do that, and the test is skipped.
        const int killed = SystemSetups::killAtCall(
            call, 1, [&] { return PlaylistFile::write(name, rows) ? 1 : 0; }, saveMeanwhile, &why);
        if (killed < 0)
            QSKIP(qPrintable(why));
        QCOMPARE(killed, 1);
        QVERIFY2(!meanwhile, describe(meanwhile).constData());
        // The killed save never changed the list: it holds the old contents, or those of the save
        // made meanwhile.
        QCOMPARE(readFile(name), saveWhileStopped ? QByteArray("/meanwhile.mp3\r\n") : old);
        if (saveWhileStopped)
            QCOMPARE(whileStopped.size(), before.size() + leftByKill);
        QCOMPARE(dir.entryList(all).size(), before.size() + leftByKill);

        { const Status written = PlaylistFile::write(name, {"/new.mp3"}); QVERIFY2(!written, describe(written).constData()); }
        QCOMPARE(readFile(name), QByteArray("/new.mp3\r\n"));
        // The next save removes what the kill left and keeps every lookalike, so the folder lists
        // exactly as before.
        QCOMPARE(dir.entryList(all), before);
        QCOMPARE(readFile(tmp.filePath("list.m3u.orvane-dir000/mine")), QByteArray("mine\n"));
    }

    void rowWithLineBreakIsRefusedAndFileKept()
    {
        QTemporaryDir tmp;
        const QString name = tmp.filePath("list.m3u");
        QVERIFY(writeFile(name, "/old.mp3\r\n"));
        // A row with a line break would read back as two entries; the whole write is refused and
        // the old file kept.
        const Status s = PlaylistFile::write(name, {"/a.mp3", "/b\nc.mp3"});
        QVERIFY(s);
        QCOMPARE(readFile(name), QByteArray("/old.mp3\r\n"));
    }

    // A list the user may write, in a folder where he may create nothing:
    // saved in place. A list he may not write stays as it was, and so does
    // one that would need more room than a full disk has. Root may write
    // anywhere, so as root the save runs in a child process as nobody.
    void listInReadOnlyFolder_data()
    {
        QTest::addColumn<bool>("writable");
        QTest::addColumn<bool>("full");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("number"); // 0 for a successful save
        QTest::addColumn<bool>("sticky"); // a shared folder, the list another user's
        QTest::newRow("writable list is saved") << true << false << 2 << 0 << false;
        QTest::newRow("read-only list is kept") << false << false << 2 << 70 << false;
        // Some 5 KB: more than the one page the old list takes.
        QTest::newRow("writable list on a full disk is kept") << true << true << 150 << 61 << false;
        QTest::newRow("writable list on a full disk, fitting the old room, is saved") << true << true << 2 << 0 << false;
        // The folder takes new files but refuses to let one replace a list
        // of another user's.
        QTest::newRow("another user's writable list in a sticky folder is saved") << true << false << 2 << 0 << true;
        QTest::newRow("the same on a full disk, fitting the old room") << true << true << 2 << 0 << true;
    }
    void listInReadOnlyFolder()
    {
        QFETCH(bool, writable);
        QFETCH(bool, full);
        QFETCH(int, rows);
        QFETCH(int, number);
        QFETCH(bool, sticky);
        QTemporaryDir tmp;
        QString folder = tmp.path();
        std::optional<SystemSetups::SmallVolume> volume;
        if (sticky && geteuid() != 0)
            QSKIP("the save must run as a user other than the list's owner: needs root to change user");
        if (full || sticky) {
            folder = tmp.filePath("sub");
            QVERIFY(QDir(tmp.path()).mkdir("sub"));
            // The user the save runs as has to reach the folder.
            QVERIFY(QFile::setPermissions(tmp.path(), QFile::permissions(tmp.path()) | QFileDevice::ExeOther));
        }
        if (full) {
            volume.emplace(folder, 16);
            if (!volume->isMounted())
                QSKIP(qPrintable(volume->why()));
        }
        // The folder is sticky and world-writable: nobody may create files in it, but may not
        // replace the list, which belongs to the user running the test.
        if (sticky)
            QVERIFY(::chmod(QFile::encodeName(folder).constData(), 01777) == 0);
        const QString name = folder + "/list.m3u";
        const QByteArray old = "/old.mp3\r\n";
        QVERIFY(writeFile(name, old));
        // The old list is written first and the volume filled afterwards, so a save fits only
        // within the room that the old list takes.
        if (volume)
            QVERIFY2(volume->fill(), qPrintable(volume->why()));
        const QFileDevice::Permissions readable = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
        QVERIFY(QFile::setPermissions(name, writable ? readable | QFileDevice::WriteOwner : readable));
        // 0666 lets nobody write the list itself.
        if (sticky)
            QVERIFY(::chmod(QFile::encodeName(name).constData(), 0666) == 0);
        const QStringList newRows = numberedRows(rows);
        auto save = [&] {
            const Status s = PlaylistFile::write(name, newRows);
            return s ? s->number : 0;
        };
        QString why;
        // The sticky rows save as nobody, the others from where no file may be created in the
        // folder. Either call returns the Error number, 0 on success, or a negative value when the
        // setup is not available.
        const int got = sticky ? SystemSetups::runAs(SystemSetups::NobodyId, SystemSetups::NobodyId, save, &why)
                               : SystemSetups::runBesideUnwritableFolder(folder, name, save, &why);
        if (got < 0)
            QSKIP(qPrintable(why));
        QCOMPARE(got, number);
        // A saved list holds exactly the new rows, each followed by CRLF; any failure leaves the
        // old bytes.
        QCOMPARE(readFile(name), number == 0 ? (newRows.join("\r\n") + "\r\n").toUtf8() : old);
        // Whether saved or refused, no scratch file is left beside the list.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"list.m3u"});
    }

    void writeFailingPartWayKeepsOldFile()
    {
        // A file-size limit makes the kernel refuse the write after the first
        // 64 KiB, as a full disk would: the old playlist must stay whole and no
        // temporary file may be left behind.
        QTemporaryDir tmp;
        const QString name = tmp.filePath("list.m3u");
        const QByteArray old = "/old/one.mp3\r\n/old/two.mp3\r\n";
        QVERIFY(writeFile(name, old));

        // The limit is restored at once after the write, before any check, so a failing check
        // cannot leave the test process limited.
        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        // Past the limit the kernel sends SIGXFSZ, which would end the process; with the signal
        // ignored, the write fails with an error instead.
        auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        small.rlim_cur = 64 * 1024;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        // 20,000 rows of about 30 bytes each are far past 64 KiB.
        const Status s = PlaylistFile::write(name, numberedRows(20000));
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);

        QVERIFY(s);
        // Either error number is accepted for the refused write.
        QVERIFY(s->number == 57 || s->number == 61);
        QCOMPARE(readFile(name), old);
        QCOMPARE(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"list.m3u"});
    }

    // A playlist holds at most 32,767 entries. Comment lines are no entries;
    // a blank line is one. Past the bound the whole file is refused.
    void rowCountBound_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QByteArray>("after"); // lines after the n entries
        QTest::addColumn<bool>("loads");
        QTest::newRow("32,767") << 32767 << QByteArray() << true;
        QTest::newRow("32,767 and comment lines") << 32767 << QByteArray("#EXTINF:1,A\r\n  # end\r\n") << true;
        // A blank line is an entry, so here it is the 32,768th entry.
        QTest::newRow("32,767 and a blank line") << 32767 << QByteArray("\r\n") << false;
        QTest::newRow("32,768") << 32768 << QByteArray() << false;
        QTest::newRow("70,000") << 70000 << QByteArray() << false;
    }
    void rowCountBound()
    {
        QFETCH(int, n);
        QFETCH(QByteArray, after);
        QFETCH(bool, loads);
        QTemporaryDir tmp;
        const QString name = tmp.filePath("big.m3u");
        const QStringList rows = numberedRows(n);
        // A header comment, which is no entry, comes first, then the serialized rows, then the
        // row's extra lines.
        QVERIFY(writeFile(name, "#EXTM3U\r\n" + PlaylistFile::serialize(rows) + after));
        const PlaylistFile::ReadResult r = PlaylistFile::read(name);
        if (loads) {
            QVERIFY2(!r.error, describe(r.error).constData());
            QVERIFY(r.opened);
            QCOMPARE(r.entries, rows);
            return;
        }
        QVERIFY(!r.opened);
        QVERIFY(r.entries.isEmpty());
        QVERIFY(r.error);
        QCOMPARE(r.error->number, 7);
        // The refusal carries this exact text.
        QCOMPARE(r.error->description,
                 QStringLiteral("Out of memory: the file holds more than 32,767 entries, the most a playlist can hold"));
    }
};

QTEST_GUILESS_MAIN(TestPlaylistFile)
#include "tst_playlistfile.moc"
