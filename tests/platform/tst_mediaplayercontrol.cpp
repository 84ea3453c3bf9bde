#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QProcess>
#include <QTimer>

#include "FrameHandOver.h"
#include "MediaFixtures.h"
#include "MediaPlayerControl.h"
#include "SinkProbe.h"
#include "SystemSetups.h"
#include "TestFiles.h"

#include <gst/gst.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

// Succeeds, or fails the test with the control's own description.
#define VERIFY_OK(expr)                                                                  \
    do {                                                                                 \
        const Status s_ = (expr);                                                        \
        QVERIFY2(!s_, s_ ? qPrintable(s_->description) : "");                            \
    } while (0)

using PlayState = MediaPlayerControl::PlayState;
Q_DECLARE_METATYPE(MediaPlayerControl::PlayState)

namespace {
// The text of the control's status line ("" when it shows none).
QString statusLine(const MediaPlayerControl &mp)
{
    QString text;
    for (const QLabel *l : mp.findChildren<QLabel *>())
        if (l->isVisible())
            text += l->text() + QLatin1Char(' ');
    return text.trimmed();
}

// Shows the control as the skinned video window has it, without its own
// controls: the whole control is picture.
bool showBarePicture(MediaPlayerControl &mp, QSize size)
{
    auto design = MediaPlayerControl::mediaPlayer1Design();
    design.ShowControls = false;
    mp.applyDesign(design);
    mp.resize(size);
    mp.show();
    return QTest::qWaitForWindowExposed(&mp);
}

// The smallest rectangle that holds every pixel not of the given colour.
QRect areaOtherThan(const QImage &image, QRgb colour)
{
    QRect area;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xffffff) != (colour & 0xffffff))
                area |= QRect(x, y, 1, 1);
    return area;
}

// The audio sink of the controls made while it lives; the probed fake sink
// again afterwards.
struct AudioSinkForTest {
    explicit AudioSinkForTest(const QString &description) { MediaPlayerControl::setAudioSinkDescription(description); }
    ~AudioSinkForTest() { MediaPlayerControl::setAudioSinkDescription(SinkProbe::sinkDescription()); }
};

// While it lives autoaudiosink may choose the sound server's sink or nothing,
// as where the sound server is the only way out: an OpenAL or ALSA sink here
// would otherwise stand in for a server sink that cannot open.
class OnlyTheServerSink {
public:
    OnlyTheServerSink()
    {
        GList *all = gst_registry_get_feature_list(gst_registry_get(), GST_TYPE_ELEMENT_FACTORY);
        for (GList *l = all; l; l = l->next) {
            auto *feature = GST_PLUGIN_FEATURE(l->data);
            const char *klass = gst_element_factory_get_metadata(GST_ELEMENT_FACTORY(feature), GST_ELEMENT_METADATA_KLASS);
            const guint rank = gst_plugin_feature_get_rank(feature);
            if (rank > 0 && klass && strstr(klass, "Sink") && strstr(klass, "Audio")
                && g_strcmp0(gst_plugin_feature_get_name(feature), "pulsesink") != 0) {
                m_lowered.append({GST_PLUGIN_FEATURE(gst_object_ref(feature)), rank});
                gst_plugin_feature_set_rank(feature, GST_RANK_NONE);
            }
        }
        gst_plugin_feature_list_free(all);
    }
    ~OnlyTheServerSink()
    {
        for (const auto &[feature, rank] : m_lowered) {
            gst_plugin_feature_set_rank(feature, rank);
            gst_object_unref(feature);
        }
    }
    OnlyTheServerSink(const OnlyTheServerSink &) = delete;
    OnlyTheServerSink &operator=(const OnlyTheServerSink &) = delete;

private:
    QList<std::pair<GstPluginFeature *, guint>> m_lowered;
};

// Counts pixels of the image that differ from the given colour.
int pixelsOtherThan(const QImage &image, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xffffff) != (colour & 0xffffff))
                ++n;
    return n;
}
} // namespace

class TestMediaPlayerControl : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_wav;   // 1.5 s
    QString m_mp3;   // 2 s
    QString m_short; // 0.4 s
    QString m_other; // 0.4 s
    QString m_video; // 1 s
    QString m_loud;  // 2 s, peaks at -1.3 dBFS
    std::unique_ptr<SinkProbe> m_probe;

    QString path(const QString &name) const { return QDir(m_dir.path()).filePath(name); }

private Q_SLOTS:
    void initTestCase()
    {
        // Constructing and laying out a control must not bring GStreamer up.
        {
            MediaPlayerControl idle;
            idle.applyDesign(MediaPlayerControl::mmplayDesign());
            idle.resize(300, 200);
            VERIFY_OK(idle.setVolume(-100));
            QVERIFY(!gst_is_initialized());
            QCOMPARE(idle.Duration(), 0.0);
            QCOMPARE(idle.CurrentPosition(), 0.0);
            QCOMPARE(idle.playState(), PlayState::Closed);
        }
        qRegisterMetaType<MediaPlayerControl::PlayState>();
        MediaPlayerControl::setAudioSinkDescription(SinkProbe::sinkDescription());
        m_probe = std::make_unique<SinkProbe>();
        QVERIFY(m_dir.isValid());
        m_wav = MediaFixtures::makeWav(m_dir.path(), "tone.wav", 1.5);
        m_mp3 = MediaFixtures::makeMp3(m_dir.path(), "tone.mp3", 2.0);
        m_short = MediaFixtures::makeWav(m_dir.path(), "short.wav", 0.4);
        m_other = MediaFixtures::makeMp3(m_dir.path(), "other.mp3", 0.4);
        m_video = MediaFixtures::makeVideo(m_dir.path(), "bars.avi", 1.0);
        m_loud = MediaFixtures::makeLoudStereoWav(m_dir.path(), "loud.wav", 2.0);
        QVERIFY(!m_wav.isEmpty() && !m_mp3.isEmpty() && !m_short.isEmpty());
        QVERIFY(!m_other.isEmpty() && !m_video.isEmpty() && !m_loud.isEmpty());
    }

    void cleanupTestCase() { m_probe.reset(); }

    void writingFileNamePlays_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<double>("length");
        QTest::newRow("wav") << QStringLiteral("tone.wav") << 1.5;
        QTest::newRow("mp3") << QStringLiteral("tone.mp3") << 2.0;
        QTest::newRow("avi") << QStringLiteral("bars.avi") << 1.0;
    }
    void writingFileNamePlays()
    {
        QFETCH(QString, file);
        QFETCH(double, length);
        MediaPlayerControl mp;
        mp.applyDesign(MediaPlayerControl::am1Design());
        QSignalSpy states(&mp, &MediaPlayerControl::PlayStateChanged);
        m_probe->reset();
        VERIFY_OK(mp.setFileName(path(file)));
        QCOMPARE(mp.FileName(), path(file));
        QCOMPARE(mp.playState(), PlayState::Playing);
        QCOMPARE(states.count(), 1);
        QCOMPARE(states.at(0).at(0).value<PlayState>(), PlayState::Playing);
        QVERIFY2(std::abs(mp.Duration() - length) < 0.1, qPrintable(QString::number(mp.Duration())));
        QTRY_VERIFY_WITH_TIMEOUT(mp.CurrentPosition() > 0.3, 5000);
        QVERIFY(mp.CurrentPosition() <= mp.Duration());
        QVERIFY(m_probe->buffers() > 0);
    }

    void bareNameIsResolvedAgainstTheCurrentFolder()
    {
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_dir.path()));
        MediaPlayerControl mp;
        const Status s = mp.setFileName(QStringLiteral("tone.wav"));
        QDir::setCurrent(before);
        VERIFY_OK(s);
        QCOMPARE(mp.FileName(), QStringLiteral("tone.wav"));
        QVERIFY(mp.Duration() > 1.4);
    }

    void emptyNameClosesWithoutError()
    {
        MediaPlayerControl mp;
        VERIFY_OK(mp.setFileName(m_wav));
        VERIFY_OK(mp.setFileName(QString()));
        QCOMPARE(mp.playState(), PlayState::Closed);
        QCOMPARE(mp.Duration(), 0.0);
        QCOMPARE(mp.CurrentPosition(), 0.0);
        QCOMPARE(mp.FileName(), QString());
        QVERIFY(mp.Play().has_value());
        // Nothing is heard any more. The media is let go of on a thread of
        // its own, so the piece that was being handed to the sink as it
        // closed may still arrive there; nothing after it.
        m_probe->reset();
        QTest::qWait(300);
        QVERIFY2(m_probe->buffers() <= 1, qPrintable(QString::number(m_probe->buffers())));
    }

    void unopenableNamesAreErrors_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("number");
        QTest::newRow("missing") << QStringLiteral("/no/such/folder/song.mp3") << ErrorNumber::FileNotFound;
        QTest::newRow("missing bare") << QStringLiteral("no-such-song.mp3") << ErrorNumber::FileNotFound;
        // Other schemes are names of local files, never handed to GStreamer.
        QTest::newRow("http") << QStringLiteral("http://127.0.0.1:9/song.mp3") << ErrorNumber::FileNotFound;
        QTest::newRow("file uri") << QStringLiteral("file:///etc/hostname") << ErrorNumber::FileNotFound;
        // Opening a pipe blocks until a writer comes: refused before anything opens it.
        QTest::newRow("pipe") << path("pipe.mp3") << ErrorNumber::MediaError;
        QTest::newRow("pipe named as a list") << path("pipe.m3u") << ErrorNumber::MediaError;
        QTest::newRow("device") << QStringLiteral("/dev/zero") << ErrorNumber::MediaError;
    }
    void unopenableNamesAreErrors()
    {
        QFETCH(QString, name);
        QFETCH(int, number);
        const TestFiles::PipeWatchdog pipes[] = {TestFiles::PipeWatchdog(path("pipe.mp3")),
                                                 TestFiles::PipeWatchdog(path("pipe.m3u"))};
        QVERIFY(pipes[0].made() && pipes[1].made());
        MediaPlayerControl mp;
        VERIFY_OK(mp.setFileName(m_short));
        const Status s = mp.setFileName(name);
        QVERIFY(s.has_value());
        QCOMPARE(s->number, number);
        QCOMPARE(mp.FileName(), name);
        QCOMPARE(mp.playState(), PlayState::Closed);
        QCOMPARE(mp.Duration(), 0.0);
        QVERIFY(!pipes[0].hadToUnblock() && !pipes[1].hadToUnblock());
    }

    // Nothing here may crash or hang; each must be reported as a failure,
    // by the write or, when found only while playing, by MediaError.
    void undecodableMediaReportFailure_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("text named .mp3") << QStringLiteral("text");
        QTest::newRow("mp3 cut to 300 bytes") << QStringLiteral("cut");
        QTest::newRow("folder named .mp3") << QStringLiteral("folder");
        QTest::newRow("empty file") << QStringLiteral("empty");
    }
    void undecodableMediaReportFailure()
    {
        QFETCH(QString, kind);
        QString file;
        if (kind == "text")
            file = MediaFixtures::makeNonMedia(m_dir.path(), "minutes.mp3");
        else if (kind == "cut")
            file = MediaFixtures::makeTruncatedMp3(m_dir.path(), "cut.mp3", 1.0, 300);
        else if (kind == "folder")
            file = MediaFixtures::makeFolderNamedLikeMedia(m_dir.path(), "song.mp3");
        else {
            file = path("empty.wav");
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QVERIFY(!file.isEmpty());
        MediaPlayerControl mp;
        QSignalSpy errors(&mp, &MediaPlayerControl::MediaError);
        QSignalSpy ends(&mp, &MediaPlayerControl::EndOfStream);
        const Status s = mp.setFileName(file);
        if (!s)
            QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 1, 5000);
        QVERIFY(!(s ? s->description : errors.at(0).at(0).value<Error>().description).isEmpty());
        QCOMPARE(mp.playState(), PlayState::Closed);
        QCOMPARE(ends.count(), 0);
        // The control stays usable.
        VERIFY_OK(mp.setFileName(m_short));
        QCOMPARE(mp.playState(), PlayState::Playing);
    }

    // A broken-off download opened right after another media played to its
    // end, as the video windows do: it either plays what there is or fails
    // and says so on the status line; it never sits there "Playing" in
    // silence. A load stuck that way came about once in ten or so.
    void truncatedMovieNeverPlaysSilently_data()
    {
        QTest::addColumn<bool>("moovFirst");
        QTest::addColumn<qint64>("keepBytes");
        QTest::addColumn<int>("rounds");
        QTest::newRow("index last, cut in the data") << false << qint64(20000) << 10;
        QTest::newRow("index first, cut in the index") << true << qint64(1500) << 10;
        QTest::newRow("index first, cut in the data") << true << qint64(20000) << 2;
    }
    void truncatedMovieNeverPlaysSilently()
    {
        QFETCH(bool, moovFirst);
        QFETCH(qint64, keepBytes);
        QFETCH(int, rounds);
        const QString file = MediaFixtures::makeTruncatedMov(m_dir.path(), QStringLiteral("cut.mov"), 3.0, moovFirst,
                                                             keepBytes);
        QVERIFY(!file.isEmpty());
        MediaPlayerControl mp;
        mp.applyDesign(MediaPlayerControl::mmplayDesign());
        mp.resize(369, 297);
        mp.show();
        QVERIFY(QTest::qWaitForWindowExposed(&mp));
        QSignalSpy ends(&mp, &MediaPlayerControl::EndOfStream);
        QSignalSpy errors(&mp, &MediaPlayerControl::MediaError);
        for (int round = 0; round < rounds; ++round) {
            VERIFY_OK(mp.setFileName(m_short));
            QTRY_VERIFY_WITH_TIMEOUT(!ends.isEmpty(), 5000);
            ends.clear();
            errors.clear();
            const Status s = mp.setFileName(file);
            const QString at = QStringLiteral("round %1").arg(round);
            if (!s) {
                // Playing for real moves on; otherwise it has to end or fail.
                QTRY_VERIFY2_WITH_TIMEOUT(!errors.isEmpty() || !ends.isEmpty() || mp.CurrentPosition() > 0.2,
                                          qPrintable(at), 20000);
                if (errors.isEmpty())
                    continue;
            }
            QVERIFY2(mp.playState() == PlayState::Closed, qPrintable(at));
            const QString reason = s ? s->description : errors.at(0).at(0).value<Error>().description;
            QTRY_VERIFY2(statusLine(mp).contains(reason), qPrintable(at + ": " + statusLine(mp)));
        }
    }

    void brokenOffMp3PlaysWhatThereIs()
    {
        const QString file = MediaFixtures::makeTruncatedMp3(m_dir.path(), "half.mp3", 1.0, 9000);
        QVERIFY(!file.isEmpty());
        MediaPlayerControl mp;
        QSignalSpy ends(&mp, &MediaPlayerControl::EndOfStream);
        QSignalSpy errors(&mp, &MediaPlayerControl::MediaError);
        VERIFY_OK(mp.setFileName(file));
        QTRY_COMPARE_WITH_TIMEOUT(ends.count() + errors.count(), 1, 5000);
        QTest::qWait(200);
        QCOMPARE(ends.count() + errors.count(), 1);
    }

    void stopKeepsThePositionAndPlayResumes()
    {
        MediaPlayerControl mp;
        VERIFY_OK(mp.setFileName(m_mp3));
        QTRY_VERIFY_WITH_TIMEOUT(mp.CurrentPosition() > 0.5, 5000);
        VERIFY_OK(mp.Stop());
        QCOMPARE(mp.playState(), PlayState::Stopped);
        const double stoppedAt = mp.CurrentPosition();
        QVERIFY(stoppedAt > 0.4);
        QTest::qWait(300);
        QVERIFY(std::abs(mp.CurrentPosition() - stoppedAt) < 0.05);
        VERIFY_OK(mp.Play());
        QCOMPARE(mp.playState(), PlayState::Playing);
        QTRY_VERIFY_WITH_TIMEOUT(mp.CurrentPosition() > stoppedAt + 0.2, 5000);
    }

    void pauseHoldsAndPlayResumes()
    {
        MediaPlayerControl mp;
        QSignalSpy states(&mp, &MediaPlayerControl::PlayStateChanged);
        VERIFY_OK(mp.setFileName(m_mp3));
        QTRY_VERIFY_WITH_TIMEOUT(mp.CurrentPosition() > 0.3, 5000);
        const double playedTo = mp.CurrentPosition();
        VERIFY_OK(mp.Pause());
        QCOMPARE(mp.playState(), PlayState::Paused);
        const double at = mp.CurrentPosition();
        QVERIFY2(at > playedTo - 0.05, qPrintable(QStringLiteral("played to %1, paused at %2").arg(playedTo).arg(at)));
        QTest::qWait(250);
        QVERIFY(std::abs(mp.CurrentPosition() - at) < 0.05);
        VERIFY_OK(mp.Play());
        // Onwards from where it paused, never from the start again.
        double lowest = mp.CurrentPosition();
        QTRY_VERIFY_WITH_TIMEOUT((lowest = std::min(lowest, mp.CurrentPosition()), mp.CurrentPosition() > at + 0.1),
                                 5000);
        QVERIFY2(lowest > at - 0.05, qPrintable(QStringLiteral("paused at %1, went back to %2").arg(at).arg(lowest)));
        QCOMPARE(states.count(), 3);
        QCOMPARE(states.at(1).at(0).value<PlayState>(), PlayState::Paused);
        QCOMPARE(states.at(2).at(0).value<PlayState>(), PlayState::Playing);
    }

    // A sink that fails to leave PLAYING: GStreamer refuses, and so must the
    // control, instead of reporting a pause or stop that never happened.
    void refusedPauseOrStopIsAnError_data()
    {
        QTest::addColumn<bool>("stop");
        QTest::newRow("pause") << false;
        QTest::newRow("stop") << true;
    }
    void refusedPauseOrStopIsAnError()
    {
        QFETCH(bool, stop);
        const AudioSinkForTest refusing(QStringLiteral("fakesink sync=true state-error=playing-to-paused"));
        MediaPlayerControl mp;
        VERIFY_OK(mp.setFileName(m_mp3));
        const Status s = stop ? mp.Stop() : mp.Pause();
        QVERIFY(s.has_value());
        QCOMPARE(s->number, ErrorNumber::MediaError);
        QCOMPARE(mp.playState(), PlayState::Playing);
    }

    // The windows' stop buttons: Stop, then CurrentPosition = 0; the knobs:
    // Stop, CurrentPosition = target, Play.
    void seekWhileStoppedThenPlay_data()
    {
        QTest::addColumn<double>("target");
        QTest::newRow("rewind") << 0.0;
        QTest::newRow("middle") << 1.2;
    }
    void seekWhileStoppedThenPlay()
    {
        QFETCH(double, target);
        MediaPlayerControl mp;
        VERIFY_OK(mp.setFileName(m_mp3));
        QTRY_VERIFY_WITH_TIMEOUT(mp.CurrentPosition() > 0.5, 5000);
        VERIFY_OK(mp.Stop());
        VERIFY_OK(mp.setCurrentPosition(target));
        QVERIFY(std::abs(mp.CurrentPosition() - target) < 0.05);
        QTest::qWait(200); // the seek lands, still stopped
        QCOMPARE(mp.playState(), PlayState::Stopped);
        QVERIFY2(std::abs(mp.CurrentPosition() - target) < 0.1, qPrintable(QString::number(mp.CurrentPosition())));
        VERIFY_OK(mp.Play());
        QTRY_VERIFY_WITH_TIMEOUT(mp.CurrentPosition() > target + 0.1, 5000);
        QVERIFY(mp.CurrentPosition() < target + 0.7);
    }

    // RealMedia without an index says it can seek, then refuses the seek
    // after flushing, which left picture, sound and knob frozen for good.
    // The seek is an error; playback goes on and the position moves again.
    void seekOnAMediaThatCannotSeek()
    {
        const QString file = MediaFixtures::makeWithFfmpeg(
            path("film.rm"), {"-f", "lavfi", "-i", "testsrc=size=176x144:rate=25", "-f", "lavfi", "-i",
                              "sine=frequency=440:sample_rate=44100", "-t", "4", "-c:v", "rv20", "-c:a", "ac3"});
        QVERIFY2(!file.isEmpty(), "ffmpeg (installed by scripts/deps.sh) makes the RealMedia file");
        MediaPlayerControl mp;
        VERIFY_OK(mp.setFileName(file));
        QTRY_VERIFY_WITH_TIMEOUT(mp.CurrentPosition() > 0.3, 5000);
        const Status s = mp.setCurrentPosition(3.0);
        QVERIFY(s.has_value());
        QCOMPARE(s->number, ErrorNumber::MediaError);
        QCOMPARE(mp.playState(), PlayState::Playing);
        const double after = mp.CurrentPosition();
        QVERIFY(after < 2.9); // not held at the refused target
        QTRY_VERIFY_WITH_TIMEOUT(mp.CurrentPosition() > after + 0.3, 5000);
    }

    void seekRefusesNonsenseAndNeedsMedia()
    {
        MediaPlayerControl mp;
        QVERIFY(mp.setCurrentPosition(1.0).has_value());
        VERIFY_OK(mp.Stop()); // harmless with nothing open
        VERIFY_OK(mp.setFileName(m_wav));
        const Status s = mp.setCurrentPosition(-1);
        QVERIFY(s.has_value());
        QCOMPARE(s->number, ErrorNumber::InvalidPropertyValue);
        QVERIFY(mp.setCurrentPosition(std::nan("")).has_value());
    }

    void endOfStreamOnceAtTheEnd()
    {
        MediaPlayerControl mp;
        QSignalSpy ends(&mp, &MediaPlayerControl::EndOfStream);
        VERIFY_OK(mp.setFileName(m_short));
        QTRY_COMPARE_WITH_TIMEOUT(ends.count(), 1, 5000);
        QTest::qWait(400);
        QCOMPARE(ends.count(), 1);
        QCOMPARE(mp.playState(), PlayState::Stopped);
        QVERIFY(mp.CurrentPosition() > 0.3);
        // Play after the end starts the media again, and ends it once more.
        VERIFY_OK(mp.Play());
        QTRY_COMPARE_WITH_TIMEOUT(ends.count(), 2, 5000);
        QTest::qWait(300);
        QCOMPARE(ends.count(), 2);
    }

    // As the main window does: the end handler opens the next song at once.
    void endOfStreamOncePerMediaAcrossTwo()
    {
        MediaPlayerControl mp;
        QStringList ended;
        QStringList queue{m_other};
        connect(&mp, &MediaPlayerControl::EndOfStream, this, [&] {
            ended << mp.FileName();
            if (!queue.isEmpty())
                VERIFY_OK(mp.setFileName(queue.takeFirst()));
        });
        VERIFY_OK(mp.setFileName(m_short));
        QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 2, 5000);
        QTest::qWait(400);
        QCOMPARE(ended, (QStringList{m_short, m_other}));
    }

    // The end of a media that has been replaced must not reach the window.
    void endOfAReplacedMediaIsDropped()
    {
        MediaPlayerControl mp;
        QSignalSpy ends(&mp, &MediaPlayerControl::EndOfStream);
        VERIFY_OK(mp.setFileName(m_short));
        QThread::msleep(800); // it ends while no events are handled
        VERIFY_OK(mp.setFileName(m_mp3));
        QTest::qWait(300);
        QCOMPARE(ends.count(), 0);
        QCOMPARE(mp.playState(), PlayState::Playing);
    }

    void volumeRange_data()
    {
        QTest::addColumn<long>("volume");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("loudest") << 0L << true;
        QTest::newRow("design of am1") << -360L << true;
        QTest::newRow("quietest") << -10000L << true;
        QTest::newRow("above 0") << 1L << false;
        QTest::newRow("below quietest") << -10001L << false;
        QTest::newRow("huge") << long(LONG_MAX) << false;
        QTest::newRow("tiny") << long(LONG_MIN) << false;
    }
    void volumeRange()
    {
        QFETCH(long, volume);
        QFETCH(bool, accepted);
        MediaPlayerControl mp;
        VERIFY_OK(mp.setVolume(-500));
        const Status s = mp.setVolume(volume);
        QCOMPARE(!s.has_value(), accepted);
        QCOMPARE(mp.Volume(), accepted ? volume : -500L);
        if (s)
            QCOMPARE(s->number, ErrorNumber::InvalidPropertyValue);
    }

    // What reaches the sink: 20 dB down is a tenth of the amplitude.
    void volumeScalesTheAmplitude()
    {
        MediaPlayerControl mp;
        VERIFY_OK(mp.setVolume(0));
        VERIFY_OK(mp.setFileName(m_mp3));
        m_probe->reset();
        QTest::qWait(400);
        const double loud = m_probe->rmsLeft();
        VERIFY_OK(mp.setVolume(-2000));
        QTest::qWait(200);
        m_probe->reset();
        QTest::qWait(400);
        const double quiet = m_probe->rmsLeft();
        QVERIFY(loud > 0.05);
        QVERIFY2(std::abs(quiet / loud - 0.1) < 0.02, qPrintable(QString::number(quiet / loud)));
    }

    // A loud master (peaks at -1.3 dBFS, a different tone per side): the
    // knob only ever turns one side down, so nothing reaches the clip level.
    void balanceMapsOntoTheChannels_data()
    {
        QTest::addColumn<long>("balance");
        QTest::addColumn<long>("readBack");
        QTest::addColumn<double>("rightOverLeft"); // -1: only right heard
        QTest::newRow("full left") << -10000L << -10000L << 0.0;
        QTest::newRow("full right") << 10000L << 10000L << -1.0;
        QTest::newRow("centre") << 0L << 0L << 1.0;
        QTest::newRow("half left") << -5000L << -5000L << 0.5;
        QTest::newRow("past right") << 25000L << 10000L << -1.0;
        QTest::newRow("design of MediaPlayer1") << 30L << 30L << 1.0;
    }
    void balanceMapsOntoTheChannels()
    {
        QFETCH(long, balance);
        QFETCH(long, readBack);
        QFETCH(double, rightOverLeft);
        MediaPlayerControl mp;
        VERIFY_OK(mp.setBalance(balance));
        QCOMPARE(mp.Balance(), readBack);
        VERIFY_OK(mp.setFileName(m_loud));
        m_probe->reset();
        QTest::qWait(400);
        const double l = m_probe->rmsLeft(), r = m_probe->rmsRight();
        const QByteArray levels = QStringLiteral("%1 %2").arg(l).arg(r).toLatin1();
        QVERIFY2(l + r > 0.3, levels.constData()); // loud indeed
        QCOMPARE(m_probe->clippedSamples(), 0LL);
        if (rightOverLeft < 0)
            QVERIFY2(l < 0.01 * r, levels.constData());
        else
            QVERIFY2(std::abs(r - rightOverLeft * l) < 0.03 * (l + r), levels.constData());
    }

    void balanceChangeWhilePlayingIsHeard()
    {
        // A song that outlasts every wait below, so it is still playing
        // when the check is made, on a loaded machine too.
        const QString song = MediaFixtures::makeMp3(m_dir.path(), QStringLiteral("balance.mp3"), 60.0);
        QVERIFY(!song.isEmpty());
        MediaPlayerControl mp;
        VERIFY_OK(mp.setFileName(song));
        QTRY_VERIFY_WITH_TIMEOUT(mp.CurrentPosition() > 0.2, 10000);
        VERIFY_OK(mp.setBalance(10000));
        // Sound queued before the turn is still on its way: judge fresh
        // stretches of sound until it has drained.
        QVERIFY2(m_probe->waitUntilHeard(5, 20000, [&] { return m_probe->rmsLeft() < 0.01 * m_probe->rmsRight(); }),
                 qPrintable(QStringLiteral("left %1, right %2").arg(m_probe->rmsLeft()).arg(m_probe->rmsRight())));
    }

    void autoStartOffOpensStopped()
    {
        MediaPlayerControl mp;
        auto design = MediaPlayerControl::mmplayDesign();
        design.AutoStart = false;
        mp.applyDesign(design);
        VERIFY_OK(mp.setFileName(m_wav));
        QCOMPARE(mp.playState(), PlayState::Stopped);
        QTest::qWait(200);
        QCOMPARE(mp.CurrentPosition(), 0.0);
        VERIFY_OK(mp.Play());
        QTRY_VERIFY_WITH_TIMEOUT(mp.CurrentPosition() > 0.1, 5000);
    }

    void closeMediaLeavesNothingOpen()
    {
        MediaPlayerControl mp;
        VERIFY_OK(mp.setFileName(m_wav));
        VERIFY_OK(mp.CloseMedia());
        QCOMPARE(mp.playState(), PlayState::Closed);
        QCOMPARE(mp.Duration(), 0.0);
        QVERIFY(mp.Play().has_value());
        VERIFY_OK(mp.NextEntry());
    }

    void listOfEntriesPlaysInTurnAndEndsOnce_data()
    {
        QTest::addColumn<QString>("listName");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("asx") << QStringLiteral("two.asx")
                             << QByteArray("<ASX version=\"3.0\">\n"
                                           " <ENTRY><REF HREF=\"short.wav\"/></ENTRY>\n"
                                           " <Entry><Ref href=\"http://127.0.0.1:9/stream\"/></Entry>\n"
                                           " <entry><ref href='gone.mp3'/></entry>\n"
                                           " <entry><ref href=\"tone.mp3\"/></entry>\n"
                                           "</ASX>\n");
        QTest::newRow("m3u") << QStringLiteral("two.m3u")
                             << QByteArray("#EXTM3U\nshort.wav\r\n\n#a comment\npipe.wav\ntone.mp3\n");
    }
    void listOfEntriesPlaysInTurnAndEndsOnce()
    {
        QFETCH(QString, listName);
        QFETCH(QByteArray, content);
        QFile list(path(listName));
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write(content);
        list.close();
        const TestFiles::PipeWatchdog pipe(path("pipe.wav")); // an entry that is skipped
        QVERIFY(pipe.made());

        MediaPlayerControl mp;
        QSignalSpy ends(&mp, &MediaPlayerControl::EndOfStream);
        VERIFY_OK(mp.setFileName(list.fileName()));
        QCOMPARE(mp.FileName(), list.fileName());
        QVERIFY(std::abs(mp.Duration() - 0.4) < 0.05);
        // The second entry (2 s) follows without an end of the media in between.
        QTRY_VERIFY_WITH_TIMEOUT(mp.Duration() > 1.9, 5000);
        QCOMPARE(ends.count(), 0);
        QCOMPARE(mp.playState(), PlayState::Playing);
        QTRY_COMPARE_WITH_TIMEOUT(ends.count(), 1, 5000);
        QTest::qWait(300);
        QCOMPARE(ends.count(), 1);

        // NextEntry skips ahead; on the last entry it does nothing.
        VERIFY_OK(mp.setFileName(list.fileName()));
        VERIFY_OK(mp.Stop());
        VERIFY_OK(mp.NextEntry());
        QCOMPARE(mp.playState(), PlayState::Stopped);
        QVERIFY(mp.Duration() > 0.3);
        VERIFY_OK(mp.NextEntry());
        QCOMPARE(mp.playState(), PlayState::Stopped);
        VERIFY_OK(mp.Play());
        QTRY_COMPARE_WITH_TIMEOUT(ends.count(), 2, 5000);
        QVERIFY(!pipe.hadToUnblock());
    }

    void listWithNothingPlayableIsAnError()
    {
        QFile list(path("empty.asx"));
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write("<asx><entry><ref href=\"mms://example.com/x\"/></entry></asx>");
        list.close();
        MediaPlayerControl mp;
        const Status s = mp.setFileName(list.fileName());
        QVERIFY(s.has_value());
        QCOMPARE(mp.playState(), PlayState::Closed);
    }

    void nextEntryOfSingleMediaDoesNothing()
    {
        MediaPlayerControl mp;
        VERIFY_OK(mp.setFileName(m_wav));
        VERIFY_OK(mp.NextEntry());
        QCOMPARE(mp.FileName(), m_wav);
        QCOMPARE(mp.playState(), PlayState::Playing);
    }

    void videoFramesArePaintedInsideTheControl()
    {
        QWidget window;
        window.resize(400, 300);
        auto *mp = new MediaPlayerControl(&window);
        auto design = MediaPlayerControl::mediaPlayer1Design();
        design.ShowControls = false;
        mp->applyDesign(design);
        mp->setGeometry(40, 30, 320, 240);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QImage before = mp->grab().toImage();
        QCOMPARE(pixelsOtherThan(before, before.pixel(0, 0)), 0);
        VERIFY_OK(mp->setFileName(m_video));
        // Colour bars, 4:3 in a 4:3 rectangle: the whole control is picture.
        QTRY_VERIFY_WITH_TIMEOUT(pixelsOtherThan(mp->grab().toImage(), before.pixel(0, 0)) > 320 * 240 / 2, 5000);
        const QImage frame = mp->grab().toImage();
        QVERIFY(frame.pixel(10, 10) != frame.pixel(310, 10)); // not one flat colour
    }

    // The picture fills the control one way and is letterboxed the other,
    // at the shape it is meant to be seen in: an anamorphic 720x576 frame
    // marked 16:9 shows 16:9, not squeezed to 5:4.
    void videoKeepsItsAspect_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QSize>("control");
        QTest::addColumn<QRect>("picture");
        QTest::newRow("4:3, bars left and right") << QStringLiteral("bars") << QSize(400, 150) << QRect(100, 0, 200, 150);
        QTest::newRow("16:9 anamorphic, bars above and below")
            << QStringLiteral("anamorphic") << QSize(400, 300) << QRect(0, 38, 400, 225);
    }
    void videoKeepsItsAspect()
    {
        QFETCH(QString, kind);
        QFETCH(QSize, control);
        QFETCH(QRect, picture);
        const QString file = kind == QLatin1String("bars")
            ? m_video
            : MediaFixtures::makeAnamorphicMpeg2(m_dir.path(), QStringLiteral("wide.mpg"), 1.0);
        QVERIFY(!file.isEmpty());
        MediaPlayerControl mp;
        QVERIFY(showBarePicture(mp, control));
        const QRgb background = mp.grab().toImage().pixel(0, 0);
        VERIFY_OK(mp.setFileName(file));
        QTRY_VERIFY_WITH_TIMEOUT(mp.grab().toImage().pixel(control.width() / 2, control.height() / 2) != background,
                                 5000);
        const QRect shown = areaOtherThan(mp.grab().toImage(), background);
        const auto near = [](int a, int b) { return std::abs(a - b) <= 2; };
        QVERIFY2(near(shown.left(), picture.left()) && near(shown.top(), picture.top())
                     && near(shown.width(), picture.width()) && near(shown.height(), picture.height()),
                 qPrintable(QStringLiteral("picture at %1,%2 %3x%4")
                                .arg(shown.left()).arg(shown.top()).arg(shown.width()).arg(shown.height())));
    }

    // After a seek the picture is of the new place at once: the old place's
    // frame is never shown again, whether stopped (the seek's first frame
    // comes as a preroll) or playing.
    void pictureFollowsASeek_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("playing");
        for (const char *name : {"film.mpg", "film.asf", "film.mov"}) {
            QTest::addRow("%s stopped", name) << QString::fromLatin1(name) << false;
            QTest::addRow("%s playing", name) << QString::fromLatin1(name) << true;
        }
    }
    void pictureFollowsASeek()
    {
        QFETCH(QString, name);
        QFETCH(bool, playing);
        const QString file = QFileInfo::exists(path(name)) ? path(name)
                                                           : MediaFixtures::makeRedThenBlueVideo(m_dir.path(), name, 4.0);
        QVERIFY(!file.isEmpty());
        MediaPlayerControl mp;
        QVERIFY(showBarePicture(mp, QSize(320, 240)));
        const auto colour = [&] {
            const QColor c = mp.grab().toImage().pixelColor(160, 120);
            return c.red() > 150 && c.blue() < 100 ? 'r' : c.blue() > 150 && c.red() < 100 ? 'b' : '-';
        };
        VERIFY_OK(mp.setFileName(file));
        QTRY_COMPARE_WITH_TIMEOUT(colour(), 'r', 5000);
        if (!playing)
            VERIFY_OK(mp.Stop());
        VERIFY_OK(mp.setCurrentPosition(3.0));
        QVERIFY(colour() != 'r');
        QTRY_COMPARE_WITH_TIMEOUT(colour(), 'b', 5000);
        QCOMPARE(mp.playState(), playing ? PlayState::Playing : PlayState::Stopped);
        // Once the media is closed, no callback of its frame sink holds the hand-over.
        VERIFY_OK(mp.CloseMedia());
        QTRY_COMPARE_WITH_TIMEOUT(FrameHandOver::living(), 0, 5000);
    }

    void audioOnlyShowsTheBackground()
    {
        MediaPlayerControl mp;
        QVERIFY(showBarePicture(mp, QSize(200, 150)));
        VERIFY_OK(mp.setFileName(m_mp3));
        QTRY_VERIFY_WITH_TIMEOUT(mp.CurrentPosition() > 0.3, 5000);
        const QImage shot = mp.grab().toImage();
        QCOMPARE(pixelsOtherThan(shot, shot.pixel(0, 0)), 0);
    }

    // The main window keeps its control below its bottom edge: it plays, but
    // makes no on-screen controls and keeps no pictures.
    void controlOutOfSightPlaysButShowsNothing()
    {
        QWidget window;
        window.resize(274, 376);
        auto *am1 = new MediaPlayerControl(&window);
        am1->applyDesign(MediaPlayerControl::am1Design());
        am1->setGeometry(5, 408, 225, 29);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        m_probe->reset();
        VERIFY_OK(am1->setFileName(m_video));
        QTRY_VERIFY_WITH_TIMEOUT(am1->CurrentPosition() > 0.3, 5000);
        QVERIFY(m_probe->buffers() > 0);
        QVERIFY(am1->findChildren<QWidget *>().isEmpty());
        const QImage shot = am1->grab().toImage();
        QCOMPARE(pixelsOtherThan(shot, QColor(Qt::black).rgb()), 0);
    }

    void clickOnThePicturePausesAndPlays()
    {
        MediaPlayerControl mp;
        mp.applyDesign(MediaPlayerControl::mediaPlayer1Design());
        mp.resize(347, 198);
        mp.show();
        QVERIFY(QTest::qWaitForWindowExposed(&mp));
        VERIFY_OK(mp.setFileName(m_video));
        QTest::mouseClick(&mp, Qt::LeftButton, {}, QPoint(100, 50));
        QCOMPARE(mp.playState(), PlayState::Paused);
        QTest::mouseClick(&mp, Qt::LeftButton, {}, QPoint(100, 50));
        QCOMPARE(mp.playState(), PlayState::Playing);
        auto design = mp.design();
        design.ClickToPlay = false;
        mp.applyDesign(design);
        QTest::mouseClick(&mp, Qt::LeftButton, {}, QPoint(100, 50));
        QCOMPARE(mp.playState(), PlayState::Playing);
    }

    // Through the sound server's own sink, as users play. A server that goes
    // away and comes back (a restart) is reached again by what plays next,
    // whatever another control keeps open meanwhile, and a media is never
    // left "playing" where nothing can be heard.
    void soundReachesTheServerThatRunsNow_data()
    {
        QTest::addColumn<QString>("during");
        QTest::newRow("another control holds a finished media") << QStringLiteral("finished");
        QTest::newRow("a paused song is resumed") << QStringLiteral("paused");
        QTest::newRow("a song plays on") << QStringLiteral("playing");
        QTest::newRow("no server comes back") << QStringLiteral("gone");
    }
    void soundReachesTheServerThatRunsNow()
    {
        QFETCH(QString, during);
        if (!SystemSetups::SoundServer::installed())
            QSKIP("pulseaudio and pulseaudio-utils are not installed (scripts/deps.sh installs them)");
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        SystemSetups::SoundServer server(folder.path());
        QVERIFY2(server.start(), qPrintable(server.why()));
        const OnlyTheServerSink serverSinkOnly;
        const AudioSinkForTest autoSink{QString()};

        MediaPlayerControl song;
        MediaPlayerControl other;
        QSignalSpy errors(&song, &MediaPlayerControl::MediaError);
        if (during == QLatin1String("finished")) {
            QSignalSpy ends(&other, &MediaPlayerControl::EndOfStream);
            VERIFY_OK(other.setFileName(m_short));
            QTRY_COMPARE_WITH_TIMEOUT(ends.count(), 1, 5000);
        } else if (during == QLatin1String("paused")) {
            VERIFY_OK(song.setFileName(m_mp3));
            VERIFY_OK(song.Pause());
        } else {
            VERIFY_OK(song.setFileName(m_mp3));
            QVERIFY(server.listen(0.05, 10000) >= 0.05);
        }

        server.stop();
        if (during == QLatin1String("playing")) {
            QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 1, 10000);
            QCOMPARE(errors.at(0).at(0).value<Error>().description, QStringLiteral("The sound output was lost"));
            QCOMPARE(song.playState(), PlayState::Stopped);
        }
        if (during == QLatin1String("gone")) {
            const Status s = song.setFileName(m_mp3);
            QVERIFY(s.has_value());
            QCOMPARE(s->description, QStringLiteral("No sound output is available"));
            QCOMPARE(song.playState(), PlayState::Closed);
            return;
        }
        QVERIFY2(server.start(), qPrintable(server.why()));

        if (during == QLatin1String("paused") || during == QLatin1String("playing"))
            VERIFY_OK(song.Play());
        else
            VERIFY_OK(song.setFileName(m_mp3));
        QCOMPARE(song.playState(), PlayState::Playing);
        const double heard = server.listen(0.05, 10000);
        QVERIFY2(heard >= 0.05, qPrintable(QStringLiteral("loudest at the server: %1").arg(heard)));
    }

    // A song on a share whose server stopped answering: its reads hang, and
    // nothing the user does meanwhile may wait for them. Every step must come
    // back while the read still hangs (the share lets go by itself after a
    // while, so a step that waited for the read finds it let go), and the
    // next song plays at once.
    void stalledShareNeverHoldsTheCaller_data()
    {
        // Its reads hang from the start, or while it plays, or every call on the share hangs from the start.
        QTest::addColumn<QString>("stall");
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("the load gives up") << "start" << QStringList{"give up", "another"};
        QTest::newRow("stopped and rewound while it opens") << "start" << QStringList{"Stop", "rewind", "another"};
        // The load comes up when the share answers, and plays from where it was sought.
        QTest::newRow("sought while it opens") << "start" << QStringList{"seek near the end", "answer"};
        QTest::newRow("stopped in play") << "playing" << QStringList{"Stop", "Play", "another"};
        QTest::newRow("sought, stopped and rewound")
            << "playing" << QStringList{"seek", "Stop", "rewind", "Play", "seek", "another"};
        QTest::newRow("closed") << "playing" << QStringList{"close"};
        QTest::newRow("paused while a seek hangs") << "playing" << QStringList{"seek", "Pause", "answer in silence"};
        QTest::newRow("stopped while a seek hangs") << "playing" << QStringList{"seek", "Stop", "answer in silence"};
        // A film that says it can seek, then refuses once its read returns.
        QTest::newRow("a seek refused late") << "playing" << QStringList{"seek", "answer refused"};
        // Opened afresh: its open waits until the share answers, a local song does not.
        QTest::newRow("sought, stopped, played, opened again")
            << "playing" << QStringList{"seek", "Stop", "Play", "again", "local"};
        QTest::newRow("opened again where opens hang") << "playing, opens too" << QStringList{"seek", "again", "local"};
        QTest::newRow("its check gives up, a local song plays") << "every call" << QStringList{"local"};
        QTest::newRow("Next across two stalled songs, then a local one")
            << "every call" << QStringList{"next stalled", "local"};
    }
    void stalledShareNeverHoldsTheCaller()
    {
        QFETCH(QString, stall);
        QFETCH(QStringList, steps);
        const bool whilePlaying = stall.startsWith("playing");
        const QString late = QStringLiteral("The media did not open in time");
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        SystemSetups::StalledShare share(folder.path());
        if (!share.start())
            QSKIP(qPrintable(share.why()));
        // Long enough that playback has to go on reading it.
        const QString song = !steps.contains("answer refused")
            ? MediaFixtures::makeWav(share.source(), "stalling.wav", whilePlaying ? 120 : 2)
            : MediaFixtures::makeWithFfmpeg(QDir(share.source()).filePath("stalling.rm"),
                                            {"-f", "lavfi", "-i", "testsrc=size=176x144:rate=25", "-f", "lavfi", "-i",
                                             "sine=frequency=440:sample_rate=44100", "-t", "60", "-c:v", "rv20",
                                             "-c:a", "ac3"});
        QVERIFY(!song.isEmpty());
        QVERIFY(!MediaFixtures::makeWav(share.source(), "other.wav", 2, 660).isEmpty());
        const QString mountedSong = QDir(share.mounted()).filePath(QFileInfo(song).fileName());

        auto mp = std::make_unique<MediaPlayerControl>();
        QSignalSpy errors(mp.get(), &MediaPlayerControl::MediaError);
        QSignalSpy ends(mp.get(), &MediaPlayerControl::EndOfStream);
        constexpr int letGoAfterMs = 25000;
        if (whilePlaying) {
            VERIFY_OK(mp->setFileName(mountedSong));
            QTRY_VERIFY_WITH_TIMEOUT(mp->CurrentPosition() > 0.3, 5000);
            share.stall(letGoAfterMs, stall == "playing" ? SystemSetups::StalledShare::ReadsOfStallFiles
                                                         : SystemSetups::StalledShare::OpensAndReadsOfStallFiles);
        } else if (stall == "start") {
            share.stall(letGoAfterMs);
            VERIFY_OK(mp->setFileName(mountedSong)); // after its bounded wait, still loading
        } else {
            share.stall(letGoAfterMs, SystemSetups::StalledShare::EveryCall);
            QCOMPARE(mp->setFileName(mountedSong).value_or(Error{}).description, late);
            QVERIFY2(share.isStalled(), "the check waited for the share");
        }
        QTRY_VERIFY_WITH_TIMEOUT(share.hangingReads() > 0, 10000);

        const auto answer = qScopeGuard([&] { share.release(); });
        for (const QString &step : steps) {
            if (step == "give up") {
                QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 1, 15000);
                QCOMPARE(errors.at(0).at(0).value<Error>().description, QStringLiteral("The media did not open in time"));
            } else if (step == "Stop") {
                VERIFY_OK(mp->Stop());
            } else if (step == "Pause") {
                VERIFY_OK(mp->Pause());
            } else if (step == "Play") {
                VERIFY_OK(mp->Play());
            } else if (step == "seek") {
                VERIFY_OK(mp->setCurrentPosition(30));
            } else if (step == "rewind") {
                VERIFY_OK(mp->setCurrentPosition(0));
            } else if (step == "seek near the end") {
                VERIFY_OK(mp->setCurrentPosition(1.6));
            } else if (step == "answer") {
                m_probe->reset();
                share.release();
                QTRY_COMPARE_WITH_TIMEOUT(ends.count(), 1, 10000);
                // 0.4 s of sound in 0.1 s pieces; from the start it would be 2 s.
                QVERIFY2(m_probe->buffers() <= 6, qPrintable(QString::number(m_probe->buffers())));
                QVERIFY(errors.isEmpty());
                return;
            } else if (step == "answer in silence") {
                QSignalSpy landed(mp.get(), &MediaPlayerControl::SeekLanded);
                m_probe->reset();
                share.release();
                QThread::msleep(300); // the window busy for a moment as the share answers
                QVERIFY(landed.wait(10000));
                QTest::qWait(500);
                QCOMPARE(m_probe->buffers(), 0L);
                return;
            } else if (step == "answer refused") {
                share.release();
                QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 1, 10000);
                QCOMPARE(errors.at(0).at(0).value<Error>().description, QStringLiteral("The media cannot seek"));
                QCOMPARE(mp->playState(), PlayState::Playing);
                return;
            } else if (step == "again") {
                VERIFY_OK(mp->setFileName(mountedSong));
            } else if (step == "local") {
                m_probe->reset();
                VERIFY_OK(mp->setFileName(m_wav));
                QTRY_VERIFY_WITH_TIMEOUT(m_probe->buffers() > 0, 5000);
            } else if (step == "another") {
                m_probe->reset();
                VERIFY_OK(mp->setFileName(QDir(share.mounted()).filePath("other.wav")));
                QCOMPARE(mp->playState(), PlayState::Playing);
            } else if (step == "close") {
                mp.reset();
            } else if (step == "next stalled") {
                QCOMPARE(mp->setFileName(QDir(share.mounted()).filePath("other.wav")).value_or(Error{}).description, late);
            }
            QVERIFY2(share.isStalled(), qPrintable(step + QStringLiteral(" waited for the hanging read")));
        }
        if (steps.last() == "another" || steps.last() == "local") {
            QVERIFY(m_probe->waitUntilHeard(5, 5000, [&] { return m_probe->rmsLeft() > 0.1; }));
            QVERIFY(mp->CurrentPosition() > 0);
        }
        QVERIFY(share.isStalled());
        // Nothing opened the stalled song afresh, to wait for its load again.
        if (!steps.contains("again") && stall != "every call")
            QCOMPARE(share.hangingReads(), 1);
    }

    // The program closes with a read still hanging: it neither waits for
    // the read nor crashes on its way out once the read returns.
    void closingWhileAReadHangs()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        SystemSetups::StalledShare share(folder.path());
        if (!share.start())
            QSKIP(qPrintable(share.why()));
        QVERIFY(!MediaFixtures::makeWav(share.source(), "stalling.wav", 2).isEmpty());
        share.stall(25000);

        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ORVANE_PLAY_THEN_CLOSE"), QDir(share.mounted()).filePath("stalling.wav"));
        program.setProcessEnvironment(env);
        program.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(program.waitForStarted());
        QByteArray said;
        while (!said.contains("closed") && program.waitForReadyRead(30000))
            said += program.readAllStandardOutput();
        QVERIFY2(said.contains("closed"), said.constData());
        QVERIFY2(share.hangingReads() > 0, "the read never hung");
        QVERIFY2(share.isStalled(), "the program waited for the hanging read");
        share.release();
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
    }

    // Without a disc (the usual case here) this must fail cleanly and soon;
    // with one it plays.
    void cdAudioNeverHangs()
    {
        MediaPlayerControl mp;
        QSignalSpy errors(&mp, &MediaPlayerControl::MediaError);
        const Status s = mp.setFileName(QStringLiteral("CDAUDIO:"));
        QCOMPARE(mp.FileName(), QStringLiteral("CDAUDIO:"));
        if (s) {
            QCOMPARE(mp.playState(), PlayState::Closed);
        } else {
            QTest::qWait(500);
            QVERIFY(mp.playState() == PlayState::Playing || !errors.isEmpty());
        }
        VERIFY_OK(mp.setFileName(QString()));
    }

    void ownControlsAndStatusLine()
    {
        MediaPlayerControl mp;
        mp.applyDesign(MediaPlayerControl::mmplayDesign());
        mp.resize(369, 297);
        mp.show();
        QVERIFY(QTest::qWaitForWindowExposed(&mp));
        auto statusShows = [&](const QString &text) {
            const auto labels = mp.findChildren<QLabel *>();
            return std::any_of(labels.begin(), labels.end(),
                               [&](QLabel *l) { return l->isVisible() && l->text() == text; });
        };
        QTRY_VERIFY(statusShows(QStringLiteral("Ready")));
        VERIFY_OK(mp.setFileName(m_video));
        QVERIFY(statusShows(QStringLiteral("Playing")));
        QTest::qWait(300);
        VERIFY_OK(mp.Pause());
        QVERIFY(statusShows(QStringLiteral("Paused")));
        VERIFY_OK(mp.Stop());
        QVERIFY(statusShows(QStringLiteral("Stopped")));
        const QImage shot = mp.grab().toImage();
        if (qEnvironmentVariableIsSet("ORVANE_SHOTS"))
            shot.save(qEnvironmentVariable("ORVANE_SHOTS") + "/mmplay.png");
        // The strip at the bottom is not the black picture area.
        QVERIFY(shot.pixel(mp.width() / 2, mp.height() - 5) != QColor(Qt::black).rgb());
    }
};

// As the program plays and closes: the named file plays, and the program
// ends while it is still being read. Says "closed" once its window is gone.
int playThenClose(int argc, char *argv[], const QString &file)
{
    int code = 0;
    {
        QApplication app(argc, argv);
        MediaPlayerControl::setAudioSinkDescription(SinkProbe::sinkDescription());
        MediaPlayerControl mp;
        mp.show();
        if (mp.setFileName(file))
            code = 1;
        QTimer::singleShot(100, &app, &QApplication::quit);
        code |= app.exec();
    }
    std::printf("closed\n");
    std::fflush(stdout);
    return code;
}

int main(int argc, char *argv[])
{
    if (const QString file = qEnvironmentVariable("ORVANE_PLAY_THEN_CLOSE"); !file.isEmpty())
        return playThenClose(argc, argv, file);
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true); // as QTEST_MAIN has it
    TestMediaPlayerControl test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_mediaplayercontrol.moc"
