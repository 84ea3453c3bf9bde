#pragma once
// What the media pipelines need to know of their audio sink: how it is set
// up, whether it will be heard, and whether the sound server it holds a
// connection to still runs.
#include "GstHandle.h"

#include <QString>

namespace AudioOutput {
// What the user is told when nothing would be heard.
QString noSoundOutput();
// Sets the sink up, and the real sink that autoaudiosink makes only when it
// starts; the connection that catches that one is the caller's to keep.
gsth::SignalConnection setUp(GstElement *sink);
// autoaudiosink fell back to a fake sink: nothing would be heard.
bool fellBackToFakeSink(GstElement *sink);
// The sink holds a connection to the sound server.
bool holdsServerSink(GstElement *sink);
bool serverConnectionAlive();
} // namespace AudioOutput
