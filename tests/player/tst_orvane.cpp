// The main window's shell: its controls, start-up, saved position, close,
// caption, drag and modes.
#include "DragWindow.h"
#include "TestEnvironment.h"
#include "FileDialogControl.h"
#include "ImageControl.h"
#include "LabelControl.h"
#include "LineControl.h"
#include "MediaPlayerControl.h"
#include "Orvane.h"
#include "OrvaneGeometry.h"
#include "OrvaneSkin.h"
#include "ProgramEnd.h"
#include "SettingsStore.h"
#include "PictureBox.h"
#include "SkinPainter.h"
#include "Twips.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

class TestOrvane : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    // Deletes both stored coordinates, so a test that saves a position (the closing tests) cannot
    // move the windows built by later tests. For example, firstStartState and the "empty texts"
    // row both expect the design place (0, 0).
    static void clearPosition()
    {
        DeleteSetting(SettingsApplicationName(), "Orvane", "MAINTOP");
        DeleteSetting(SettingsApplicationName(), "Orvane", "MAINLEFT");
    }
    // Reads one key of the "Orvane" section under the running application's settings name. The
    // tests compare an absent key with QString(), the same empty value that loading a window must
    // leave behind.
    static QString stored(const char *key) { return GetSetting(SettingsApplicationName(), "Orvane", key); }

private slots:
    // Runs once for the whole run, before any window is built. The temporary folder m_dir lives as
    // long as the test object, so whatever the environment puts there stays for every test.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        setUpWindowTestEnvironment(m_dir.path()); // a click on Play may open the dialog
        // ProgramEndSeam is switched to scripted mode once here and only cleared per test, so a
        // test can count program ends through calls() instead of the run stopping.
        ProgramEndSeam::setScripted(true);
    }
    // QtTest calls this before every test function and every data row. Each window therefore
    // starts with no stored position and a program-end count of zero, which
    // closeFromOutsideStoresPositionOnly depends on when it expects zero calls.
    void init()
    {
        clearPosition();
        ProgramEndSeam::clear();
    }

    // ---- the inventory ------------------------------------------------------

    void controlsByNameInTheirPlaces_data()
    {
        // The rectangle is in twips, the unit the design positions are kept in. The test converts
        // it to pixels itself instead of storing pixel values.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("twips");
        QTest::addColumn<QString>("toolTip");
        // Rows without a tool tip pass a null QString, which compares equal to the empty tool tip
        // of a widget that never had one set.
        auto row = [](const char *n, int l, int t, int w, int h, const QString &tip = QString()) {
            QTest::newRow(n) << QString::fromLatin1(n) << QRect(l, t, w, h) << tip;
        };
        // For example, toppic at (1455, 0, 1095, 225) twips is about 97 by 15 pixels at 15 twips
        // per pixel. The exact pixel rectangle is whatever Twips::toPixels gives.
        row("toppic", 1455, 0, 1095, 225);
        row("Image5", 1530, 0, 165, 165);
        row("Image6", 1740, 0, 135, 165);
        row("Image7", 1905, 0, 180, 180);
        row("Image8", 2130, 0, 120, 180);
        row("Image16", 2310, 0, 210, 165);
        row("toptime", 975, 15, 435, 135);
        row("Image4", 3825, 15, 150, 195, QStringLiteral("小窗体"));
        row("Image2", 3645, 30, 165, 135, QStringLiteral("最小化"));
        row("Image1", 3975, 30, 105, 165, QStringLiteral("关闭"));
        row("Image9", 3735, 255, 255, 195, "On Top");
        row("balance", 1350, 330, 195, 75, "Balance");
        row("PicDisplay", 1470, 420, 2325, 345);
        row("Label20", 885, 435, 510, 180);
        row("pluss", 450, 540, 90, 90, "Increase Vloume");
        row("minus", 450, 750, 75, 60, "Decrease Vloume");
        row("kbps", 1380, 735, 570, 180);
        row("Khs", 2340, 735, 660, 195);
        row("plup", 3480, 810, 195, 165, QStringLiteral("播放列表"));
        row("vidup", 3075, 840, 360, 165, QStringLiteral("视频播放器"));
        row("islider", 120, 1080, 435, 90);
        row("openfile", 2070, 1290, 285, 375, "Add Songs");
        row("repeaton", 3345, 1305, 240, 135);
        row("play", 510, 1320, 375, 390, "Play");
        row("pause", 915, 1320, 315, 405, "Pause");
        row("stop", 1275, 1320, 315, 375, "Stop");
        row("next", 1590, 1320, 420, 390, "Next");
        row("previous", 195, 1320, 285, 405, "Previous");
        row("shuffle", 2490, 1320, 330, 345, "Shuffle Songs");
        row("shuffleon", 2775, 1335, 225, 105);
        row("repeat", 3060, 1335, 360, 330, "Repeat Song");
        row("Image15", 3870, 1755, 240, 180);
        row("lstfavs", 195, 2025, 3585, 2910);
        row("savelist", 1065, 5085, 360, 210, QStringLiteral("保存播放列表"));
        row("listbar", 1095, 5100, 345, 525);
        row("filebar", 705, 5100, 315, 540, QStringLiteral("添加目录"));
        row("directory", 720, 5130, 285, 195, QStringLiteral("添加目录"));
        row("list", 1515, 5265, 300, 255, QStringLiteral("播放列表"));
        row("addfile", 315, 5280, 345, 255, QStringLiteral("添加文件"));
        row("Image14", 2145, 5295, 240, 180);
        row("Image10", 2355, 5295, 165, 195);
        row("Image11", 2535, 5310, 195, 165);
        row("Image12", 2745, 5310, 165, 165);
        row("Image13", 2940, 5295, 240, 180);
        row("LOADLIST", 1095, 5400, 330, 240, QStringLiteral("打开播放列表"));
        row("Image3", 720, 5415, 315, 240, QStringLiteral("添加文件"));
        row("viddown", 600, 5805, 360, 165);
        row("pldown", 195, 5850, 210, 195);
        row("am1", 75, 6120, 3375, 435);
        row("optrnd", 0, 6600, 285, 195);
        row("optnon", 720, 6600, 195, 195);
        row("optres", 345, 6615, 285, 180);
        row("VolumInd", 960, 6630, 1095, 225);
        row("List1", 660, 6915, 2085, 240);
        row("Labelpause", 120, 6930, 540, 195);
        row("ext", 2910, 6975, 870, 270);
    }
    void controlsByNameInTheirPlaces()
    {
        // Fetches one data row: a control's name, its design rectangle in twips and its expected
        // tool tip.
        QFETCH(QString, name);
        QFETCH(QRect, twips);
        QFETCH(QString, toolTip);
        Orvane w;
        // Only direct children are searched, so each listed control must sit on the window itself.
        // Label24, which lives on PicDisplay, is checked separately in designTexts.
        auto *control = w.findChild<QWidget *>(name, Qt::FindDirectChildrenOnly);
        QVERIFY2(control, qPrintable(name));
        // The pixel geometry must match the rounded twips rectangle exactly. Any change in the
        // conversion rounding shows up here for every control.
        QCOMPARE(control->geometry(), Twips::toPixels(QRectF(twips)));
        QCOMPARE(control->toolTip(), toolTip);
        // Image controls also keep their twips rectangle unrounded, so a later conversion starts
        // from the design values rather than from rounded pixels.
        if (auto *image = qobject_cast<ImageControl *>(control))
            QCOMPARE(image->twipsGeometry(), QRectF(twips));
    }

    void picturesAtTheirPixelSizes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        // Sizes are device-independent pixels, so the check does not depend on the screen's scale
        // factor.
        QTest::newRow("toppic") << "toppic" << QSize(73, 15);
        QTest::newRow("balance") << "balance" << QSize(13, 5);
        QTest::newRow("pluss") << "pluss" << QSize(6, 6);
        QTest::newRow("minus") << "minus" << QSize(5, 4);
        QTest::newRow("plup") << "plup" << QSize(13, 11);
        QTest::newRow("vidup") << "vidup" << QSize(24, 11);
        QTest::newRow("islider") << "islider" << QSize(29, 6);
        QTest::newRow("repeaton") << "repeaton" << QSize(16, 9);
        QTest::newRow("shuffleon") << "shuffleon" << QSize(15, 7);
        QTest::newRow("listbar") << "listbar" << QSize(23, 35);
        QTest::newRow("filebar") << "filebar" << QSize(21, 36);
        QTest::newRow("viddown") << "viddown" << QSize(24, 11);
        QTest::newRow("pldown") << "pldown" << QSize(14, 13);
    }
    void picturesAtTheirPixelSizes()
    {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        Orvane w;
        auto *image = w.findChild<ImageControl *>(name);
        QVERIFY(image);
        // Only the controls listed here carry a picture. The plain hot spots are checked for a
        // null picture in hotSpotsHaveNoPicture.
        QPixmap pic = image->picture();
        QVERIFY(!pic.isNull());
        QCOMPARE(pic.deviceIndependentSize().toSize(), size);
        // Something is drawn: not a transparent hot spot.
        const QImage img = pic.toImage();
        // The scan stops at the first pixel with non-zero alpha. A picture that is fully
        // transparent fails, because it would look like a hot spot.
        bool opaque = false;
        for (int y = 0; y < img.height() && !opaque; ++y)
            for (int x = 0; x < img.width() && !opaque; ++x)
                opaque = qAlpha(img.pixel(x, y)) > 0;
        QVERIFY(opaque);
    }

    void hotSpotsHaveNoPicture()
    {
        Orvane w;
        // findChild's result is dereferenced directly, so each of these names must exist as an
        // ImageControl.
        for (const char *n : {"Image1", "Image2", "Image4", "play", "pause", "stop", "next", "previous", "openfile",
                              "shuffle", "repeat", "addfile", "Image3", "directory", "list", "savelist", "LOADLIST"})
            QVERIFY2(w.findChild<ImageControl *>(n)->picture().isNull(), n);
    }

    void meterLines()
    {
        Orvane w;
        // The arrays are indexed 1 to 6 like LVol. Entry 0 only fills the slot and is never read.
        // Each line starts at x 180 twips, and lines further up the meter (smaller y1) reach
        // further right (larger x2).
        const int y1[] = {0, 915, 795, 675, 555, 435, 315};
        const int x2[] = {0, 182, 210, 255, 330, 405, 480};
        for (int i = 1; i <= 6; ++i) {
            // LVol is indexed from 1, matching the loop. Every line must exist and start shown.
            LineControl *line = w.controls().LVol[i];
            QVERIFY(line);
            QCOMPARE(line->X1(), 180.0);
            QCOMPARE(line->Y1(), double(y1[i]));
            QCOMPARE(line->X2(), double(x2[i]));
            QVERIFY(!line->isHidden());
        }
    }

    void timers_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("interval");
        QTest::addColumn<bool>("running");
        // The strip followers run on each change of height, Timer4 carries
        // both time displays and the position knob, and the title scroll
        // waits for a shown window.
        QTest::newRow("Timer1") << "Timer1" << 400 << true;
        // Only Timer1 and Timer4 are running right after construction. Every other timer must
        // still be stopped until something starts it.
        QTest::newRow("Timer3") << "Timer3" << 60 << false;
        QTest::newRow("Timer6") << "Timer6" << 50 << false;
        QTest::newRow("toppicture") << "toppicture" << 60 << false;
        QTest::newRow("Timer4") << "Timer4" << 1000 << true;
        QTest::newRow("Timer5") << "Timer5" << 1000 << false;
        QTest::newRow("Timer7") << "Timer7" << 100 << false;
        QTest::newRow("Timer55") << "Timer55" << 1000 << false;
        QTest::newRow("TVolum") << "TVolum" << 50 << false;
    }
    void timers()
    {
        // Fetches the timer's object name, its expected interval in milliseconds and whether it
        // should already be running.
        QFETCH(QString, name);
        QFETCH(int, interval);
        QFETCH(bool, running);
        Orvane w;
        // The timers are found by object name anywhere under the window, so renaming one breaks
        // this lookup.
        auto *t = w.findChild<QTimer *>(name);
        QVERIFY(t);
        QCOMPARE(t->interval(), interval);
        QCOMPARE(t->isActive(), running);
    }

    void designTexts()
    {
        Orvane w;
        const OrvaneControls &c = w.controls();
        // The two time displays use different separators: "00.00" on toptime and "00:00" on
        // Label20.
        QCOMPARE(c.toptime->text(), QStringLiteral("00.00"));
        QCOMPARE(c.Label20->text(), QStringLiteral("00:00"));
        QCOMPARE(c.Label24->Caption(), QStringLiteral("Orvane"));
        QCOMPARE(c.Label24->Left(), 90.0);
        // The caption label sits inside PicDisplay at Left 90 twips, not on the window. This is
        // why the inventory test does not find it as a direct child.
        QCOMPARE(c.Label24->parentWidget(), c.PicDisplay);
        QCOMPARE(c.kbps->text(), QString());
        QCOMPARE(c.Khs->text(), QString());
        QCOMPARE(c.optnon->text(), QStringLiteral("Option1"));
        QCOMPARE(c.optres->text(), QStringLiteral("Norm"));
        QCOMPARE(c.cd1->DialogTitle(), QStringLiteral("Select A Song"));
        QCOMPARE(w.windowTitle(), QStringLiteral("Orvane"));
        QVERIFY(w.windowFlags() & Qt::FramelessWindowHint);
        // The width is fixed at 274 pixels. Only the height changes between modes, as
        // heightIsKeptExactlyInTwips checks.
        QCOMPARE(w.width(), 274);
        QCOMPARE(c.am1->design().Volume, MediaPlayerControl::am1Design().Volume);
        QCOMPARE(c.am1->playState(), MediaPlayerControl::PlayState::Closed);
        // The window registers itself on construction, so instance() returns this object while it
        // exists.
        QCOMPARE(Orvane::instance(), &w);
    }

    // Every painted button of the skin lies under its hot spot: at the
    // centre of each spot the skin differs from the bare body.
    void skinButtonsUnderTheirSpots()
    {
        // At scale 1.0 the skin is 274 by 377 pixels, which is the window width by the full panel
        // height.
        const QImage skin = OrvaneSkin::background(1.0).toImage();
        QCOMPARE(skin.size(), QSize(274, 377));
        // A second image is drawn with only the body, the same size and scale as the skin, to
        // serve as the baseline for comparison.
        QPixmap bodyOnly = Skin::makePixmap(274, 377, 1.0);
        {
            QPainter p(&bodyOnly);
            Skin::drawBody(p, QRectF(0, 0, 274, 377));
        }
        const QImage body = bodyOnly.toImage();
        for (const char *n : {"play", "pause", "stop", "next", "previous", "openfile", "shuffle", "repeat",
                              "Image1", "Image2", "Image4", "Image9", "Image15", "addfile", "list", "Image10",
                              "Image11", "Image12", "Image13", "Image14", "directory", "Image3", "savelist",
                              "LOADLIST"}) {
            // The check uses only the centre pixel of each spot's pixel rectangle. A painted
            // button drawn off centre or smaller than the spot can still pass.
            const QPoint centre = OrvaneGeometry::px(n).center();
            QVERIFY2(skin.pixel(centre) != body.pixel(centre), n);
        }
    }

    // ---- start-up -----------------------------------------------------------

    void firstStartState()
    {
        // init has cleared any stored position, so this is the state of a first start.
        Orvane w;
        const OrvaneControls &c = w.controls();
        // The top-strip spots start disabled. A press on one therefore falls through to the window
        // and drags, as pressOnAControlDoesNotDrag shows.
        for (ImageControl *spot : {c.Image5, c.Image6, c.Image7, c.Image8, c.Image16})
            QVERIFY2(!spot->isEnabled(), qPrintable(spot->objectName()));
        for (QWidget *hidden : std::initializer_list<QWidget *>{c.toptime, c.toppic, c.filebar, c.listbar,
                                                                c.shuffleon, c.repeaton, c.pldown})
            QVERIFY2(hidden->isHidden(), qPrintable(hidden->objectName()));
        QVERIFY(!c.vidup->isHidden());
        QVERIFY(!c.plup->isHidden());
        QVERIFY(c.optres->isChecked());
        QVERIFY(!c.optrnd->isChecked());
        QVERIFY(!c.optnon->isChecked());
        QCOMPARE(c.Labelpause->text(), QStringLiteral("Label1"));
        QCOMPARE(c.Label24->Caption(), QStringLiteral("Orvane"));
        // The height of 1725 twips is the player mode: 1725 / 15 gives 115 pixels.
        QCOMPARE(w.Height(), 1725);
        QCOMPARE(w.height(), 115);
        QCOMPARE(w.pos(), QPoint(0, 0));
        QCOMPARE(w.playlist().count(), 0);
        QCOMPARE(c.List1->count(), 0);
        QCOMPARE(c.ext->text(), QString());
        // Constructing the window must not write the position back. If it did, a first start would
        // store (0, 0) and change what later starts read.
        QCOMPARE(stored("MAINTOP"), QString()); // loading writes nothing
    }

    void storedPositionRestored_data()
    {
        QTest::addColumn<QVariant>("top");
        QTest::addColumn<QVariant>("left");
        QTest::addColumn<QPoint>("expected");
        // Positions are stored in twips at 15 per pixel: 1500 / 15 gives y 100 and 2340 / 15 gives
        // x 156.
        QTest::newRow("both") << QVariant("1500") << QVariant("2340") << QPoint(156, 100);
        QTest::newRow("only MAINTOP") << QVariant("1500") << QVariant() << QPoint(0, 100);
        QTest::newRow("only MAINLEFT") << QVariant() << QVariant("2340") << QPoint(156, 0);
        // Each coordinate is taken or rejected on its own. An unreadable MAINTOP falls back to y 0
        // while MAINLEFT is still applied.
        QTest::newRow("MAINTOP abc") << QVariant("abc") << QVariant("2340") << QPoint(156, 0);
        QTest::newRow("MAINLEFT abc") << QVariant("1500") << QVariant("abc") << QPoint(0, 100);
        QTest::newRow("empty texts") << QVariant("") << QVariant("") << QPoint(0, 0);
        // The title strip would be off every screen: the design place stands.
        QTest::newRow("off screen") << QVariant("-3000") << QVariant("300000") << QPoint(0, 0);
        // A left value too big for 16 bits is rejected and falls back to x 0, while the valid top
        // of 1500 is still applied.
        QTest::newRow("left beyond 16 bits") << QVariant("1500") << QVariant("-900000") << QPoint(0, 100);
    }
    void storedPositionRestored()
    {
        QFETCH(QVariant, top);
        QFETCH(QVariant, left);
        QFETCH(QPoint, expected);
        // An invalid QVariant in a row means the key is not written at all, which is different
        // from the "empty texts" row that writes empty strings.
        if (top.isValid())
            QVERIFY(SaveSetting(SettingsApplicationName(), "Orvane", "MAINTOP", top.toString()));
        if (left.isValid())
            QVERIFY(SaveSetting(SettingsApplicationName(), "Orvane", "MAINLEFT", left.toString()));
        Orvane w;
        QCOMPARE(w.pos(), expected);
        QCOMPARE(w.Height(), 1725); // the height is not part of what is stored
    }

    // ---- closing --------------------------------------------------------------

    void closeSpotStoresPositionAndEndsTheProgram()
    {
        // Placed at (156, 100) pixels, so the stored values should be 100 * 15 = 1500 and 156 * 15
        // = 2340.
        Orvane w;
        w.move(156, 100);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.controls().Image1->toolTip(), QStringLiteral("关闭"));
        // A click on the close spot both stores the position and ends the program once. Without
        // scripted mode the program end would stop the run here.
        QTest::mouseClick(w.controls().Image1, Qt::LeftButton, {}, QPoint(3, 5));
        QCOMPARE(ProgramEndSeam::calls(), 1);
        QCOMPARE(stored("MAINTOP"), QStringLiteral("1500"));
        QCOMPARE(stored("MAINLEFT"), QStringLiteral("2340"));
        QVERIFY(!w.isVisible());
        // And the next start comes back there.
        Orvane again;
        QCOMPARE(again.pos(), QPoint(156, 100));
    }

    void closeFromOutsideStoresPositionOnly()
    {
        Orvane w;
        w.move(30, 45);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // An ordinary close still stores the position, (30, 45) pixels becoming 450 and 675 twips,
        // but it does not end the program.
        QVERIFY(w.close());
        QCOMPARE(stored("MAINTOP"), QStringLiteral("675"));
        QCOMPARE(stored("MAINLEFT"), QStringLiteral("450"));
        QCOMPARE(ProgramEndSeam::calls(), 0);
    }

    void closingWhileMinimisedStoresThePosition()
    {
        Orvane w;
        w.move(60, 15);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.showMinimized();
        QVERIFY(w.close());
        // The expected values come from the window's own coordinates after minimising, times 15,
        // rather than from the place it was moved to. This allows for any change the window system
        // makes on minimise.
        QCOMPARE(stored("MAINTOP"), QString::number(w.y() * 15));
        QCOMPARE(stored("MAINLEFT"), QString::number(w.x() * 15));
    }

    // ---- caption and minimise -----------------------------------------------------

    void minimiseSpot()
    {
        Orvane w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // A left click on Image2, the spot whose tool tip is 最小化, must minimise the window.
        QTest::mouseClick(w.controls().Image2, Qt::LeftButton, {}, QPoint(4, 4));
        QVERIFY(w.isMinimized());
    }

    void captionFollowsTheWindowState()
    {
        Orvane w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.controls().Label24->setCaption("a.wav");
        w.setWindowState(Qt::WindowMinimized);
        // QTRY polls for up to 2000 ms, because the title is only required to change some time
        // after the state change. While minimised, the title is "Orvane..." followed by the
        // caption.
        QTRY_COMPARE_WITH_TIMEOUT(w.windowTitle(), QStringLiteral("Orvane...a.wav"), 2000);
        w.controls().Label24->setCaption("Right");
        QTRY_COMPARE_WITH_TIMEOUT(w.windowTitle(), QStringLiteral("Orvane...Right"), 2000);
        // A song's name shows as it is, with what looks like markup or like
        // the placeholder of a modified window.
        w.controls().Label24->setCaption("Live [*] <b>take</b> &amp; co.mp3");
        // The native window's title is read instead of windowTitle(). QWidget treats "[*]" as the
        // modified-window placeholder, so only the platform title shows whether the song's name
        // arrived unchanged.
        QTRY_COMPARE_WITH_TIMEOUT(w.windowHandle()->title(), QStringLiteral("Orvane...Live [*] <b>take</b> &amp; co.mp3"),
                                  2000);
        // Leaving the minimised state brings back the plain "Orvane" title.
        w.setWindowState(Qt::WindowNoState);
        QTRY_COMPARE_WITH_TIMEOUT(w.windowTitle(), QStringLiteral("Orvane"), 2000);
        w.setWindowState(Qt::WindowMaximized);
        // Calling GetWindowSize directly while maximised must not set the song title. Only the
        // minimised state shows the caption in the title.
        w.GetWindowSize();
        QCOMPARE(w.windowTitle(), QStringLiteral("Orvane"));
    }

    // ---- drag ---------------------------------------------------------------

    void pressOnTheSkin_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<bool>("drags");
        // Only the left button starts a drag. Right and middle presses leave the window where it
        // is.
        QTest::newRow("left") << Qt::LeftButton << true;
        QTest::newRow("right") << Qt::RightButton << false;
        QTest::newRow("middle") << Qt::MiddleButton << false;
    }
    void pressOnTheSkin()
    {
        QFETCH(Qt::MouseButton, button);
        QFETCH(bool, drags);
        Orvane w;
        w.move(100, 100);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Between the position track and the big buttons: bare skin.
        const QPoint bare(150, 82);
        // The point must be bare skin: if a control covered it, the press would go to that control
        // and never reach the window.
        QVERIFY(w.childAt(bare) == nullptr);
        QTest::mousePress(&w, button, {}, bare);
        // Without a window manager (the offscreen platform) the drag can only be a manual move. On
        // other platforms the window system may take the move over, so no position is checked
        // then.
        QCOMPARE(w.lastDragOutcome() != DragOutcome::None, drags);
        // Without a window manager the window follows the pointer itself.
        if (drags && QGuiApplication::platformName() == QLatin1String("offscreen"))
            QCOMPARE(w.lastDragOutcome(), DragOutcome::ManualMove);
        QTest::mouseMove(&w, bare + QPoint(25, 10));
        QTest::mouseRelease(&w, button, {}, bare + QPoint(25, 10));
        // A manual move follows the pointer's offset: (100, 100) plus (25, 10) gives (125, 110).
        if (w.lastDragOutcome() == DragOutcome::ManualMove)
            QCOMPARE(w.pos(), QPoint(125, 110));
        else if (!drags)
            QCOMPARE(w.pos(), QPoint(100, 100));
    }

    void pressOnAControlDoesNotDrag()
    {
        Orvane w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Presses on a button, a label and the display area are kept by those controls, so no drag
        // starts from any of them.
        for (QWidget *target : std::initializer_list<QWidget *>{w.controls().play, w.controls().Label20,
                                                                w.controls().PicDisplay, w.controls().Label24}) {
            QTest::mousePress(target, Qt::LeftButton, {}, QPoint(2, 2));
            QCOMPARE(w.lastDragOutcome(), DragOutcome::None);
            QTest::mouseRelease(target, Qt::LeftButton, {}, QPoint(2, 2));
        }
        // A disabled strip spot leaves the press to the window, which drags.
        QTest::mousePress(w.controls().Image5, Qt::LeftButton, {}, QPoint(2, 2));
        QVERIFY(w.lastDragOutcome() != DragOutcome::None);
        QTest::mouseRelease(w.controls().Image5, Qt::LeftButton, {}, QPoint(2, 2));
    }

    // ---- modes and the video buttons -----------------------------------------------

    void heightIsKeptExactlyInTwips_data()
    {
        QTest::addColumn<int>("twips");
        QTest::addColumn<int>("pixels");
        // 230 / 15 = 15.33, shown as 15 pixels. 1000 / 15 = 66.67, shown as 67.
        QTest::newRow("strip") << 230 << 15;
        QTest::newRow("player") << 1725 << 115;
        QTest::newRow("panel") << 5640 << 376;
        QTest::newRow("odd") << 1000 << 67;
    }
    void heightIsKeptExactlyInTwips()
    {
        QFETCH(int, twips);
        QFETCH(int, pixels);
        Orvane w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.setHeight(twips);
        // Height() must return the twips exactly as set. For example, 1000 twips is shown as 67
        // pixels, but 67 * 15 = 1005, so Height() cannot be worked out from the pixel height.
        QCOMPARE(w.Height(), twips);
        QCOMPARE(w.height(), pixels);
        QCOMPARE(w.width(), 274);
    }

    void controlsBelowTheHeightAreClipped()
    {
        Orvane w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // At 1725 twips, lstfavs (top 2025) lies below the window and is clipped. play (top 1320)
        // is above the edge and shows.
        QVERIFY(w.controls().lstfavs->visibleRegion().isEmpty());
        QVERIFY(!w.controls().play->visibleRegion().isEmpty());
        // At 5640 twips the list shows, but List1 (top 6915) and am1 (top 6120) still lie below
        // the edge. QTRY waits for the new height to take effect.
        w.setHeight(5640);
        QTRY_VERIFY(!w.controls().lstfavs->visibleRegion().isEmpty());
        QVERIFY(w.controls().List1->visibleRegion().isEmpty());
        QVERIFY(w.controls().am1->visibleRegion().isEmpty());
        // At 230 twips only the top strip remains: Image1 (top 30) shows and play (top 1320) does
        // not.
        w.setHeight(230);
        QTRY_VERIFY(w.controls().play->visibleRegion().isEmpty());
        QVERIFY(!w.controls().Image1->visibleRegion().isEmpty());
    }

    void videoButtons()
    {
        Orvane w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QSignalSpy menuPlayer(&w, &Orvane::menuPlayerRequested);
        QSignalSpy skinned(&w, &Orvane::skinnedVideoRequested);
        // Any button opens the menu player; main playback is not touched.
        QTest::mousePress(w.controls().vidup, Qt::RightButton, {}, QPoint(3, 3));
        QTest::mouseRelease(w.controls().vidup, Qt::RightButton, {}, QPoint(3, 3));
        QCOMPARE(menuPlayer.count(), 1);
        QCOMPARE(w.controls().am1->playState(), MediaPlayerControl::PlayState::Closed);
        // The pressed video button is out of reach; called directly it swaps
        // the buttons back and asks for the skinned window.
        w.controls().viddown->show();
        w.controls().vidup->hide();
        // viddown_MouseMove is called directly with made-up arguments, because the hidden button
        // cannot be reached with a real mouse event.
        w.viddown_MouseMove(0, 0, 10, 10);
        QVERIFY(!w.controls().vidup->isHidden());
        QVERIFY(w.controls().viddown->isHidden());
        QCOMPARE(skinned.count(), 1);
    }
};

QTEST_MAIN(TestOrvane)
#include "tst_orvane.moc"
