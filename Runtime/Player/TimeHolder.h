#pragma once

// One clock of the time manager. The frame, fixed and active clocks share this layout and
// are copied whole.
struct TimeHolder
{
    double m_CurTime = 0.0;
    double m_LastTime = 0.0;
    // Real time since the last reset at this step.
    double m_UnscaledTime = 0.0;
    // Scaled length of the last step; the fixed clock's is the fixed step.
    float m_DeltaTime = 0.0f;
    float m_UnscaledDeltaTime = 0.0f;
    float m_SmoothDeltaTime = 0.0f;
    // 0 after a restart, tends to 1.
    float m_SmoothingWeight = 0.0f;
    // 1 / delta, or 1 when the delta is at most 0.00001.
    float m_InvDeltaTime = 0.0f;
};
