#pragma once

#include "Runtime/Core/Math/Color/ColorRGBA32.h"
#include "Runtime/Core/Math/Color/Gradient.h"
#include "Runtime/Serialization/ColorRGBA32SerializeTraits.h"
#include "Runtime/Serialization/Json/JsonTransferKind.h"
#include "Runtime/Serialization/MathSerializeTraits.h"

#include <cstdint>

// With fewer than two colour keys: two keys, key 1 taking key 0's r, g, b, at the times 0 and
// 65535. The same for the alpha keys (key 0's a).
void ValidateGradientColorKeys(Gradient& gradient);
void ValidateGradientAlphaKeys(Gradient& gradient);

// The names of the gradient's members.
extern const char* const kGradientKeyNames[Gradient::kMaxKeys];
extern const char* const kGradientColorTimeNames[Gradient::kMaxKeys];
extern const char* const kGradientAlphaTimeNames[Gradient::kMaxKeys];

// A gradient: class version 2; "key0" to "key7" (float colours), "ctime0" to "ctime7",
// "atime0" to "atime7", "m_Mode", "m_NumColorKeys", "m_NumAlphaKeys", then alignment.
// JSON of version 1 holds the keys as 32-bit colours; a gradient read from JSON is repaired to
// at least two colour and two alpha keys.
template <>
struct SerializeTraits<Gradient> : MathValueSerializeTraits
{
    static const char* TypeName() { return "Gradient"; }
    template <class TransferFunction>
    static void Transfer(Gradient& data, TransferFunction& transfer)
    {
        transfer.SetClassVersion(2);
        TransferKeys(data, transfer);
        for (int i = 0; i < Gradient::kMaxKeys; ++i)
            transfer.Transfer(data.m_ColorTimes[i], kGradientColorTimeNames[i]);
        for (int i = 0; i < Gradient::kMaxKeys; ++i)
            transfer.Transfer(data.m_AlphaTimes[i], kGradientAlphaTimeNames[i]);
        transfer.Transfer(data.m_Mode, "m_Mode");
        transfer.Transfer(data.m_NumColorKeys, "m_NumColorKeys");
        transfer.Transfer(data.m_NumAlphaKeys, "m_NumAlphaKeys");
        transfer.Align();
        if constexpr (kIsJsonTransfer<TransferFunction> && TransferFunction::IsReading())
        {
            ValidateGradientColorKeys(data);
            ValidateGradientAlphaKeys(data);
        }
    }

private:
    template <class TransferFunction>
    static void TransferKeys(Gradient& data, TransferFunction& transfer)
    {
        if constexpr (kIsJsonTransfer<TransferFunction> && TransferFunction::IsReading())
        {
            if (transfer.GetVersion() < 2)
            {
                for (int i = 0; i < Gradient::kMaxKeys; ++i)
                    ReadByteColorKey(data.m_Keys[i], kGradientKeyNames[i], transfer);
                return;
            }
        }
        for (int i = 0; i < Gradient::kMaxKeys; ++i)
            transfer.Transfer(data.m_Keys[i], kGradientKeyNames[i]);
    }

    // A channel that a present key object lacks reads as 0.
    template <class TransferFunction>
    static void ReadByteColorKey(ColorRGBA& key, const char* name, TransferFunction& transfer)
    {
        ColorRGBA32 bytes;
        transfer.Transfer(bytes, name);
        if (!transfer.DidReadLastProperty())
            return;
        key = ColorRGBA(bytes.r / 255.0f, bytes.g / 255.0f, bytes.b / 255.0f, bytes.a / 255.0f);
    }
};
