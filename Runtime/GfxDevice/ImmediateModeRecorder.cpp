#include "Runtime/GfxDevice/ImmediateModeRecorder.h"

#include "Runtime/GfxDevice/GfxDevice.h"

ImmediateModeRecorder::ImmediateModeRecorder(GfxDevice& device, MemLabelIdentifier label)
    : m_Device(device), m_Vertices(label)
{
    ResetCurrentVertex();
}

void ImmediateModeRecorder::ResetCurrentVertex()
{
    m_Current = ImmediateVertex{};
    for (float& channel : m_Current.color)
        channel = 1.0f;
}

void ImmediateModeRecorder::BeginPrimitive(GfxPrimitiveType primitive)
{
    m_Primitive = primitive;
    m_Vertices.Clear();
}

void ImmediateModeRecorder::AddVertex(float x, float y, float z)
{
    ImmediateVertex vertex = m_Current;
    vertex.position[0] = x;
    vertex.position[1] = y;
    vertex.position[2] = z;
    m_Vertices.PushBack(vertex);
}

void ImmediateModeRecorder::SetNormal(float x, float y, float z)
{
    m_Current.normal[0] = x;
    m_Current.normal[1] = y;
    m_Current.normal[2] = z;
}

void ImmediateModeRecorder::SetColor(float r, float g, float b, float a)
{
    m_Current.color[0] = r;
    m_Current.color[1] = g;
    m_Current.color[2] = b;
    m_Current.color[3] = a;
}

void ImmediateModeRecorder::SetTexCoordAllUnits(float x, float y, float z)
{
    for (int unit = 0; unit < 4; ++unit)
        SetTexCoord(unit, x, y, z);
}

void ImmediateModeRecorder::SetTexCoord(int unit, float x, float y, float z)
{
    if (unit < 0 || unit >= 4)
        return;
    m_Current.texCoords[unit][0] = x;
    m_Current.texCoords[unit][1] = y;
    m_Current.texCoords[unit][2] = z;
}

void ImmediateModeRecorder::EndAndDraw()
{
    m_Vertices.Clear();
}

void GfxDevice::ImmediateAddVertex(float x, float y, float z)
{
    m_ImmediateMode->AddVertex(x, y, z);
}

void GfxDevice::ImmediateSetNormal(float x, float y, float z)
{
    m_ImmediateMode->SetNormal(x, y, z);
}

void GfxDevice::ImmediateSetColor(float r, float g, float b, float a)
{
    m_ImmediateMode->SetColor(r, g, b, a);
}

void GfxDevice::ImmediateSetTexCoordAllUnits(float x, float y, float z)
{
    m_ImmediateMode->SetTexCoordAllUnits(x, y, z);
}

void GfxDevice::ImmediateSetTexCoord(int unit, float x, float y, float z)
{
    m_ImmediateMode->SetTexCoord(unit, x, y, z);
}

void GfxDevice::ImmediateBeginPrimitive(GfxPrimitiveType primitive)
{
    m_ImmediateMode->BeginPrimitive(primitive);
}

void GfxDevice::ImmediateEndAndDraw()
{
    m_ImmediateMode->EndAndDraw();
}
