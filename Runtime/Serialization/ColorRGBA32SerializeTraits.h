#pragma once

#include "Runtime/Core/Math/Color/ColorRGBA32.h"
#include "Runtime/Serialization/ByteSwap.h"
#include "Runtime/Serialization/Json/JsonTransferKind.h"
#include "Runtime/Serialization/MathSerializeTraits.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

class StreamReadSwapTransfer;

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
            std::uint8_t bytes[4] = {data.r, data.g, data.b, data.a};
            std::uint32_t packed;
            std::memcpy(&packed, bytes, sizeof(packed));
            transfer.Transfer(packed, "rgba");
            if constexpr (TransferFunction::IsReading())
            {
                // The readers of opposite-order data reversed the word; its bytes are put back.
                if (std::is_same_v<TransferFunction, StreamReadSwapTransfer> ||
                    (TransferFunction::IsSafeRead() && transfer.ConvertEndianess()))
                    SwapEndianBytes(packed);
                std::memcpy(bytes, &packed, sizeof(packed));
                data = ColorRGBA32(bytes[0], bytes[1], bytes[2], bytes[3]);
            }
        }
    }
};
