#include "Runtime/Objects/DelayedCallManager.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Objects/DelayedCallManagerClocks.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/InstanceIdMap.h"
#include "Runtime/Objects/ManagerSlotTable.h"
#include "Runtime/Objects/ObjectMap.h"

#include <cmath>
#include <limits>
#include <vector>

TypeRecord DelayedCallManager::s_TypeRecord;

namespace
{
struct ClockReading
{
    double fixedStep = 0.0;
    double frame = 0.0;
    double current = 0.0;
    std::int32_t frameCount = 0;
};

ClockReading ReadClocks()
{
    ClockReading reading;
    if (const DelayedCallManagerClocks* clocks = GetDelayedCallManagerClocks())
    {
        reading.fixedStep = clocks->FixedStepClock();
        reading.frame = clocks->FrameClock();
        reading.current = clocks->CurrentClock();
        reading.frameCount = clocks->FrameCount();
    }
    return reading;
}

std::int32_t DestroyDelayedTarget(Object* target, void*)
{
    DestroyObjectChecked(target, false);
    return 0;
}

// The loaded object of the id; nothing is loaded from disk.
Object* FindLoadedObject(std::int32_t instanceId)
{
    const InstanceIdMap* map = GetInstanceIdMap();
    if (instanceId == 0 || map == nullptr)
        return nullptr;
    return map->Find(instanceId);
}
} // namespace

DelayedCallManager::DelayedCallManager(MemLabelIdentifier label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_PassCounter(0), m_NextPosition(m_Calls.end())
{
}

void DelayedCallManager::ReleaseBeforeDestroy()
{
    ClearAll();
    GlobalGameManager::ReleaseBeforeDestroy();
}

void DelayedCallManager::AddCall(Callback callback, std::int32_t objectInstanceId, void* userData,
                                 Cleanup cleanup, std::int32_t mode, float delay, float repeatRate)
{
    // A due time that is not a number would break the order of the set, and an infinite
    // repeat rate would make one.
    if (std::isnan(delay) || !std::isfinite(repeatRate))
    {
        ErrorString("Delayed call refused: its delay and repeat rate must be numbers");
        if (cleanup != nullptr)
            cleanup(userData);
        return;
    }
    const ClockReading clocks = ReadClocks();
    double base = std::numeric_limits<double>::max();
    if ((mode & kFromFixedStepClock) != 0)
        base = clocks.fixedStep;
    if ((mode & kFromFrameClock) != 0)
        base = std::min(clocks.frame, base);
    if ((mode & (kFromFixedStepClock | kFromFrameClock)) == 0)
        base = clocks.current;

    CallRecord record;
    record.time = double(delay) + base;
    record.frame = (mode & kNotBeforeNextFrame) != 0 ? clocks.frameCount + 1 : -1;
    record.repeatRate = repeatRate;
    record.repeat = repeatRate != 0.0f;
    record.userData = userData;
    record.callback = callback;
    record.cleanup = cleanup;
    record.objectInstanceId = objectInstanceId;
    record.mode = mode;
    record.timeStamp = m_PassCounter;
    m_Calls.insert(record);
}

// A running pass continues after a removed record that it would have examined next.
DelayedCallManager::CallSet::iterator DelayedCallManager::Remove(CallSet::iterator record)
{
    if (record == m_NextPosition)
        ++m_NextPosition;
    return m_Calls.erase(record);
}

// All matching records are removed first, then their cleanups run, so that a cleanup that
// adds or cancels calls does not disturb the walk.
template <class Predicate>
void DelayedCallManager::CancelWhere(Predicate matches)
{
    std::vector<CallRecord> removed;
    for (auto it = m_Calls.begin(); it != m_Calls.end();)
    {
        if (!matches(*it))
        {
            ++it;
            continue;
        }
        removed.push_back(*it);
        it = Remove(it);
    }
    for (const CallRecord& record : removed)
        if (record.cleanup != nullptr)
            record.cleanup(record.userData);
}

void DelayedCallManager::CancelCalls(std::int32_t objectInstanceId, Callback callback,
                                     MatchFunction match, void* matchData)
{
    CancelWhere(
        [&](const CallRecord& record)
        {
            return record.objectInstanceId == objectInstanceId && record.callback == callback &&
                   (match == nullptr || match(record.userData, matchData) != 0);
        });
}

void DelayedCallManager::CancelCallsMatching(std::int32_t objectInstanceId, Callback callbackA,
                                             Callback callbackB)
{
    CancelWhere(
        [&](const CallRecord& record)
        {
            return record.objectInstanceId == objectInstanceId &&
                   (record.callback == callbackA || record.callback == callbackB);
        });
}

bool DelayedCallManager::HasCall(std::int32_t objectInstanceId, Callback callback,
                                 MatchFunction match, void* matchData) const
{
    for (const CallRecord& record : m_Calls)
        if (record.objectInstanceId == objectInstanceId && record.callback == callback &&
            (match == nullptr || (match(record.userData, matchData) & 1) != 0))
            return true;
    return false;
}

void DelayedCallManager::RunDue(CallSet::iterator it, std::int32_t mask, std::int32_t frameCount)
{
    const CallRecord record = *it;
    if ((record.mode & mask) == 0 || record.timeStamp == m_PassCounter || record.frame > frameCount)
        return;

    Object* target = FindLoadedObject(record.objectInstanceId);
    if (target == nullptr)
    {
        Remove(it);
        if (record.cleanup != nullptr)
            record.cleanup(record.userData);
        return;
    }
    if (record.repeat)
    {
        CallRecord next = record;
        next.time += record.repeatRate;
        if ((record.mode & kNotBeforeNextFrame) != 0)
            next.frame = frameCount + 1;
        // A rate too small to move the due time would let two such calls take turns forever
        // within one pass: their copies wait for the next pass instead.
        if (!(next.time > record.time))
            next.timeStamp = m_PassCounter;
        m_Calls.insert(next);
        Remove(it);
        record.callback(target, record.userData);
        return;
    }
    Remove(it);
    const std::int32_t result = record.callback(target, record.userData);
    if (record.cleanup != nullptr && result == 1)
        record.cleanup(record.userData);
}

void DelayedCallManager::Update(std::int32_t mask)
{
    const ClockReading clocks = ReadClocks();
    ++m_PassCounter;
    for (auto it = m_Calls.begin(); it != m_Calls.end() && !(it->time > clocks.current);
         it = m_NextPosition)
    {
        m_NextPosition = std::next(it);
        RunDue(it, mask, clocks.frameCount);
    }
    m_NextPosition = m_Calls.end();
}

void DelayedCallManager::ClearAll()
{
    // Taken out first, so that callbacks adding or cancelling calls do not disturb the walk.
    CallSet calls;
    calls.swap(m_Calls);
    m_NextPosition = m_Calls.end();
    for (const CallRecord& record : calls)
    {
        if ((record.mode & kRunWhenCleared) != 0)
            if (Object* target = FindLoadedObject(record.objectInstanceId))
                record.callback(target, record.userData);
        if (record.cleanup != nullptr)
            record.cleanup(record.userData);
    }
}

DelayedCallManager* GetDelayedCallManagerInstance()
{
    return static_cast<DelayedCallManager*>(ManagerFromSlot(kDelayedCallManagerSlot));
}

void DestroyObjectDelayed(Object* object, float delay)
{
    // Delayed destruction: both clocks, and it takes effect when the manager is cleared.
    constexpr std::int32_t kDelayedDestructionMode = DelayedCallManager::kFromFixedStepClock |
                                                     DelayedCallManager::kFromFrameClock |
                                                     DelayedCallManager::kRunWhenCleared;
    DelayedCallManager* manager = GetDelayedCallManagerInstance();
    if (manager == nullptr)
        return;
    manager->AddCall(&DestroyDelayedTarget, object != nullptr ? object->GetInstanceID() : 0,
                     nullptr, nullptr, kDelayedDestructionMode, delay, 0.0f);
}
