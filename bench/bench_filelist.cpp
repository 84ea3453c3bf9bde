// How long the file manager's window stands still when its MP3 list, full
// of a big folder's entries and sorted by a click on a column's header, is
// emptied for another folder; beside it the same list emptied unsorted.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_filelist [rows...]
//   (default: 10000 50000; each figure the median of 3 runs)
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QTest>
#include <QTreeView>

#include "MP3ListView.h"
#include "MsgBox.h"
#include "frmMP3.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
double clearMs(int rows, bool sorted)
{
    frmMP3 w;
    w.show();
    (void)QTest::qWaitForWindowExposed(&w);
    QList<QStringList> entries;
    QList<QDateTime> modified;
    const QDateTime base = QDateTime::currentDateTime();
    for (int i = 0; i < rows; ++i) {
        // Names in an order that a sort turns upside down and shuffles.
        const int key = int((quint64(i) * 7919) % quint64(rows));
        entries.append({QStringLiteral("song %1.mp3").arg(key), QStringLiteral("%1 B").arg(1000 + key),
                        base.toString(), QStringLiteral("/music/song %1.mp3").arg(key)});
        modified.append(base.addSecs(-key));
    }
    w.lstMP3->AddMany(entries, modified);
    if (sorted) {
        auto *report = static_cast<QTreeView *>(w.lstMP3->reportView());
        QHeaderView *header = report->header();
        const QPoint name(header->sectionViewportPosition(0) + header->sectionSize(0) / 2, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, name);
    }
    QApplication::processEvents();
    QElapsedTimer t;
    t.start();
    w.lstMP3->Clear();
    QApplication::processEvents();
    const double ms = double(t.nsecsElapsed()) / 1e6;
    if (w.lstMP3->Count() != 0)
        std::fprintf(stderr, "the list kept %d rows\n", w.lstMP3->Count());
    return ms;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    MsgBoxSeam::setScripted(true);
    frmMP3::setDriveSource([] { return QList<DriveInfo>{}; });
    QList<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.append(QString::fromLocal8Bit(argv[i]).toInt());
    if (sizes.isEmpty())
        sizes = {10000, 50000};
    std::printf("%10s %14s %14s\n", "rows", "sorted ms", "unsorted ms");
    for (int rows : sizes) {
        std::vector<double> sorted, plain;
        for (int run = 0; run < 3; ++run) {
            sorted.push_back(clearMs(rows, true));
            plain.push_back(clearMs(rows, false));
        }
        std::printf("%10d %14.1f %14.1f\n", rows, median(sorted), median(plain));
        std::fflush(stdout);
    }
    return 0;
}
