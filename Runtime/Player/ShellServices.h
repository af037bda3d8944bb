#pragma once

// The services of the app shell that the player core calls. The shell that owns the window
// answers them; a run without a shell (headless, tests) gets one display, no known density
// and an idle timer that only remembers its setting.
float ShellScreenDpi();
int ShellDisplayCount();
bool ShellIdleTimerEnabled();
void ShellSetIdleTimerEnabled(bool enabled);

// The rendering API the shell chose at start-up: 0 none, 2 OpenGL ES 2, 3 OpenGL ES 3,
// 4 Metal. A run without a shell has none until it sets one.
int ShellSelectedRenderingApi();
void ShellSetSelectedRenderingApi(int api);
// Graphics are initialised: the shell may show the game view.
void ShellNotifyGfxInited();
bool ShellGfxInited();
