#pragma once

// The sound manager's objects are used on the main thread only: a call from another thread
// reports "Function %s may only be called from main thread!" with the operation's signature
// and stops the process.
void AssertSoundMainThread(const char* signature);
