#pragma once

#include "Runtime/Objects/GameManager.h"

#include <cstdint>
#include <set>

class Object;

// Runs functions later on behalf of a target object: after a delay in seconds, not before a
// given frame, once or repeatedly. Calls run in passes; a pass runs the due calls whose mode
// shares a bit with its mask. A call whose target no longer exists is dropped and its cleanup
// releases its user data. Main thread only; calls may be added and cancelled from inside a
// callback of a running pass.
class DelayedCallManager : public GlobalGameManager
{
public:
    static TypeRecord s_TypeRecord;

    using Callback = std::int32_t (*)(Object* target, void* userData);
    using Cleanup = void (*)(void* userData);
    using MatchFunction = std::int32_t (*)(void* userData, void* matchData);

    // Mode bits.
    static constexpr std::int32_t kFromFixedStepClock = 1;
    static constexpr std::int32_t kFromFrameClock = 2;
    static constexpr std::int32_t kPassMask4 = 4;
    static constexpr std::int32_t kNotBeforeNextFrame = 8;
    static constexpr std::int32_t kPassMask16 = 16;
    static constexpr std::int32_t kPassMask32 = 32;
    static constexpr std::int32_t kRunWhenCleared = 64;

    DelayedCallManager(MemLabelIdentifier label, ObjectCreationMode mode);

    void ReleaseBeforeDestroy() override;
    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }

    // A repeat rate of 0 makes a one-shot call. A delay or repeat rate that is not a number
    // (or an infinite repeat rate) is refused with an error: the call is not added and its
    // cleanup runs at once.
    void AddCall(Callback callback, std::int32_t objectInstanceId, void* userData, Cleanup cleanup,
                 std::int32_t mode, float delay, float repeatRate);
    // Cleanups of the removed calls run after their removal.
    void CancelCalls(std::int32_t objectInstanceId, Callback callback, MatchFunction match,
                     void* matchData);
    void CancelCallsMatching(std::int32_t objectInstanceId, Callback callbackA, Callback callbackB);
    // A match function must answer an odd value.
    bool HasCall(std::int32_t objectInstanceId, Callback callback, MatchFunction match,
                 void* matchData) const;
    // Runs one pass.
    virtual void Update(std::int32_t mask);
    // Runs the calls marked to run when cleared whose target exists, then every cleanup, and
    // empties the set.
    void ClearAll();

    std::size_t CallCount() const { return m_Calls.size(); }

protected:
    // Frees the records without running anything.
    ~DelayedCallManager() override = default;

private:
    struct CallRecord
    {
        double time;
        std::int32_t frame;
        float repeatRate;
        bool repeat;
        void* userData;
        Callback callback;
        Cleanup cleanup;
        std::int32_t objectInstanceId;
        std::int32_t mode;
        std::int32_t timeStamp;
    };
    struct EarlierTime
    {
        bool operator()(const CallRecord& a, const CallRecord& b) const { return a.time < b.time; }
    };
    // Equal due times stay in insertion order: a multiset inserts after its equal elements.
    using CallSet = std::multiset<CallRecord, EarlierTime>;

    template <class Predicate>
    void CancelWhere(Predicate matches);
    CallSet::iterator Remove(CallSet::iterator record);
    void RunDue(CallSet::iterator record, std::int32_t mask, std::int32_t frameCount);

    CallSet m_Calls;
    std::int32_t m_PassCounter;
    CallSet::iterator m_NextPosition;
};

DelayedCallManager* GetDelayedCallManagerInstance();

// Destroys the object (nothing for null) after the delay in seconds, or when the manager is
// cleared before that, through the checked destruction without forced component removal.
// Nothing happens while there is no delayed-call manager.
void DestroyObjectDelayed(Object* object, float delay);
