#pragma once

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class GfxDevice;

// One immediate-mode vertex: position, normal, colour and four texture coordinates.
struct ImmediateVertex
{
    float position[3];
    float normal[3];
    float color[4];
    float texCoords[4][3];
};

// The device's recorder of immediate-mode primitives: the current vertex attributes and the
// vertices emitted since the primitive began.
class ImmediateModeRecorder
{
public:
    ImmediateModeRecorder(GfxDevice& device, MemLabelIdentifier label);

    // Position and normal 0, colour (1, 1, 1, 1), texture coordinates 0.
    void ResetCurrentVertex();
    void BeginPrimitive(GfxPrimitiveType primitive);
    void AddVertex(float x, float y, float z);
    void SetNormal(float x, float y, float z);
    void SetColor(float r, float g, float b, float a);
    void SetTexCoordAllUnits(float x, float y, float z);
    void SetTexCoord(int unit, float x, float y, float z);
    void EndAndDraw();

    const ImmediateVertex& GetCurrentVertex() const { return m_Current; }
    const dynamic_array<ImmediateVertex>& GetVertices() const { return m_Vertices; }
    GfxPrimitiveType GetPrimitive() const { return m_Primitive; }

private:
    GfxDevice& m_Device;
    ImmediateVertex m_Current;
    dynamic_array<ImmediateVertex> m_Vertices;
    GfxPrimitiveType m_Primitive = kPrimitiveTriangles;
};
