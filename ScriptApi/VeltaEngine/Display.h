#pragma once

#include "Platform/Quenix/Array.h"
#include "Platform/Quenix/Delegate.h"
#include "Platform/Quenix/Object.h"
#include "Platform/Quenix/QuenixFwd.h"

#include <cstdint>

namespace VeltaEngine
{
struct Vector3;

// One display the engine renders to, by the engine's handle of it. The engine rebuilds the
// list whenever displays connect or go, and tells scripts after the frame's updates.
class Display : public Quenix::Object
{
    QUENIX_CLASS(Display, Quenix::Object);

public:
    using DisplaysUpdatedDelegate = Quenix::Delegate<void()>;

    Display() = default;
    explicit Display(void* handle) : nativeDisplay(handle) {}

    std::int32_t get_renderingWidth() const;
    std::int32_t get_renderingHeight() const;
    std::int32_t get_systemWidth() const;
    std::int32_t get_systemHeight() const;
    // The display under the screen position and the position on it.
    static Vector3 RelativeMouseAt(const Vector3& position);

    // Called by the engine with one handle per display, the main display first.
    static void RecreateDisplayList(const Quenix::Array<void*>& handles);
    // Called by the engine after the display list changed.
    static void FireDisplaysUpdated();

    // The displays, main first, and the main one; one display of handle 0 until the engine
    // tells its list.
    static Quenix::Array<Quenix::Ref<Display>> get_displays();
    static Quenix::Ref<Display> get_mainDisplay();

    void* nativeDisplay = nullptr;

    static inline Quenix::Array<Quenix::Ref<Display>> displays;
    static inline Quenix::Ref<Display> mainDisplay;
    static inline DisplaysUpdatedDelegate displaysUpdated;

private:
    // The static constructor's work, run before the first use of the statics (and again after a
    // runtime shutdown released them).
    static void EnsureStatics();
};
} // namespace VeltaEngine
