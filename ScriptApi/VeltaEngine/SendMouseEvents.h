#pragma once

#include "Platform/Quenix/Array.h"
#include "Platform/Quenix/Ref.h"
#include "ScriptApi/VeltaEngine/Camera.h"
#include "ScriptApi/VeltaEngine/GameObject.h"

#include <cstdint>

namespace VeltaEngine
{
// Sends pointer messages to the scene objects under the mouse: once a frame it finds, through
// every camera under the pointer, the GUI element (channel 0), the 3D collider (1) and the 2D
// collider (2) the pointer is over, and tells their game objects when the pointer enters, stays
// over, leaves, presses, drags, releases and clicks. The engine calls it by name.
class SendMouseEvents : public Quenix::Object
{
    QUENIX_CLASS(SendMouseEvents, Quenix::Object);

public:
    static constexpr std::int32_t kChannelCount = 3;

    // One channel's hit: the game object and the camera it was seen through.
    struct HitInfo
    {
        QUENIX_STRUCT(HitInfo);

    public:
        Quenix::Ref<GameObject> target;
        Quenix::Ref<Camera> sourceCamera;

        // Both still alive.
        bool IsSet() const;
        static bool SameHit(const HitInfo& a, const HitInfo& b);
        void Notify(const char* message) const;
    };

    // The next dispatch finds no hits.
    static void SetMouseMoved();
    // One dispatch; cameras that render into a texture are skipped when the argument is not 0.
    static void DoSendMouseEvents(std::int32_t skipTargetTextureCameras);

    static inline bool mouseConsumed = false;
    static inline Quenix::Array<HitInfo> previousHits;
    static inline Quenix::Array<HitInfo> pressedHits;
    static inline Quenix::Array<HitInfo> currentHits;
    static inline Quenix::Array<Quenix::Ref<Camera>> cameraBuffer;

private:
    // The static constructor's work, run before the first use of the statics (and again after a
    // runtime shutdown released them).
    static void EnsureStatics();
    static void FindHits(const Vector3& mouse, std::int32_t skipTargetTextureCameras);
    static void DispatchEvents(std::int32_t channel, const HitInfo& hit);
};
} // namespace VeltaEngine
