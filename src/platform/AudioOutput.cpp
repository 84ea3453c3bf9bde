#include "AudioOutput.h"

#include <gst/audio/gstaudiobasesink.h>

namespace {
// The sound server is handed audio in 40 ms pieces instead of the default
// 10 ms: a quarter of the wake-ups of the sink's and the server's threads.
// What is queued at the sink stays at its default (200 ms), and a balance
// change reaches the sink a little sooner than before, not later.
constexpr gint64 kSinkPieceUs = 40000;

void setSinkPiece(GstElement *element)
{
    if (GST_IS_AUDIO_BASE_SINK(element))
        g_object_set(element, "latency-time", kSinkPieceUs, nullptr);
}

// autoaudiosink makes the real sink only when it starts: catch it then.
void onElementAdded(GstBin *, GstBin *, GstElement *element, gpointer)
{
    setSinkPiece(element);
}

// Calls f on top and on every element inside it, at any depth.
template <typename F>
void forEachElement(GstElement *top, F f)
{
    f(top);
    if (!GST_IS_BIN(top))
        return;
    GstIterator *it = gst_bin_iterate_recurse(GST_BIN(top));
    GValue item = G_VALUE_INIT;
    while (gst_iterator_next(it, &item) == GST_ITERATOR_OK) {
        f(GST_ELEMENT(g_value_get_object(&item)));
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(it);
}

bool madeBy(GstElement *element, const char *factory)
{
    GstElementFactory *f = gst_element_get_factory(element);
    return f && g_strcmp0(gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(f)), factory) == 0;
}
} // namespace

QString AudioOutput::noSoundOutput()
{
    return QStringLiteral("No sound output is available");
}

gsth::SignalConnection AudioOutput::setUp(GstElement *sink)
{
    forEachElement(sink, setSinkPiece);
    if (!GST_IS_BIN(sink))
        return {};
    return gsth::SignalConnection(sink, "deep-element-added", G_CALLBACK(&onElementAdded), nullptr);
}

// autoaudiosink falls back to a fake sink, with no more than a warning, when
// no real one will open: the media would "play", its clock running, and
// nothing be heard. A fake sink the caller asked for by name is not this.
bool AudioOutput::fellBackToFakeSink(GstElement *sink)
{
    bool fake = false;
    forEachElement(sink, [&fake](GstElement *element) {
        if (!madeBy(element, "fakesink"))
            return;
        gsth::Handle<GstObject, gsth::objectUnref<GstObject>> parent(gst_object_get_parent(GST_OBJECT(element)));
        // Until it starts, autoaudiosink holds a fake sink as a placeholder.
        if (parent && GST_IS_ELEMENT(parent.get()) && madeBy(GST_ELEMENT(parent.get()), "autoaudiosink")
            && GST_STATE(GST_ELEMENT(parent.get())) >= GST_STATE_READY)
            fake = true;
    });
    return fake;
}

bool AudioOutput::holdsServerSink(GstElement *sink)
{
    bool holds = false;
    forEachElement(sink, [&holds](GstElement *element) {
        if (madeBy(element, "pulsesink") && GST_STATE(element) >= GST_STATE_READY)
            holds = true;
    });
    return holds;
}

// pulsesink keeps one connection to the sound server for the whole process,
// shared by all its instances and closed only when the last of them closes.
// When the server goes away, an instance that is paused or stopped hears
// nothing of it, yet keeps that dead connection open: every pulsesink opened
// after it reuses the connection and fails, and autoaudiosink then falls back
// to a fake sink. A fresh instance brought to READY reuses the shared
// connection without asking the server anything, so it tells at once whether
// that connection still works.
bool AudioOutput::serverConnectionAlive()
{
    gsth::Element probe = gsth::refSink(gst_element_factory_make("pulsesink", nullptr));
    if (!probe)
        return true;
    const bool alive = gst_element_set_state(probe.get(), GST_STATE_READY) == GST_STATE_CHANGE_SUCCESS;
    gst_element_set_state(probe.get(), GST_STATE_NULL);
    return alive;
}

