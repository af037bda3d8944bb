#pragma once

class AudioClip;

// Fills `size` bytes of the kit's buffer from the clip's script reader callback, on the calling
// thread, which attaches itself to the script runtime for the call. A callback that raises is
// logged and leaves the buffer as it was. False when the clip is not fed by script code (that
// is logged) or no audio manager runs.
bool ReadScriptFedSamples(AudioClip& clip, void* data, unsigned int size);
