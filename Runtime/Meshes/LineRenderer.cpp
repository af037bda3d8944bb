#include "Runtime/Meshes/LineRenderer.h"

#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Meshes/LineParameters.h"

#include <new>

LineRenderer::LinePoints::LinePoints(MemLabelIdentifier label)
    : ThreadSharedObject(label), m_Positions(label)
{
}

LineRenderer::LinePoints* LineRenderer::LinePoints::Create(MemLabelIdentifier label)
{
    void* memory = VELTA_MALLOC_ALIGNED(label, sizeof(LinePoints), alignof(LinePoints));
    return new (memory) LinePoints(label);
}

LineRenderer::LineRenderer(MemLabelIdentifier label)
    : m_Parameters(LineParameters::Create(label)), m_Points(LinePoints::Create(label))
{
}

LineRenderer::~LineRenderer()
{
    m_Parameters->Release();
    m_Parameters = nullptr;
    // The points are freed with the label of their position array.
    m_Points->Release(m_Points->m_Positions.GetLabel());
    m_Points = nullptr;
}

float LineRenderer::GetWidthMultiplier() const
{
    return m_Parameters->widthMultiplier;
}

void LineRenderer::SetWidthMultiplier(float value)
{
    m_Parameters = LineParameters::Unshare(m_Parameters);
    m_Parameters->widthMultiplier = value;
}

LineParameters* LineRenderer::AcquireParameters() const
{
    m_Parameters->Retain();
    return m_Parameters;
}
