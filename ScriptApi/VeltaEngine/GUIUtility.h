#pragma once

#include "Platform/Quenix/Object.h"
#include "Platform/Quenix/String.h"

#include <cstdint>

namespace System
{
class Exception;
}

namespace VeltaEngine
{
class GUISkin;

// The immediate-mode GUI's helpers: the begin and end of an owner's GUI pass (called by the
// engine by name), the system clipboard's text, and the control ids, scale and depth of the GUI
// state of the display being dispatched (raising before the GUI has started).
class GUIUtility : public Quenix::Object
{
    QUENIX_CLASS(GUIUtility, Quenix::Object);

public:
    static Quenix::String get_systemCopyBuffer();
    static void set_systemCopyBuffer(const Quenix::String& value);
    // The control the mouse holds (shared by all displays), zero for none.
    static std::int32_t get_hotControl();
    static std::int32_t get_keyboardControl();
    static float get_pixelsPerPoint();
    // How deep in nested OnGUI calls the GUI is; zero outside them.
    static std::int32_t get_guiDepth();

    // Raises ArgumentException outside a GUI pass (controls and the skin need one).
    static void RequireGUIPass();
    // The built-in skin; without one (no built-in resources) a skin made here once.
    static Quenix::Ref<GUISkin> GetDefaultSkin();
    static Quenix::Ref<GUISkin> Internal_GetDefaultSkin(std::int32_t skinMode);
    static void Internal_ExitGUI();

    // Before an owner's GUI code: the default skin, and (with automatic layout) its layout.
    static void BeginGUI(std::int32_t skinMode, std::int32_t instanceId, std::int32_t layoutKind);
    // After the GUI code returned: in a layout event kind 1 lays out, kind 2 the full view; the
    // owner's layout is selected again and the scratch contents cleared. The native GUI ends
    // whatever happened.
    static void EndGUI(std::int32_t layoutKind);
    // After the GUI code threw: true when the exception is the GUI's own exit signal.
    static bool EndGUIFromException(const Quenix::Ref<System::Exception>& exception);
    static bool EndContainerGUIFromException(const Quenix::Ref<System::Exception>& exception);
    // Whether the exception (below any target-invocation wrappers) is exactly the exit signal.
    static bool IsGUIExit(const Quenix::Ref<System::Exception>& exception);

    static inline std::int32_t s_SkinMode = 0;
    static inline std::int32_t s_OwnerInstanceId = 0;
    static inline bool s_Exiting = false;
    // The skin used when the built-in resources hold none.
    static inline Quenix::Ref<GUISkin> s_FallbackSkin;
};
} // namespace VeltaEngine
