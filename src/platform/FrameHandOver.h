#pragma once
// The hand-over of video frames from a pipeline's streaming threads to the
// window's thread: the appsink's callbacks, the probe that sees a seek's flush
// reach the frame sink, and the slot that holds the latest frame. It is also
// the streaming side's one way back to its pipeline (a seek that returns on a
// thread of its own): the pipeline cuts it when it lets go, and nothing
// reaches the pipeline through it afterwards.
#include "GstHandle.h"

#include <gst/app/gstappsink.h>

#include <QImage>
#include <QMutex>
#include <QObject>
#include <atomic>
#include <functional>
#include <memory>

// Every callback GStreamer holds keeps a counted reference, which GStreamer
// gives back once the callback can run no more; one that outlived its
// pipeline's teardown would still find the hand-over there.
class FrameHandOver : public std::enable_shared_from_this<FrameHandOver> {
public:
    // frameReady runs on owner's thread, at most one request in flight.
    FrameHandOver(QObject *owner, std::function<void()> frameReady);
    ~FrameHandOver();
    FrameHandOver(const FrameHandOver &) = delete;
    FrameHandOver &operator=(const FrameHandOver &) = delete;

    // Takes the frames of this appsink from now on.
    void attach(GstElement *appsink);
    // Nothing reaches the owner once this returns; waits at most for a frame
    // copy in progress. The callbacks are taken off the appsink.
    void cut();
    // How many exist in the process: one left after its pipeline has gone
    // down is held by a callback that was never given back.
    static int living();
    // Any thread: runs f with the owner on the owner's thread, unless cut by
    // then.
    void post(std::function<void(QObject *)> f);

    // The latest frame, null when none; shownSize as MediaPipeline::frame.
    QImage frame(QSize *shownSize) const;
    // A flushing seek begins: the frame held is of the old place.
    void seekBegins();
    // The seek returned: a frame still held is of the old place and must not
    // be shown again, unless the flush already passed the frame sink.
    void dropFrameOfOldPlace();
    bool sawVideo() const { return m_hasVideo; }
    void setSawVideo(bool seen) { m_hasVideo = seen; }
    void setFramesWanted(bool wanted) { m_framesWanted = wanted; }

private:
    template <GstSample *(*pull)(GstAppSink *)>
    static GstFlowReturn onFrame(GstElement *sink, gpointer self);
    static GstPadProbeReturn onFlush(GstPad *pad, GstPadProbeInfo *info, gpointer self);
    void takeSample(GstSample *sample);

    QMutex m_linkMutex;
    QObject *m_owner;
    std::function<void()> m_frameReady;
    gsth::SignalConnection m_sampleConnection;
    gsth::SignalConnection m_prerollConnection;
    gsth::Pad m_probedPad;
    gulong m_flushProbe = 0;

    mutable QMutex m_frameMutex;
    QImage m_frame;
    QSize m_shownSize;
    bool m_flushedSinceSeek = false; // the frame sink has seen the last seek's flush
    std::atomic<bool> m_framesWanted{true};
    std::atomic<bool> m_framePosted{false};
    std::atomic<bool> m_hasVideo{false};
};
