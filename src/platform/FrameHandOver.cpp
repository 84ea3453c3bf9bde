#include "FrameHandOver.h"

#include <QMetaObject>
#include <QMutexLocker>

#include <gst/video/video.h>

#include <cmath>
#include <utility>

namespace {
std::atomic<int> g_living{0};

// What a callback gets as its data: a counted reference of its own.
using Held = std::shared_ptr<FrameHandOver>;
FrameHandOver *held(gpointer data)
{
    return static_cast<Held *>(data)->get();
}
void giveBack(gpointer data)
{
    delete static_cast<Held *>(data);
}
void giveBackClosure(gpointer data, GClosure *)
{
    giveBack(data);
}
} // namespace

FrameHandOver::FrameHandOver(QObject *owner, std::function<void()> frameReady)
    : m_owner(owner), m_frameReady(std::move(frameReady))
{
    ++g_living;
}

FrameHandOver::~FrameHandOver()
{
    --g_living;
}

int FrameHandOver::living()
{
    return g_living;
}

void FrameHandOver::attach(GstElement *appsink)
{
    m_sampleConnection = gsth::SignalConnection(appsink, "new-sample",
                                                G_CALLBACK(&FrameHandOver::onFrame<gst_app_sink_pull_sample>),
                                                new Held(shared_from_this()), &giveBackClosure);
    // The first frame after a seek while stopped or paused comes only as a
    // preroll: without it the picture would stay on the old place.
    m_prerollConnection = gsth::SignalConnection(appsink, "new-preroll",
                                                 G_CALLBACK(&FrameHandOver::onFrame<gst_app_sink_pull_preroll>),
                                                 new Held(shared_from_this()), &giveBackClosure);
    m_probedPad = gsth::Pad(gst_element_get_static_pad(appsink, "sink"));
    if (m_probedPad)
        m_flushProbe = gst_pad_add_probe(m_probedPad.get(), GST_PAD_PROBE_TYPE_EVENT_FLUSH, &FrameHandOver::onFlush,
                                         new Held(shared_from_this()), &giveBack);
}

void FrameHandOver::cut()
{
    {
        QMutexLocker lock(&m_linkMutex);
        m_owner = nullptr;
    }
    m_sampleConnection.disconnect();
    m_prerollConnection.disconnect();
    if (m_flushProbe)
        gst_pad_remove_probe(m_probedPad.get(), std::exchange(m_flushProbe, 0));
    m_probedPad.reset();
}

void FrameHandOver::post(std::function<void(QObject *)> f)
{
    QMutexLocker lock(&m_linkMutex);
    if (QObject *owner = m_owner)
        QMetaObject::invokeMethod(owner, [owner, f = std::move(f)] { f(owner); }, Qt::QueuedConnection);
}

QImage FrameHandOver::frame(QSize *shownSize) const
{
    QMutexLocker lock(&m_frameMutex);
    if (shownSize)
        *shownSize = m_shownSize;
    return m_frame;
}

void FrameHandOver::seekBegins()
{
    QMutexLocker lock(&m_frameMutex);
    m_flushedSinceSeek = false;
}

// Where the flush has reached the frame sink, onFlush dropped the old frame
// there, and what is held now may already be the new place's first frame:
// while stopped that preroll frame is the only one that comes.
void FrameHandOver::dropFrameOfOldPlace()
{
    QMutexLocker lock(&m_frameMutex);
    if (!m_flushedSinceSeek)
        m_frame = QImage();
}

// new-sample pulls with gst_app_sink_pull_sample, new-preroll with
// gst_app_sink_pull_preroll; either frame is taken the same way.
template <GstSample *(*pull)(GstAppSink *)>
GstFlowReturn FrameHandOver::onFrame(GstElement *sink, gpointer self)
{
    gsth::Sample sample(pull(GST_APP_SINK(sink)));
    FrameHandOver *h = held(self);
    QMutexLocker lock(&h->m_linkMutex);
    if (sample && h->m_owner)
        h->takeSample(sample.get());
    return GST_FLOW_OK;
}

// Streaming thread, in stream order: once a flush has passed the frame sink,
// every frame still to come is of the new place and the one held is not.
GstPadProbeReturn FrameHandOver::onFlush(GstPad *, GstPadProbeInfo *info, gpointer self)
{
    FrameHandOver *h = held(self);
    QMutexLocker linkLock(&h->m_linkMutex);
    if (h->m_owner && GST_EVENT_TYPE(GST_PAD_PROBE_INFO_EVENT(info)) == GST_EVENT_FLUSH_STOP) {
        QMutexLocker lock(&h->m_frameMutex);
        h->m_frame = QImage();
        h->m_flushedSinceSeek = true;
    }
    return GST_PAD_PROBE_OK;
}

// Streaming thread, the link held: copy the frame out and ask the owner's
// thread to repaint, at most one repaint request in flight.
void FrameHandOver::takeSample(GstSample *sample)
{
    m_hasVideo = true;
    if (!m_framesWanted)
        return;
    GstVideoInfo info;
    if (!gst_video_info_from_caps(&info, gst_sample_get_caps(sample)))
        return;
    GstVideoFrame frame;
    if (!gst_video_frame_map(&frame, &info, gst_sample_get_buffer(sample), GST_MAP_READ))
        return;
    const int w = GST_VIDEO_FRAME_WIDTH(&frame);
    const int h = GST_VIDEO_FRAME_HEIGHT(&frame);
    const int stride = GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0);
    const auto *data = static_cast<const uchar *>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0));
    QImage image = QImage(data, w, h, stride, QImage::Format_RGB32).copy();
    gst_video_frame_unmap(&frame);
    // Non-square pixels (anamorphic DVD-style video) are shown at their
    // display shape: the width scaled by the pixel aspect ratio.
    QSize shown(w, h);
    const int parN = GST_VIDEO_INFO_PAR_N(&info), parD = GST_VIDEO_INFO_PAR_D(&info);
    if (parN > 0 && parD > 0 && parN != parD)
        shown.setWidth(std::max(1, int(std::lround(double(w) * parN / parD))));
    {
        QMutexLocker lock(&m_frameMutex);
        m_frame = std::move(image);
        m_shownSize = shown;
    }
    // The owner lives on while the request waits, and this with it.
    if (!m_framePosted.exchange(true))
        QMetaObject::invokeMethod(m_owner, [this] {
            m_framePosted = false;
            m_frameReady();
        }, Qt::QueuedConnection);
}
