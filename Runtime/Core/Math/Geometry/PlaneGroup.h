#pragma once

// Four planes laid out lane by lane for four-wide tests; written by PlanesToSoA.
struct PlaneGroup
{
    float m_NormalX[4];
    float m_NormalY[4];
    float m_NormalZ[4];
    float m_Distance[4];
};
