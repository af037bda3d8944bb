#pragma once

#include "Runtime/Objects/DelayedCallManagerClocks.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Player/PlayerLoopTimeSource.h"
#include "Runtime/Player/TimeHolder.h"

#include <cstdint>

// The engine's single source of time: the frame clock, advanced once per frame; the fixed-step
// clock, advanced in equal steps while it lags behind the frame clock; and the active clock,
// a copy of one of the two that every time query reads. Applies the time scale, clamps long
// frames to a maximum step, smooths the frame delta and counts frames. A global game manager
// in manager slot 7. Main thread only.
class TimeManager : public GlobalGameManager, public PlayerLoopTimeSource
{
public:
    static TypeRecord s_TypeRecord;

    // Real time in seconds; GetTimeSinceStartup unless a test sets another.
    using RealTimeFunction = double (*)();
    static void SetRealTimeFunction(RealTimeFunction function);

    // Starts with a 0.02 s fixed step and every clock reset for the world's play state.
    TimeManager(MemLabelIdentifier label, ObjectCreationMode mode);
    static Object* Create(MemLabelIdentifier label, ObjectCreationMode mode);

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void ResetToDefaults() override;
    void CheckConsistency() override;
    void ActivateAfterLoad(std::int32_t awakeMode) override;

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;

    // Restarts all clocks; the next two frame steps are the skipped and the default step.
    void ResetTime(bool playing);
    void StepFrameTime() override;
    // True when one fixed step is current (the fixed clock is active); false ends the
    // fixed-update phase with the frame clock active again. One frame runs at most the steps
    // that fit into the maximum allowed timestep (and the remainder carried into it); what a
    // frame owes beyond that is dropped, so that the fixed clock never falls further behind.
    bool StepFixedTime() override;
    // Whether StepFixedTime would run a step now; changes nothing.
    bool FixedStepPending() const;
    std::uint32_t MaxFixedStepsPerFrame() const;
    // Accepts 0 to 100; anything else (NaN included) is refused with an error.
    void SetTimeScale(float scale);
    double ElapsedRealtime() const;
    void RequestDefaultStep() { m_UseDefaultStep = true; }
    void DidLoadLevel();

    // The scripting API's time properties.
    float GetCurTime() const { return float(m_ActiveTime.m_CurTime); }
    float GetTimeSinceLevelLoad() const
    {
        return float(m_ActiveTime.m_CurTime + m_LevelLoadOffset);
    }
    float GetDeltaTime() const { return m_ActiveTime.m_DeltaTime; }
    float GetUnscaledTime() const { return float(m_ActiveTime.m_UnscaledTime); }
    float GetUnscaledDeltaTime() const { return m_ActiveTime.m_UnscaledDeltaTime; }
    float GetFixedDeltaTime() const { return m_FixedTime.m_DeltaTime; }
    float GetTimeScale() const { return m_TimeScale; }
    std::int32_t GetFrameCount() const { return m_FrameCount; }
    float GetRealtimeSinceStartup() const { return float(ElapsedRealtime()); }

    const DelayedCallManagerClocks& DelayedCallClocksSource() const { return m_DelayedCallClocks; }
    const TimeHolder& ActiveTime() const { return m_ActiveTime; }
    const TimeHolder& FrameTime() const { return m_DynamicTime; }
    const TimeHolder& FixedTime() const { return m_FixedTime; }
    bool IsInFixedStep() const { return m_InFixedStep; }
    std::int32_t GetEngineFrameCount() const { return m_EngineFrameCount; }
    float GetMaximumTimestep() const { return m_MaximumTimestep; }
    float GetMaximumParticleTimestep() const { return m_MaximumParticleTimestep; }

protected:
    ~TimeManager() override;

private:
    // The clocks as the delayed-call manager reads them; installed when the manager is
    // activated after loading.
    class DelayedCallClocks : public DelayedCallManagerClocks
    {
    public:
        explicit DelayedCallClocks(const TimeManager& time) : m_Time(time) {}
        double FixedStepClock() const override { return m_Time.m_FixedTime.m_CurTime; }
        double FrameClock() const override { return m_Time.m_DynamicTime.m_CurTime; }
        double CurrentClock() const override { return m_Time.m_ActiveTime.m_CurTime; }
        std::int32_t FrameCount() const override { return m_Time.m_FrameCount; }

    private:
        const TimeManager& m_Time;
    };

    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);
    // Brings stored values that would stop or stall the clocks into range.
    void RepairStoredValues();
    void DropOwedFixedSteps();
    double RealTime() const;
    double NextFrameTime(double now) const;

    TimeHolder m_FixedTime;   // its m_DeltaTime is the fixed step
    TimeHolder m_DynamicTime; // the frame clock
    TimeHolder m_ActiveTime;  // what queries read
    bool m_SkipNextAdvance = false;
    bool m_UseDefaultStep = false;
    bool m_ForceFixedStep = false;
    std::int32_t m_FrameCount = 0;
    std::int32_t m_EngineFrameCount = 0;
    // Real-time origin: while no clamp or scale intervenes, real time minus it is frame time.
    double m_ZeroTime = 0.0;
    double m_StartupTime = 0.0;
    // Minus the frame time at the last scene load.
    double m_LevelLoadOffset = 0.0;
    bool m_InFixedStep = false;
    std::uint32_t m_FixedStepsThisFrame = 0;
    float m_TimeScale = 1.0f;
    float m_MaximumTimestep = 1.0f / 3.0f;
    float m_MaximumParticleTimestep = 0.03f;
    DelayedCallClocks m_DelayedCallClocks{*this};
};

// The manager in slot 7, or null before the global managers exist.
TimeManager* GetTimeManagerInstance();

// 1 / delta when delta > 0.00001, else 1.
float CalcInvDeltaTime(float delta);

// Enters "TimeManager" (persistent class id 5, base GlobalGameManager) into the type
// registry; the player's class registration calls it.
void RegisterTimeManagerClass();
