#pragma once

#include "Runtime/Core/Math/Color/Gradient.h"
#include "Runtime/Core/Math/Curves/AnimationCurve.h"
#include "Runtime/Core/Threads/ThreadSharedObject.h"

#include <cstdint>

// How a line looks: its width along the line, its colour along the line, the vertices of its
// corners and caps, which way it faces and how its texture runs. Shared by reference between
// the renderer and the render thread; a holder that wants to change a shared record changes
// its own copy (Unshare).
class LineParameters : public ThreadSharedObject
{
public:
    // A new record in memory of the label with one reference and the line defaults: width
    // multiplier 1, a width curve of 1 everywhere, a white gradient, no corner or cap
    // vertices, alignment and texture mode 0.
    static LineParameters* Create(MemLabelIdentifier label);

    // This record when the caller holds its only reference; otherwise the caller's reference
    // moves to a new copy with one reference.
    static LineParameters* Unshare(LineParameters* parameters);

    float widthMultiplier = 1.0f;
    AnimationCurve widthCurve;
    Gradient colorGradient;
    std::int32_t numCornerVertices = 0;
    std::int32_t numCapVertices = 0;
    std::int32_t alignment = 0;
    std::int32_t textureMode = 0;

protected:
    ~LineParameters() override = default;

private:
    explicit LineParameters(MemLabelIdentifier label);
    LineParameters(MemLabelIdentifier label, const LineParameters& source);
    void ApplyLineDefaults();
};
