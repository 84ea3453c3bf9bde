#pragma once
// The letting-go of a pipeline's GStreamer side. Taking a pipeline to NULL
// joins its streaming threads, and one of them may be inside a read that does
// not return (a share whose server stopped answering): that wait belongs to a
// thread of its own, never the caller's.
#include "GstHandle.h"

class MediaTeardown {
public:
    struct Elements {
        gsth::Element playbin, videoSink, panorama, audioSink;
        gsth::Bus bus;
    };
    // Silences the pipeline at once where the state lock is free, hands the
    // elements to a thread that takes them to NULL and frees them, and waits for
    // that at most waitMs; true when it was done within the wait.
    static bool letGo(Elements elements, bool stateLockFree, int waitMs);
};
