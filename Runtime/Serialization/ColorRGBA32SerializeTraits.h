#pragma once

#include "Runtime/Core/Math/Color/ColorRGBA32.h"
#include "Runtime/Serialization/ByteSwap.h"
#include "Runtime/Serialization/Json/JsonTransferKind.h"
#include "Runtime/Serialization/MathSerializeTraits.h"

#include <cstdint>
#include <cstring>

// The packed colour. In JSON it is four integers "r", "g", "b", "a" (0 to 255); everywhere else
// one "rgba" word whose four bytes keep the order r, g, b, a whatever the byte order of the data.
template <>
struct SerializeTraits<ColorRGBA32> : MathValueSerializeTraits
{
    static const char* TypeName() { return "ColorRGBA"; }
    template <class TransferFunction>
    static void Transfer(ColorRGBA32& data, TransferFunction& transfer)
    {
        if constexpr (kIsJsonTransfer<TransferFunction>)
        {
            transfer.Transfer(data.r, "r");
            transfer.Transfer(data.g, "g");
            transfer.Transfer(data.b, "b");
            transfer.Transfer(data.a, "a");
        }
        else
        {
            transfer.SetClassVersion(2);
            std::uint32_t packed;
            std::memcpy(&packed, &data, sizeof(packed));
            transfer.Transfer(packed, "rgba");
            if constexpr (TransferFunction::IsReading())
            {
                if (transfer.ConvertEndianess())
                    SwapEndianBytes(packed);
                std::memcpy(&data, &packed, sizeof(packed));
            }
        }
    }
};
