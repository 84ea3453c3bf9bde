#include "MediaTeardown.h"

#include "Latch.h"

#include <memory>

namespace {
// The elements on their way down, and the latch set once they are freed.
struct Remains {
    MediaTeardown::Elements elements;
    std::shared_ptr<Latch> down = std::make_shared<Latch>();
};
} // namespace

bool MediaTeardown::letGo(Elements elements, bool stateLockFree, int waitMs)
{
    if (!elements.playbin)
        return true;
    // Silent at once, as Stop makes it, which never waits for a read: what
    // the streaming threads still push must not be heard once the caller
    // has moved on. A seek that has not returned holds the state lock, and
    // its flush keeps the sinks quiet meanwhile.
    GstState current = GST_STATE_NULL, pending = GST_STATE_NULL;
    gst_element_get_state(elements.playbin.get(), &current, &pending, 0);
    if (stateLockFree && (current == GST_STATE_PLAYING || pending == GST_STATE_PLAYING))
        gst_element_set_state(elements.playbin.get(), GST_STATE_PAUSED);
    auto *remains = new Remains{std::move(elements)};
    const std::shared_ptr<Latch> down = remains->down;
    gst_element_call_async(
        remains->elements.playbin.get(), [](GstElement *element, gpointer) { gst_element_set_state(element, GST_STATE_NULL); },
        remains, [](gpointer data) {
            auto *r = static_cast<Remains *>(data);
            const std::shared_ptr<Latch> done = r->down;
            delete r;
            done->set();
        });
    return waitMs > 0 && down->waitFor(waitMs);
}
