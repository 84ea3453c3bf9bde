#include "MediaPipeline.h"

#include "AudioOutput.h"
#include "Latch.h"
#include "MediaTeardown.h"

#include <QMetaObject>
#include <QSocketNotifier>

#include <gst/audio/gstaudiobasesink.h>

#include <climits>
#include <cmath>
#include <mutex>

// A pipeline's life
//
//   open() ─► Opening ──returns ASYNC──► Loading ──ASYNC_DONE──► Ready
//               ├──── prerolled, or ASYNC_DONE first ──────────► Ready
//               └──── fails: open() reports it, or failed()
//   Ready ──a seek outlasts its wait──► Seeking ──it returns──► Ready
//   Opening .. Seeking ──release()──► Released ──dispose()──► Down
//   any ──dispose()──► Down
//
// Opening: the first state change, which opens the file, runs on a thread of
//   its own and holds the state lock until it returns; open() waits for it
//   until its deadline, and past that the owner bounds the rest as for a
//   late load. Nothing asks GStreamer anything meanwhile: seeks and play
//   state changes are noted (m_pending), and taken up when it has loaded.
// Loading: the first state change returned ASYNC, and the preroll outlasted
//   open()'s wait; the owner bounds the rest (asyncDone, or failed). A seek
//   is only noted (m_pending.seek); play state changes go to GStreamer,
//   which applies them once loaded.
// Ready: every call goes straight to GStreamer. A flushing seek runs on a
//   thread of its own and is waited for a moment: one whose streaming thread
//   is stuck in a read of a stalled share does not return.
// Seeking: that seek holds the state lock until it returns; seeks and play
//   state changes asked for meanwhile are noted (m_pending) and taken up in
//   the order of their effect, the place first, when it returns. A pause or
//   stop noted so holds the sound back until it is applied (holdSound).
// Released: the sound output is given back (release()); position, length
//   and picture stay readable, a seek is only noted as the position, and
//   the owner opens the media afresh to play it again.
// Down: cut off from the owner; nothing of the pipeline reaches it.
//
// Leaving Opening .. Seeking for good hands the GStreamer side to
// MediaTeardown, which takes it to NULL on a thread of its own, without
// waiting where a thread of ours holds the state lock. The frames reach the
// window's thread through FrameHandOver, which is cut then; so is the way
// back of an opening or a seek that returns afterwards.

namespace {
// playbin's GstPlayFlags: video, audio, software volume. No subtitles or
// visualisations: the windows show neither.
constexpr guint PlayFlagVideo = 1u << 0;
constexpr guint PlayFlagAudio = 1u << 1;
constexpr guint PlayFlagSoftVolume = 1u << 4;
constexpr guint PlayFlagNativeVideo = 1u << 6;

constexpr double kSecond = double(GST_SECOND);

// The pipelines open now; the GUI thread is the only one that touches it.
QList<MediaPipeline *> &openPipelines()
{
    static QList<MediaPipeline *> pipelines;
    return pipelines;
}

QString errorText(GstMessage *message)
{
    gsth::GErrorPtr error;
    gsth::GChars debug;
    gst_message_parse_error(message, error.out(), debug.out());
    if (error && error->message && *error->message)
        return QString::fromUtf8(error->message);
    return QStringLiteral("The media cannot be played");
}

// How long release() waits for the sound output to be given back. It takes
// milliseconds; only a pipeline stuck in a read takes longer, and that one is
// left to finish on its own.
constexpr int kReleaseWaitMs = 2000;
// How long seek() waits for the seek to return before it lets it go on by
// itself: seeks in a readable file take a few milliseconds.
constexpr int kSeekWaitMs = 100;
} // namespace

// The first state change on its own thread; open() waits for it until its
// deadline.
struct MediaPipeline::OpenCall {
    Latch returned;
    GstStateChangeReturn result = GST_STATE_CHANGE_FAILURE; // written before returned is set
    std::shared_ptr<FrameHandOver> link;
};

// A seek on its own thread; the caller waits for it a little.
struct MediaPipeline::SeekCall {
    Latch returned;
    bool ok = false; // written before returned is set
    gint64 target = 0;
    std::shared_ptr<FrameHandOver> link;
};

void MediaPipeline::ensureGstreamer()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (!gst_is_initialized())
            gst_init(nullptr, nullptr);
        // libav's MP3 decoder costs several times mpg123's for the same
        // sound; MP3 is what this player plays all day.
        gsth::Handle<GstPluginFeature, gsth::objectUnref<GstPluginFeature>> mpg123(
            gst_registry_lookup_feature(gst_registry_get(), "mpg123audiodec"));
        if (mpg123)
            gst_plugin_feature_set_rank(mpg123.get(), GST_RANK_PRIMARY + 1);
    });
}

MediaPipeline::MediaPipeline()
    : m_frames(std::make_shared<FrameHandOver>(this, [this] { Q_EMIT frameReady(); }))
{
}

MediaPipeline::~MediaPipeline()
{
    shutdown();
}

MediaPipeline *MediaPipeline::open(const QString &uri, const QString &audioSinkDescription,
                                   bool showVideo, double amplitude, double panorama, QDeadlineTimer deadline,
                                   Error *error)
{
    ensureGstreamer();
    releaseLostOutputs();
    auto *p = new MediaPipeline;
    if (!p->build(uri, audioSinkDescription, showVideo, error)) {
        delete p;
        return nullptr;
    }
    openPipelines().append(p);
    p->setAmplitude(amplitude);
    p->setPanorama(panorama);

    auto call = std::make_shared<OpenCall>();
    call->link = p->m_frames;
    gst_element_call_async(
        p->m_playbin.get(),
        [](GstElement *element, gpointer data) {
            const std::shared_ptr<OpenCall> &c = *static_cast<std::shared_ptr<OpenCall> *>(data);
            c->result = gst_element_set_state(element, GST_STATE_PAUSED);
            c->returned.set();
            c->link->post([c](QObject *owner) { static_cast<MediaPipeline *>(owner)->opened(c->result); });
        },
        new std::shared_ptr<OpenCall>(call), [](gpointer data) { delete static_cast<std::shared_ptr<OpenCall> *>(data); });
    const int waitMs = deadline.isForever() ? INT_MAX : int(std::min<qint64>(deadline.remainingTime(), INT_MAX));
    if (!call->returned.waitFor(waitMs))
        return p; // Opening: the owner bounds the rest
    GstStateChangeReturn ret = call->result;
    if (ret == GST_STATE_CHANGE_ASYNC)
        ret = gst_element_get_state(p->m_playbin.get(), nullptr, nullptr,
                                    deadline.isForever()
                                        ? GST_CLOCK_TIME_NONE
                                        : GstClockTime(std::max<qint64>(deadline.remainingTime(), 0)) * GST_MSECOND);
    if (ret == GST_STATE_CHANGE_FAILURE) {
        *error = Error{ErrorNumber::MediaError, p->failureReason()};
        delete p;
        return nullptr;
    }
    // ASYNC here means the preroll took longer than we wait: the media may
    // still come up (a slow device), or never (a broken file can leave the
    // demuxer waiting for good). The control bounds the wait.
    p->m_phase = ret == GST_STATE_CHANGE_ASYNC ? Phase::Loading : Phase::Ready;
    if (p->m_phase == Phase::Ready && AudioOutput::fellBackToFakeSink(p->m_audioSink.get())) {
        *error = Error{ErrorNumber::MediaError, AudioOutput::noSoundOutput()};
        delete p;
        return nullptr;
    }
    return p;
}

// The reason is the first error on the bus; the rest is of no use now.
QString MediaPipeline::failureReason()
{
    gsth::Message msg(gst_bus_pop_filtered(m_bus.get(), GST_MESSAGE_ERROR));
    if (!msg)
        return QStringLiteral("The media cannot be played");
    return GST_IS_AUDIO_BASE_SINK(GST_MESSAGE_SRC(msg.get())) ? AudioOutput::noSoundOutput() : errorText(msg.get());
}

// The first state change has returned after open() stopped waiting for it.
void MediaPipeline::opened(GstStateChangeReturn result)
{
    if (m_phase != Phase::Opening)
        return; // open() waited for it, or ASYNC_DONE came first
    switch (result) {
    case GST_STATE_CHANGE_FAILURE:
        Q_EMIT failed(failureReason());
        return;
    case GST_STATE_CHANGE_ASYNC:
        m_phase = Phase::Loading;
        if (const std::optional<bool> playing = std::exchange(m_pending.playing, std::nullopt))
            (void)setPlaying(*playing);
        return;
    default:
        if (AudioOutput::fellBackToFakeSink(m_audioSink.get())) {
            Q_EMIT failed(AudioOutput::noSoundOutput());
            return;
        }
        if (loaded())
            Q_EMIT asyncDone();
    }
}

bool MediaPipeline::build(const QString &uri, const QString &audioSinkDescription, bool showVideo,
                          Error *error)
{
    m_playbin = gsth::refSink(gst_element_factory_make("playbin", nullptr));
    if (!m_playbin) {
        *error = Error{ErrorNumber::MediaError, QStringLiteral("GStreamer's playbin is not installed")};
        return false;
    }

    // Balance sits right in front of the sink. In playbin's audio-filter slot
    // it would be followed by a second of queued audio, so a turn of the
    // balance knob would be heard only a second later. The simple method only
    // turns the far side down; the default one mixes the far side into the
    // near one, which clips any loud record.
    const QString sink = audioSinkDescription.isEmpty() ? QStringLiteral("autoaudiosink") : audioSinkDescription;
    // playbin converts and resamples in front of it already; the converter
    // behind it serves sinks that want neither of the filter's two formats.
    // Decoders hand over one small frame at a time (26 ms for MP3); gathering
    // them into 100 ms buffers halves the cost of playback, and a balance
    // change is still heard within a tenth of a second.
    const QString withBalance =
        QStringLiteral("audiobuffersplit output-buffer-duration=1/10 ! audiopanorama name=balance method=simple ! audioconvert ! ") + sink;
    gsth::GErrorPtr parseError;
    gsth::Element audioSink = gsth::refSink(
        gst_parse_bin_from_description(withBalance.toUtf8().constData(), TRUE, parseError.out()));
    if (audioSink && !parseError) {
        m_panorama = gsth::Element(gst_bin_get_by_name(GST_BIN(audioSink.get()), "balance"));
    } else {
        // No audiopanorama here (a stripped install): play without balance.
        audioSink = gsth::refSink(gst_parse_bin_from_description(sink.toUtf8().constData(), TRUE, parseError.out()));
        if (!audioSink || parseError) {
            *error = Error{ErrorNumber::MediaError,
                           QStringLiteral("Bad audio sink: %1")
                               .arg(parseError ? QString::fromUtf8(parseError->message) : sink)};
            return false;
        }
    }
    m_sinkConnection = AudioOutput::setUp(audioSink.get());
    g_object_set(m_playbin.get(), "audio-sink", audioSink.get(), nullptr);
    m_audioSink = std::move(audioSink);

    // Video comes to us as plain frames, painted by the control itself, so it
    // looks the same on every windowing system and offscreen. A control out of
    // sight still has to take the pictures (a file may hold nothing else) but
    // lets them go unconverted.
    guint flags = PlayFlagAudio | PlayFlagSoftVolume | PlayFlagVideo;
    if (showVideo) {
        m_videoSink = gsth::refSink(gst_element_factory_make("appsink", nullptr));
        if (!m_videoSink) {
            *error = Error{ErrorNumber::MediaError, QStringLiteral("GStreamer's appsink is not installed")};
            return false;
        }
        // Qt's RGB32 as it lies in memory.
        gsth::Caps caps(gst_caps_from_string(Q_BYTE_ORDER == Q_LITTLE_ENDIAN
                                                 ? "video/x-raw,format=BGRx"
                                                 : "video/x-raw,format=xRGB"));
        g_object_set(m_videoSink.get(), "caps", caps.get(), "max-buffers", 1u, "drop", TRUE,
                     "sync", TRUE, "emit-signals", TRUE, "qos", TRUE, nullptr);
        m_frames->attach(m_videoSink.get());
    } else {
        m_videoSink = gsth::refSink(gst_element_factory_make("fakesink", nullptr));
        if (m_videoSink)
            g_object_set(m_videoSink.get(), "sync", TRUE, "qos", TRUE, nullptr);
        flags |= PlayFlagNativeVideo;
    }
    if (m_videoSink)
        g_object_set(m_playbin.get(), "video-sink", m_videoSink.get(), nullptr);
    g_object_set(m_playbin.get(), "flags", flags, "uri", uri.toUtf8().constData(), nullptr);

    m_bus = gsth::Bus(gst_element_get_bus(m_playbin.get()));
    GPollFD pollFd{};
    gst_bus_get_pollfd(m_bus.get(), &pollFd);
    m_notifier = new QSocketNotifier(pollFd.fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &MediaPipeline::drainBus);
    return true;
}

void MediaPipeline::shutdown()
{
    if (m_phase == Phase::Down)
        return;
    const bool stateLockFree = !stateLockHeld();
    m_phase = Phase::Down;
    openPipelines().removeOne(this);
    letGo(stateLockFree, 0);
    disconnect(this, nullptr, nullptr, nullptr);
}

// Taking the pipeline to NULL lets a held sound go, flushed.
bool MediaPipeline::letGo(bool stateLockFree, int waitMs)
{
    if (m_notifier)
        m_notifier->setEnabled(false);
    m_frames->cut();
    m_sinkConnection.disconnect();
    return MediaTeardown::letGo({std::move(m_playbin), std::move(m_videoSink), std::move(m_panorama),
                                 std::move(m_audioSink), std::move(m_bus)},
                                stateLockFree, waitMs);
}

void MediaPipeline::dispose(MediaPipeline *pipeline)
{
    if (!pipeline)
        return;
    pipeline->shutdown();
    // Inside one of our own bus signals the caller's stack still runs on us.
    if (pipeline->m_draining)
        pipeline->deleteLater();
    else
        delete pipeline;
}

void MediaPipeline::drainBus()
{
    ++m_draining;
    while (m_phase != Phase::Down && m_bus) {
        gsth::Message msg(gst_bus_pop(m_bus.get()));
        if (!msg)
            break;
        handle(msg.get());
    }
    --m_draining;
}

void MediaPipeline::handle(GstMessage *message)
{
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_EOS:
        Q_EMIT endOfStream();
        break;
    case GST_MESSAGE_ERROR:
        // The sink's own failure once it played: the sound server went away
        // (or the device was unplugged). Its words mean nothing to a user.
        if (GST_IS_AUDIO_BASE_SINK(GST_MESSAGE_SRC(message))) {
            if (m_phase == Phase::Opening || m_phase == Phase::Loading) {
                Q_EMIT failed(AudioOutput::noSoundOutput());
                break;
            }
            release();
            Q_EMIT outputLost();
            break;
        }
        Q_EMIT failed(errorText(message));
        break;
    case GST_MESSAGE_DURATION_CHANGED:
        Q_EMIT durationChanged();
        break;
    case GST_MESSAGE_ASYNC_DONE:
        if (m_phase == Phase::Opening || m_phase == Phase::Loading) {
            if (AudioOutput::fellBackToFakeSink(m_audioSink.get())) { // a late load, checked as open() checks the others
                Q_EMIT failed(AudioOutput::noSoundOutput());
                break;
            }
            if (!loaded())
                break;
        }
        Q_EMIT asyncDone();
        break;
    default:
        break;
    }
}

void MediaPipeline::releaseLostOutputs()
{
    QList<MediaPipeline *> holders;
    for (MediaPipeline *p : openPipelines())
        if (p->m_phase != Phase::Released && AudioOutput::holdsServerSink(p->m_audioSink.get()))
            holders << p;
    if (holders.isEmpty() || AudioOutput::serverConnectionAlive())
        return;
    for (MediaPipeline *p : holders) {
        GstState current = GST_STATE_NULL, pending = GST_STATE_NULL;
        gst_element_get_state(p->m_playbin.get(), &current, &pending, 0);
        const bool playing = current == GST_STATE_PLAYING || pending == GST_STATE_PLAYING;
        p->release();
        // Its owner may be the very caller, in the middle of an open.
        if (playing)
            QMetaObject::invokeMethod(p, [p] { Q_EMIT p->outputLost(); }, Qt::QueuedConnection);
    }
}

void MediaPipeline::release()
{
    if (m_phase == Phase::Down || m_phase == Phase::Released)
        return;
    // What the owner shows of the media stays as it was.
    (void)position();
    (void)duration();
    m_frames->setSawVideo(hasVideo());
    const bool stateLockFree = !stateLockHeld();
    m_phase = Phase::Released;
    // Taking it down waits for the state lock too.
    (void)letGo(stateLockFree, stateLockFree ? kReleaseWaitMs : 0);
}

bool MediaPipeline::setPlaying(bool playing)
{
    switch (m_phase) {
    case Phase::Down:
        return false;
    case Phase::Released:
        return !playing;
    case Phase::Opening:
        m_pending.playing = playing;
        return true;
    case Phase::Seeking:
        // The seek still holds the pipeline's state lock: the change waits
        // for it, as GStreamer would make it wait. The sound waits with a
        // pause: once the seek returns, the streaming thread pushes at once,
        // before the pause can be applied.
        m_pending.playing = playing;
        holdSound(!playing);
        return true;
    case Phase::Loading:
    case Phase::Ready:
        break;
    }
    const bool done = gst_element_set_state(m_playbin.get(), playing ? GST_STATE_PLAYING : GST_STATE_PAUSED)
        != GST_STATE_CHANGE_FAILURE;
    holdSound(false);
    return done;
}

// While held, no buffer passes into the audio sink: a sink that is paused
// then prerolls what comes next, and plays nothing of it.
void MediaPipeline::holdSound(bool hold)
{
    if (hold == (m_soundHold != 0))
        return;
    gsth::Pad pad(m_audioSink ? gst_element_get_static_pad(m_audioSink.get(), "sink") : nullptr);
    if (!pad)
        return;
    if (hold)
        m_soundHold = gst_pad_add_probe(
            pad.get(), GstPadProbeType(GST_PAD_PROBE_TYPE_BLOCK | GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST),
            [](GstPad *, GstPadProbeInfo *, gpointer) { return GST_PAD_PROBE_OK; }, nullptr, nullptr);
    else
        gst_pad_remove_probe(pad.get(), std::exchange(m_soundHold, 0));
}

MediaPipeline::SeekResult MediaPipeline::seek(double seconds)
{
    if (m_phase == Phase::Down)
        return SeekResult::NotSeekable;
    // Taken up when the media is opened afresh, when the seek before returns,
    // or when a load that is still on its way has come up: until then there
    // is nothing to seek in, and a media that loads from a stalled share
    // would only be opened again to wait once more.
    if (m_phase != Phase::Ready) {
        m_lastPosition = std::max(0.0, seconds);
        if (m_phase != Phase::Released)
            m_pending.seek = m_lastPosition;
        return SeekResult::Done;
    }
    // Ask first: a seek the demuxer cannot do may flush the pipeline and
    // then leave it stalled, picture, sound and position frozen.
    gsth::Query query(gst_query_new_seeking(GST_FORMAT_TIME));
    if (gst_element_query(m_playbin.get(), query.get())) {
        gboolean seekable = FALSE;
        gst_query_parse_seeking(query.get(), nullptr, &seekable, nullptr, nullptr);
        if (!seekable)
            return SeekResult::NotSeekable;
    }
    const auto target = gint64(std::llround(std::max(0.0, seconds) * kSecond));
    m_frames->seekBegins();
    // A flushing seek returns only once the streaming thread has let go of
    // the stream, and one stuck in a read of a stalled share does not: the
    // seek runs on a thread of its own, and past a short wait it goes on
    // there while the media counts as sought.
    auto call = std::make_shared<SeekCall>();
    call->link = m_frames;
    call->target = target;
    gst_element_call_async(
        m_playbin.get(),
        [](GstElement *element, gpointer data) {
            const std::shared_ptr<SeekCall> &c = *static_cast<std::shared_ptr<SeekCall> *>(data);
            // Accurate: the knobs and the windows' stop buttons mean the exact place.
            const bool ok = gst_element_seek_simple(element, GST_FORMAT_TIME,
                                                    GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                                                    c->target);
            c->ok = ok;
            c->returned.set();
            c->link->post([c](QObject *owner) { static_cast<MediaPipeline *>(owner)->seekReturned(c); });
        },
        new std::shared_ptr<SeekCall>(call), [](gpointer data) { delete static_cast<std::shared_ptr<SeekCall> *>(data); });
    m_lastPosition = double(target) / kSecond;
    if (!call->returned.waitFor(kSeekWaitMs)) {
        m_phase = Phase::Seeking;
        m_seekInFlight = call;
        return SeekResult::Done;
    }
    if (!call->ok)
        return SeekResult::Failed;
    m_frames->dropFrameOfOldPlace();
    return SeekResult::Done;
}

// A seek that outlasted its wait has returned: what was asked for meanwhile
// is done now, in the order of its effect (the place, then playing or not).
void MediaPipeline::seekReturned(const std::shared_ptr<SeekCall> &call)
{
    if (m_phase != Phase::Seeking || call != m_seekInFlight)
        return; // its caller waited for it
    m_seekInFlight.reset();
    m_phase = Phase::Ready;
    if (!call->ok) {
        m_pending = {};
        Q_EMIT seekRefused();
        return;
    }
    m_frames->dropFrameOfOldPlace();
    (void)loaded();
}

// Ready, or back to it: what had to wait is done now, in the order of its
// effect (the place, then playing or not). False when the seek was refused.
bool MediaPipeline::loaded()
{
    m_phase = Phase::Ready;
    if (!takeUpPendingSeek())
        return false;
    if (const std::optional<bool> playing = std::exchange(m_pending.playing, std::nullopt))
        (void)setPlaying(*playing);
    return true;
}

// The seek that had to wait, done now; false when it was refused, after
// seekRefused(): what else had to wait is dropped then, as the owner opens
// the media afresh.
bool MediaPipeline::takeUpPendingSeek()
{
    const std::optional<double> next = std::exchange(m_pending.seek, std::nullopt);
    if (!next || seek(*next) != SeekResult::Failed)
        return true;
    m_pending.playing.reset();
    Q_EMIT seekRefused();
    return false;
}

// An opening or a seek on a thread of ours holds the playbin's state lock
// until it returns, which on a stalled share may be never.
bool MediaPipeline::stateLockHeld() const
{
    return m_phase == Phase::Opening || m_phase == Phase::Seeking;
}

// Whether the playbin may be asked: not while it is down or let go, nor while
// its first state change may hold its locks.
bool MediaPipeline::asksGstreamer() const
{
    return m_phase != Phase::Opening && m_phase != Phase::Released && m_phase != Phase::Down;
}

double MediaPipeline::duration() const
{
    if (m_phase == Phase::Down)
        return 0.0;
    if (!asksGstreamer())
        return m_lastDuration;
    gint64 d = 0;
    if (gst_element_query_duration(m_playbin.get(), GST_FORMAT_TIME, &d) && d > 0)
        return m_lastDuration = double(d) / kSecond;
    // An MP3 without a length header has no duration until the parser has
    // seen a good part of it; until then the size over the stream's bit rate
    // is what any player shows.
    gint64 bytes = 0;
    if (!gst_element_query_duration(m_playbin.get(), GST_FORMAT_BYTES, &bytes) || bytes <= 0)
        return 0.0;
    gsth::TagList tags;
    g_signal_emit_by_name(m_playbin.get(), "get-audio-tags", 0, tags.out());
    guint bitrate = 0;
    if (tags && !gst_tag_list_get_uint(tags.get(), GST_TAG_BITRATE, &bitrate))
        gst_tag_list_get_uint(tags.get(), GST_TAG_NOMINAL_BITRATE, &bitrate);
    if (bitrate == 0)
        return 0.0;
    return m_lastDuration = double(bytes) * 8.0 / double(bitrate);
}

double MediaPipeline::position() const
{
    if (m_phase == Phase::Down)
        return 0.0;
    if (!asksGstreamer())
        return m_lastPosition;
    // While a flushing seek settles the query fails for a moment; the knob
    // and the time display must not jump to the start meanwhile.
    gint64 p = 0;
    if (gst_element_query_position(m_playbin.get(), GST_FORMAT_TIME, &p) && p >= 0)
        m_lastPosition = double(p) / kSecond;
    return m_lastPosition;
}

void MediaPipeline::setAmplitude(double amplitude)
{
    if (m_playbin)
        g_object_set(m_playbin.get(), "volume", amplitude, nullptr);
}

void MediaPipeline::setPanorama(double panorama)
{
    if (m_panorama)
        g_object_set(m_panorama.get(), "panorama", gfloat(std::clamp(panorama, -1.0, 1.0)), nullptr);
}

bool MediaPipeline::hasVideo() const
{
    if (m_frames->sawVideo() || !asksGstreamer())
        return m_frames->sawVideo();
    // Before the first frame is drawn, the prerolled playbin already knows
    // whether the media has a picture stream.
    gint videoStreams = 0;
    g_object_get(m_playbin.get(), "n-video", &videoStreams, nullptr);
    return videoStreams > 0;
}

QImage MediaPipeline::frame(QSize *shownSize) const
{
    return m_frames->frame(shownSize);
}

void MediaPipeline::setFramesWanted(bool wanted)
{
    m_frames->setFramesWanted(wanted);
}
