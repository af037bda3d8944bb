#pragma once

#include "Runtime/Core/Utilities/BitField.h"
#include "Runtime/Serialization/Json/JsonTransferKind.h"
#include "Runtime/Serialization/MathSerializeTraits.h"

// A mask: class version 2, one "m_Bits" word. Version 1 masks in JSON had bit 5 standing for
// all of bits 16 to 31; reading one with that bit set sets them. A mask that was not read keeps
// its value as it was.
template <>
struct SerializeTraits<BitField> : MathValueSerializeTraits
{
    static const char* TypeName() { return "BitField"; }
    template <class TransferFunction>
    static void Transfer(BitField& data, TransferFunction& transfer)
    {
        transfer.SetClassVersion(2);
        transfer.Transfer(data.m_Bits, "m_Bits");
        if constexpr (kIsJsonTransfer<TransferFunction> && TransferFunction::IsReading())
        {
            if (transfer.DidReadLastProperty() && transfer.GetVersion() == 1 &&
                (data.m_Bits & kVersion1UpperBitsFlag) != 0)
                data.m_Bits |= kUpperBits;
        }
    }

    static constexpr std::uint32_t kVersion1UpperBitsFlag = 0x20;
    static constexpr std::uint32_t kUpperBits = 0xFFFF0000;
};
