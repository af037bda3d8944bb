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

    // Back to the line defaults above.
    void Reset() { ApplyLineDefaults(); }
    // A width multiplier not above 0 becomes 0; corner and cap vertices are kept within 0..90.
    void Validate();

    static const char* TypeName() { return "LineParameters"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    float widthMultiplier = 1.0f;
    AnimationCurve widthCurve;
    Gradient colorGradient;
    std::int32_t numCornerVertices = 0;
    std::int32_t numCapVertices = 0;
    std::int32_t alignment = 0;
    std::int32_t textureMode = 0;

protected:
    ~LineParameters() override = default;

public:
    static constexpr std::int32_t kMaxCornerOrCapVertices = 90;

private:
    explicit LineParameters(MemLabelIdentifier label);
    LineParameters(MemLabelIdentifier label, const LineParameters& source);
    void ApplyLineDefaults();
};

template <class TransferFunction>
void LineParameters::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(widthMultiplier, "widthMultiplier");
    transfer.Transfer(widthCurve, "widthCurve");
    transfer.Transfer(colorGradient, "colorGradient");
    transfer.Transfer(numCornerVertices, "numCornerVertices");
    transfer.Transfer(numCapVertices, "numCapVertices");
    transfer.Transfer(alignment, "alignment");
    transfer.Transfer(textureMode, "textureMode");
    if constexpr (TransferFunction::IsReading())
        Validate();
}
