#pragma once

#include <cstdint>
#include <limits>

// The cubic polynomial of one curve segment: inside [m_Time, m_TimeEnd) the value at time t is
// c0 + d * (c1 + d * (c2 + d * c3)) with d = t - m_Time. m_Index is the segment's left key,
// used as the starting point of the next segment search.
template <typename T>
struct CurveCacheTpl
{
    int32_t m_Index = 0;
    float m_Time = std::numeric_limits<float>::infinity();
    float m_TimeEnd = 0.0f;
    T m_Coeff[4] = {}; // c3, c2, c1, c0

    // A start of +infinity is hit by no time.
    void Reset()
    {
        m_Index = 0;
        m_Time = std::numeric_limits<float>::infinity();
    }

    bool Contains(float time) const { return m_Time <= time && time < m_TimeEnd; }
};

using CurveCache = CurveCacheTpl<float>;
