#pragma once

// One frame of the engine: a fixed sequence of calls through a global table of plain function
// pointers. Every module with per-frame work owns fixed entries of the table and fills them
// when it starts (and writes null into them again when it stops); the loop knows nothing of
// the modules. Main thread only: the table and the flags below take no lock.

using PlayerLoopFunction = void (*)();

inline constexpr int kPlayerLoopSlotCount = 120;

// Entries the loop does not call itself: slot 96 is called by the body of slot 107, entries
// 110 to 119 are render hooks called by slot bodies and the frame renderer.
enum PlayerLoopHookSlot
{
    kPlayerLoopSlotVRLateHook = 96,
    // Advances the renderers' frame counter; the frame-time slot calls it while a camera asks
    // for motion vectors.
    kRenderHookAdvanceRendererFrame = 110,
    kRenderHookCanvasPrepare = 111,
    kRenderHookCanvasWillRender = 112,
    kRenderHookCanvasGeometryOnScreen = 113,
    kRenderHookCanvasGeometryOffScreen = 114,
    kRenderHookDisplayCanvas = 115,
    kRenderHookDisplayGui = 116,
    kRenderHookVRAfterLateUpdate = 117,
    kRenderHookVREndOfFrame = 118,
    kRenderHookFontCacheTrim = 119,
};

// All null at process start (constant initialisation). A slot number is fixed for its
// purpose: a module always writes the same index. The loop reads each entry just before
// calling it, so an entry written during a frame takes effect when the loop reaches it.
extern PlayerLoopFunction PlayerLoopSlotTable[kPlayerLoopSlotCount];

// Runs one frame: the pre-update slots, the fixed-update slots once per fixed step that the
// time manager owes, then the variable-update, render and after-frame slots. A nested call
// is refused with an error and does nothing. An exception out of a slot body ends the frame
// there and propagates.
void PlayerLoop();

// The fixed steps that PlayerLoop has run since the process started.
long PlayerLoopFixedStepCount();

// The world-playing flag latched at the start of the current frame; slot bodies that only
// work while playing consult it.
bool IsWorldPlayingThisFrame();

// Calls the entry when it is filled.
inline void InvokePlayerLoopSlot(int slot)
{
    if (PlayerLoopFunction function = PlayerLoopSlotTable[slot])
        function();
}
