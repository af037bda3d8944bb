#pragma once

// The services of the app shell that the player core calls. The shell that owns the window
// answers them; a run without a shell (headless, tests) gets one display, no known density
// and an idle timer that only remembers its setting.
float ShellScreenDpi();
int ShellDisplayCount();
bool ShellIdleTimerEnabled();
void ShellSetIdleTimerEnabled(bool enabled);
