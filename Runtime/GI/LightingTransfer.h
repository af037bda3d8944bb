#pragma once

// Records the lighting classes share in their stored forms.

#include "Runtime/Objects/PPtr.h"

#include <cmath>
#include <cstdint>

namespace LightingTransfer
{
// A reference stored as a PPtr of the kind's type name.
template <class Kind>
struct ObjectReferenceRecord
{
    std::int32_t id = 0;

    static const char* TypeName() { return Kind::Name(); }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        PPtr<Object> reference(id);
        reference.Transfer(transfer);
        id = reference.GetInstanceID();
    }
};

template <class Kind, class TransferFunction>
inline void TransferReference(TransferFunction& transfer, std::int32_t& id, const char* name)
{
    ObjectReferenceRecord<Kind> reference{id};
    transfer.Transfer(reference, name);
    if constexpr (TransferFunction::IsReferenceRemap())
    {
        if (transfer.IsWriteBack())
            id = reference.id;
    }
    else if constexpr (TransferFunction::IsReading())
    {
        id = reference.id;
    }
}

// Four floats stored as a ColorRGBA.
struct ColorRecord
{
    float* values;

    static const char* TypeName() { return "ColorRGBA"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(values[0], "r");
        transfer.Transfer(values[1], "g");
        transfer.Transfer(values[2], "b");
        transfer.Transfer(values[3], "a");
    }
};

// A one-byte flag stored as a bool, then aligned.
template <class TransferFunction>
inline void TransferBool(TransferFunction& transfer, std::uint8_t& value, const char* name)
{
    bool flag = value != 0;
    transfer.Transfer(flag, name);
    if constexpr (TransferFunction::IsReading())
        value = flag ? 1 : 0;
    transfer.Align();
}

// sRGB-style gamma of a linear value (the inverse of the linear conversion).
inline float LinearToGamma(float value)
{
    if (value <= 0.0f)
        return 0.0f;
    if (value <= 0.0031308f)
        return 12.92f * value;
    if (value < 1.0f)
        return 1.055f * std::pow(value, 0.4166667f) - 0.055f;
    if (value == 1.0f)
        return 1.0f;
    return std::pow(value, 0.45454545f);
}
} // namespace LightingTransfer
