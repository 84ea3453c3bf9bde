/*
 * Tests that load and save a window's place through the settings store, in twips, under a named
 * section of the application's settings. Each load row writes MainTopKey and MainLeftKey as text,
 * or deletes them, and then LoadPosition moves a 640 x 480 widget that starts at the origin. The
 * expected pixels assume 15 twips per pixel, so 300 twips gives 20 pixels. initTestCase points the
 * user-scope INI store at a temporary folder, and a test that points it elsewhere must point it
 * back.
 */
#include "SavedPosition.h"
#include "SettingsStore.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

class TestSavedPosition : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    // An invalid value deletes the key, so a row can stand for a key that was never written; a
    // valid value must be written, or the row fails.
    void store(const char *key, const QVariant &value)
    {
        if (value.isValid())
            QVERIFY(SaveSetting(SettingsApplicationName(), "Test", key, value.toString()));
        else
            DeleteSetting(SettingsApplicationName(), "Test", key);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path());
    }

    void load_data()
    {
        // An invalid QVariant: the key was never written.
        QTest::addColumn<QVariant>("top");
        QTest::addColumn<QVariant>("left");
        QTest::addColumn<QPoint>("expected"); // pixels, from the design place (0, 0)
        // Top 300 twips becomes y = 20 and left 450 becomes x = 30; a key that is missing or
        // unreadable leaves its coordinate at 0.
        QTest::newRow("both") << QVariant("300") << QVariant("450") << QPoint(30, 20);
        QTest::newRow("only top") << QVariant("300") << QVariant() << QPoint(0, 20);
        QTest::newRow("only left") << QVariant() << QVariant("450") << QPoint(30, 0);
        QTest::newRow("nothing") << QVariant() << QVariant() << QPoint(0, 0);
        QTest::newRow("empty texts") << QVariant("") << QVariant("") << QPoint(0, 0);
        QTest::newRow("top abc") << QVariant("abc") << QVariant("450") << QPoint(30, 0);
        QTest::newRow("left abc") << QVariant("300") << QVariant("abc") << QPoint(0, 20);
        // Blanks around the number are accepted: " 150 " gives y = 10, and "-150" gives x = -10.
        QTest::newRow("spaces around") << QVariant(" 150 ") << QVariant("-150") << QPoint(-10, 10);
        // A place that would leave the window's top strip off every screen:
        // the coordinate at fault keeps its design value.
        QTest::newRow("below and right of the screen") << QVariant("30000") << QVariant("45000") << QPoint(0, 0);
        // Both coordinates become -60,000 pixels, far off every screen, so both keep 0.
        QTest::newRow("beyond 16 bits") << QVariant("-900000") << QVariant("-900000") << QPoint(0, 0);
        QTest::newRow("top off, left fine") << QVariant("-900000") << QVariant("450") << QPoint(30, 0);
        QTest::newRow("left off, top fine") << QVariant("3000") << QVariant("90000") << QPoint(0, 200);
        // A top of -300 twips (y = -20) is refused, while -150 (y = -10) in the next row is kept.
        // There, left -9000 gives x = -600, which still leaves 40 of the 640 pixels on screen.
        QTest::newRow("strip just above the screen") << QVariant("-300") << QVariant("450") << QPoint(30, 0);
        QTest::newRow("strip partly on screen") << QVariant("-150") << QVariant("-9000") << QPoint(-600, -10);
        // Twips round to the nearest pixel: 22.5 twips is 1.5 pixels and gives y = 2, while 7
        // twips is about 0.47 pixels and gives x = 0.
        QTest::newRow("fraction") << QVariant("22.5") << QVariant("7") << QPoint(0, 2);
        QTest::newRow("absurdly far") << QVariant("1e30") << QVariant("inf") << QPoint(0, 0);
    }
    void load()
    {
        QFETCH(QVariant, top);
        QFETCH(QVariant, left);
        QFETCH(QPoint, expected);
        store(MainTopKey, top);
        store(MainLeftKey, left);
        QWidget w;
        w.resize(640, 480);
        w.move(0, 0);
        // The expected points assume that the window starts wholly on the primary screen.
        QVERIFY(QGuiApplication::primaryScreen()->geometry().contains(QRect(0, 0, 640, 480)));
        LoadPosition(&w, "Test");
        QCOMPARE(w.pos(), expected);
    }

    void saveWritesTopAndLeftInTwips_data()
    {
        QTest::addColumn<QPoint>("pos");
        QTest::addColumn<QString>("top");
        QTest::addColumn<QString>("left");
        QTest::addColumn<bool>("storable"); // false: the store's folder is a plain file
        QTest::newRow("on screen") << QPoint(156, 20) << "300" << "2340" << true;
        QTest::newRow("negative") << QPoint(-10, 0) << "0" << "-150" << true;
        QTest::newRow("store cannot be written: reported") << QPoint(156, 20) << "" << "" << false;
    }
    void saveWritesTopAndLeftInTwips()
    {
        QFETCH(QPoint, pos);
        QFETCH(QString, top);
        QFETCH(QString, left);
        QFETCH(bool, storable);
        QTemporaryDir blocked;
        if (!storable) {
            // A plain file where the store's folder would go makes the save fail, and the save
            // must then warn rather than stay silent.
            QFile blocker(blocked.filePath(SettingsApplicationName()));
            QVERIFY(blocker.open(QIODevice::WriteOnly));
            QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, blocked.path());
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^The position of window Saved could not be saved"));
        }
        QWidget w;
        w.move(pos);
        SavePosition(&w, "Saved");
        const QString savedTop = GetSetting(SettingsApplicationName(), "Saved", "MAINTOP");
        const QString savedLeft = GetSetting(SettingsApplicationName(), "Saved", "MAINLEFT");
        // Pointing the store back before the comparisons keeps a failing row from leaving later
        // tests on the blocked folder.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path());
        QCOMPARE(savedTop, top);
        QCOMPARE(savedLeft, left);
        if (!storable)
            return;
        // And back.
        QWidget again;
        LoadPosition(&again, "Saved");
        // Loading what was saved gives the same pixels back: 156 pixels was saved as 156 x 15 =
        // 2340 twips.
        QCOMPARE(again.pos(), pos);
    }

    void positionText()
    {
        QCOMPARE(PositionToText(2340), QStringLiteral("2340"));
        QCOMPARE(PositionToText(-150), QStringLiteral("-150"));
        QCOMPARE(PositionToText(12.5), QStringLiteral("12.5"));
        double v = 0;
        // Only text that is a number throughout is accepted: an empty text, letters, or digits
        // followed by letters are refused.
        QVERIFY(!PositionFromText("", &v));
        QVERIFY(!PositionFromText("abc", &v));
        QVERIFY(!PositionFromText("12abc", &v));
        QVERIFY(PositionFromText("-150", &v));
        QCOMPARE(v, -150.0);
    }
};

QTEST_MAIN(TestSavedPosition)
#include "tst_savedposition.moc"
