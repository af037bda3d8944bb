#include "Runtime/Meshes/LineParameters.h"

#include "Runtime/Core/Memory/LabelAllocation.h"

#include <algorithm>
#include <new>


LineParameters::LineParameters(MemLabelIdentifier label) : ThreadSharedObject(label)
{
    ApplyLineDefaults();
}

LineParameters::LineParameters(MemLabelIdentifier label, const LineParameters& source)
    : ThreadSharedObject(label), widthMultiplier(source.widthMultiplier),
      widthCurve(source.widthCurve), colorGradient(source.colorGradient),
      numCornerVertices(source.numCornerVertices), numCapVertices(source.numCapVertices),
      alignment(source.alignment), textureMode(source.textureMode)
{
}

void LineParameters::ApplyLineDefaults()
{
    widthMultiplier = 1.0f;
    numCornerVertices = 0;
    numCapVertices = 0;
    alignment = 0;
    textureMode = 0;
    const Keyframe key = MakeKeyframe(0.0f, 1.0f);
    widthCurve.AssignKeys(&key, &key + 1);
    colorGradient = Gradient();
}

void LineParameters::Validate()
{
    if (!(widthMultiplier > 0.0f))
        widthMultiplier = 0.0f;
    numCornerVertices = std::clamp(numCornerVertices, 0, kMaxCornerOrCapVertices);
    numCapVertices = std::clamp(numCapVertices, 0, kMaxCornerOrCapVertices);
}

LineParameters* LineParameters::Create(MemLabelIdentifier label)
{
    void* memory = VELTA_MALLOC_ALIGNED(label, sizeof(LineParameters), alignof(LineParameters));
    return new (memory) LineParameters(label);
}

LineParameters* LineParameters::Unshare(LineParameters* parameters)
{
    if (parameters->RefCount() == 1)
        return parameters;
    const MemLabelIdentifier label = parameters->GetMemoryLabel();
    void* memory = VELTA_MALLOC_ALIGNED(label, sizeof(LineParameters), alignof(LineParameters));
    LineParameters* copy = new (memory) LineParameters(label, *parameters);
    parameters->Release();
    return copy;
}
