#include "Runtime/Player/TimeManager.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Objects/ManagerSlotTable.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferOverrides.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"
#include "Runtime/Web/TimeSinceStartup.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kDefaultFixedTimestep = 0.02f;
constexpr float kDefaultStep = 0.02f;
constexpr float kMinimumStep = 0.00001f;
constexpr float kShortestFixedStep = 0.0001f;
constexpr float kLongestFixedStep = 10.0f;
constexpr float kLargestTimeScale = 100.0f;

TimeManager::RealTimeFunction s_RealTime = &GetTimeSinceStartup;
} // namespace

TypeRecord TimeManager::s_TypeRecord;

TimeManager::TimeManager(MemLabelIdentifier label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
{
    m_FixedTime.m_DeltaTime = kDefaultFixedTimestep;
    ResetTime(IsWorldPlaying());
}

TimeManager::~TimeManager()
{
    if (GetPlayerLoopTimeSource() == this)
        SetPlayerLoopTimeSource(nullptr);
    if (GetDelayedCallManagerClocks() == &m_DelayedCallClocks)
        SetDelayedCallManagerClocks(nullptr);
}

Object* TimeManager::Create(MemLabelIdentifier label, ObjectCreationMode mode)
{
    return ProduceInstanceOf<TimeManager>(label, mode);
}

float CalcInvDeltaTime(float delta)
{
    return delta > kMinimumStep ? 1.0f / delta : 1.0f;
}

void TimeManager::SetRealTimeFunction(RealTimeFunction function)
{
    s_RealTime = function != nullptr ? function : &GetTimeSinceStartup;
}

double TimeManager::RealTime() const
{
    return s_RealTime();
}

void TimeManager::ResetToDefaults()
{
    m_FixedTime.m_DeltaTime = kDefaultFixedTimestep;
    m_TimeScale = 1.0f;
    m_MaximumTimestep = 1.0f / 3.0f;
    m_MaximumParticleTimestep = 0.03f;
}

void TimeManager::ResetTime(bool playing)
{
    m_DynamicTime.m_CurTime = 0.0;
    m_DynamicTime.m_LastTime = 0.0;
    m_DynamicTime.m_UnscaledTime = 0.0;
    m_DynamicTime.m_SmoothDeltaTime = 0.0f;
    m_DynamicTime.m_SmoothingWeight = 0.0f;
    if (playing)
    {
        m_DynamicTime.m_DeltaTime = kDefaultStep;
        m_DynamicTime.m_UnscaledDeltaTime = kDefaultStep;
        m_DynamicTime.m_InvDeltaTime = 1.0f / kDefaultStep;
    }
    else
    {
        m_DynamicTime.m_DeltaTime = 0.0f;
        m_DynamicTime.m_InvDeltaTime = 0.0f;
    }

    m_FixedTime.m_CurTime = 0.0;
    m_FixedTime.m_LastTime = 0.0;
    m_FixedTime.m_UnscaledTime = 0.0;
    m_FixedTime.m_UnscaledDeltaTime = m_FixedTime.m_DeltaTime;
    m_FixedTime.m_InvDeltaTime = 1.0f / m_FixedTime.m_DeltaTime;

    m_ActiveTime = m_DynamicTime;
    m_SkipNextAdvance = true;
    m_UseDefaultStep = true;
    m_ForceFixedStep = true;
    m_FixedStepsThisFrame = 0;
    m_FrameCount = 0;
    m_EngineFrameCount = 0;
    m_StartupTime = RealTime();
    m_ZeroTime = m_StartupTime;
    m_LevelLoadOffset = 0.0;
}

double TimeManager::NextFrameTime(double now) const
{
    const double current = m_DynamicTime.m_CurTime;
    const float scale = m_TimeScale;
    if (m_UseDefaultStep)
        return current + double(kDefaultStep * scale);
    const double unaccounted = (now - m_ZeroTime) - current;
    if (unaccounted > m_MaximumTimestep)
        return current + double(m_MaximumTimestep * scale);
    if (unaccounted < kMinimumStep)
        return current + double(kMinimumStep * scale);
    if (std::fabs(scale - 1.0f) <= 0.000001f)
        return now - m_ZeroTime;
    return current + double(float(unaccounted) * scale);
}

void TimeManager::StepFrameTime()
{
    ++m_FrameCount;
    ++m_EngineFrameCount;
    m_FixedStepsThisFrame = 0;

    const double now = RealTime();
    const double unscaled = now - m_StartupTime;
    m_DynamicTime.m_UnscaledDeltaTime = float(unscaled - m_DynamicTime.m_UnscaledTime);
    m_DynamicTime.m_UnscaledTime = unscaled;

    if (m_SkipNextAdvance)
    {
        m_SkipNextAdvance = false;
        return;
    }

    const double current = m_DynamicTime.m_CurTime;
    const double next = NextFrameTime(now);
    m_DynamicTime.m_LastTime = current;
    m_DynamicTime.m_CurTime = next;
    m_DynamicTime.m_DeltaTime = float(next - current);
    m_DynamicTime.m_InvDeltaTime = CalcInvDeltaTime(m_DynamicTime.m_DeltaTime);

    m_DynamicTime.m_SmoothingWeight = m_DynamicTime.m_SmoothingWeight * 0.8f + 0.2f;
    const float k = 0.2f / m_DynamicTime.m_SmoothingWeight;
    m_DynamicTime.m_SmoothDeltaTime =
        m_DynamicTime.m_DeltaTime * k + m_DynamicTime.m_SmoothDeltaTime * (1.0f - k);

    m_ActiveTime = m_DynamicTime;
    m_ZeroTime = now - next;

    if (m_UseDefaultStep)
    {
        m_UseDefaultStep = false;
        m_DynamicTime.m_SmoothingWeight = 0.0f;
    }
}

std::uint32_t TimeManager::MaxFixedStepsPerFrame() const
{
    // The longest frame step, at most the longest fixed step, plus the carried remainder.
    // Written so that values the repair has not seen (NaN among them) stay in range.
    const float maximum = m_MaximumTimestep;
    const double longest = maximum > 0.0f ? (maximum < kLongestFixedStep ? maximum : kLongestFixedStep) : 0.0;
    const float fixed = m_FixedTime.m_DeltaTime;
    const double step = fixed > kShortestFixedStep ? fixed : kShortestFixedStep;
    return static_cast<std::uint32_t>(std::ceil(longest / step)) + 1;
}

bool TimeManager::FixedStepPending() const
{
    if (m_ForceFixedStep)
        return true;
    return m_FixedTime.m_CurTime + m_FixedTime.m_DeltaTime <= m_DynamicTime.m_CurTime &&
           m_FixedStepsThisFrame < MaxFixedStepsPerFrame();
}

// Moves the fixed clock on by the whole steps it still owes, keeping the remainder.
void TimeManager::DropOwedFixedSteps()
{
    const double step = m_FixedTime.m_DeltaTime;
    const double owed = std::floor((m_DynamicTime.m_CurTime - m_FixedTime.m_CurTime) / step);
    if (!(owed > 0.0))
        return;
    m_FixedTime.m_CurTime += owed * step;
    if (m_TimeScale != 0.0f)
        m_FixedTime.m_UnscaledTime =
            m_DynamicTime.m_UnscaledTime +
            (m_FixedTime.m_CurTime - m_DynamicTime.m_CurTime) / m_TimeScale;
}

bool TimeManager::StepFixedTime()
{
    if (!FixedStepPending())
    {
        if (m_FixedStepsThisFrame >= MaxFixedStepsPerFrame())
            DropOwedFixedSteps();
        m_ActiveTime = m_DynamicTime;
        m_InFixedStep = false;
        return false;
    }
    ++m_FixedStepsThisFrame;
    m_FixedTime.m_LastTime = m_FixedTime.m_CurTime;
    if (!m_ForceFixedStep)
    {
        m_FixedTime.m_CurTime += m_FixedTime.m_DeltaTime;
        if (m_TimeScale != 0.0f)
        {
            // The real time at which this step falls.
            const double stepRealTime =
                m_DynamicTime.m_UnscaledTime +
                (m_FixedTime.m_CurTime - m_DynamicTime.m_CurTime) / m_TimeScale;
            m_FixedTime.m_UnscaledDeltaTime = float(stepRealTime - m_FixedTime.m_UnscaledTime);
            m_FixedTime.m_UnscaledTime = stepRealTime;
        }
    }
    m_ActiveTime = m_FixedTime;
    m_InFixedStep = true;
    m_ForceFixedStep = false;
    return true;
}

void TimeManager::SetTimeScale(float scale)
{
    if (!(scale >= 0.0f && scale <= kLargestTimeScale))
    {
        ErrorString("Time.timeScale is out of range. Needs to be between 0 and 100.");
        return;
    }
    m_TimeScale = scale;
}

double TimeManager::ElapsedRealtime() const
{
    return RealTime() - m_StartupTime;
}

void TimeManager::DidLoadLevel()
{
    m_LevelLoadOffset = -m_DynamicTime.m_CurTime;
    m_SkipNextAdvance = true;
    m_UseDefaultStep = true;
}

void TimeManager::RepairStoredValues()
{
    float& fixedStep = m_FixedTime.m_DeltaTime;
    // A stored NaN would stop the fixed clock for good: it takes the default step.
    if (std::isnan(fixedStep))
        fixedStep = kDefaultFixedTimestep;
    fixedStep = std::clamp(fixedStep, kShortestFixedStep, kLongestFixedStep);
    // Written so that NaN is raised as well.
    if (!(m_MaximumTimestep >= fixedStep))
        m_MaximumTimestep = fixedStep;
    if (!(m_MaximumParticleTimestep >= fixedStep))
        m_MaximumParticleTimestep = fixedStep;
    // The range the scripting API's setter accepts; NaN takes the default scale.
    if (std::isnan(m_TimeScale))
        m_TimeScale = 1.0f;
    m_TimeScale = std::clamp(m_TimeScale, 0.0f, kLargestTimeScale);
}

void TimeManager::CheckConsistency()
{
    GlobalGameManager::CheckConsistency();
    RepairStoredValues();
}

void TimeManager::ActivateAfterLoad(std::int32_t awakeMode)
{
    GlobalGameManager::ActivateAfterLoad(awakeMode);
    // The global managers are loaded on demand, without the consistency check.
    RepairStoredValues();
    m_FixedTime.m_SmoothDeltaTime = m_FixedTime.m_DeltaTime;
    m_FixedTime.m_InvDeltaTime = 1.0f / m_FixedTime.m_DeltaTime;
    SetDelayedCallManagerClocks(&m_DelayedCallClocks);
}

template <class TransferFunction>
void TimeManager::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_FixedTime.m_DeltaTime, "Fixed Timestep");
    transfer.Transfer(m_MaximumTimestep, "Maximum Allowed Timestep");
    transfer.Transfer(m_TimeScale, "m_TimeScale");
    transfer.Transfer(m_MaximumParticleTimestep, "Maximum Particle Timestep");
}

DEFINE_FIELD_TRANSFERS_WITHOUT_REFERENCES(TimeManager, GlobalGameManager, TransferFields)

TimeManager* GetTimeManagerInstance()
{
    return static_cast<TimeManager*>(ManagerFromSlot(kTimeManagerSlot));
}
