#pragma once

#include "Platform/Quenix/Delegate.h"
#include "Platform/Quenix/Object.h"

#include <cstdint>

namespace VeltaEngine
{
// One sphere's change as the group reports it (8 bytes, as the engine writes it).
struct CullingGroupEvent
{
    QUENIX_STRUCT(CullingGroupEvent);

public:
    static constexpr std::uint8_t kIsVisibleMask = 0x80;
    static constexpr std::uint8_t kDistanceMask = 0x7F;

    std::int32_t get_index() const { return m_Index; }
    bool get_isVisible() const { return (m_ThisState & kIsVisibleMask) != 0; }
    bool get_wasVisible() const { return (m_PrevState & kIsVisibleMask) != 0; }
    std::int32_t get_currentDistance() const { return m_ThisState & kDistanceMask; }
    std::int32_t get_previousDistance() const { return m_PrevState & kDistanceMask; }

    std::int32_t m_Index = 0;
    std::uint8_t m_PrevState = 0;
    std::uint8_t m_ThisState = 0;
    std::uint8_t m_Padding[2] = {};
};
static_assert(sizeof(CullingGroupEvent) == 8, "culling group events cross as 8-byte records");

// A set of spheres the engine tests against a camera, reporting visibility and distance-band
// changes to the state-changed callback. The native group lives until Dispose; a group left to
// the collector is reported and destroyed then.
class CullingGroup : public Quenix::Object
{
    QUENIX_CLASS(CullingGroup, Quenix::Object);

public:
    using StateChanged = Quenix::Delegate<void(CullingGroupEvent)>;

    CullingGroup() = default;
    ~CullingGroup() override;

    void Dispose();
    const StateChanged& get_onStateChanged() const { return m_OnStateChanged; }
    void set_onStateChanged(const StateChanged& value) { m_OnStateChanged = value; }

    // Called by the engine with `count` event records: each goes to the callback, read again for
    // every event. A null group raises NullReferenceException; without a callback nothing
    // happens.
    static void SendEvents(const Quenix::Ref<CullingGroup>& group, void* events, std::int32_t count);

    void* NativeRecord() const { return m_Ptr; }

private:
    void* m_Ptr = nullptr;
    StateChanged m_OnStateChanged;
};
} // namespace VeltaEngine
