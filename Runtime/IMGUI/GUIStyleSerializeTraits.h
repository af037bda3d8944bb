#pragma once

#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Serialization/GeometrySerializeTraits.h"
#include "Runtime/Serialization/Json/JsonTransferKind.h"
#include "Runtime/Serialization/MathSerializeTraits.h"
#include "Runtime/Serialization/TransferMetaFlags.h"

#include <cstdint>

// A texture or font that a style names by instance id. Stored like a PPtr of that class
// ("m_FileID", "m_PathID"); in JSON it is {"instanceID": id} whatever the options, and a JSON
// object without "instanceID" reads as none.
template <const char* (*kTypeName)()>
struct GUIStyleReference
{
    std::int32_t& instanceId;
};

inline const char* GUIStyleTextureTypeName()
{
    return "PPtr<Texture2D>";
}
inline const char* GUIStyleFontTypeName()
{
    return "PPtr<Font>";
}
using GUIStyleTextureReference = GUIStyleReference<&GUIStyleTextureTypeName>;
using GUIStyleFontReference = GUIStyleReference<&GUIStyleFontTypeName>;

template <const char* (*kTypeName)()>
struct SerializeTraits<GUIStyleReference<kTypeName>>
{
    static constexpr bool kIsBasicData = false;
    static constexpr bool kMightContainReferences = true;
    static const char* TypeName() { return kTypeName(); }

    template <class TransferFunction>
    static void Transfer(GUIStyleReference<kTypeName>& data, TransferFunction& transfer)
    {
        if constexpr (TransferFunction::IsReferenceRemap())
            transfer.TransferInstanceId(data.instanceId);
        else if constexpr (kIsJsonTransfer<TransferFunction> && TransferFunction::IsReading())
        {
            std::int32_t read = 0;
            transfer.Transfer(read, "instanceID");
            data.instanceId = read;
        }
        else if constexpr (kIsJsonTransfer<TransferFunction>)
            transfer.Transfer(data.instanceId, "instanceID");
        else if constexpr (TransferFunction::IsReading())
        {
            PersistentReference stored;
            transfer.Transfer(stored.fileId, "m_FileID", 1);
            transfer.Transfer(stored.pathId, "m_PathID", 1);
            data.instanceId = ResolveReadReference(stored, transfer.GetFlags());
        }
        else
        {
            PersistentReference stored = ReferenceToWrite(data.instanceId, transfer.GetFlags());
            transfer.Transfer(stored.fileId, "m_FileID", 1);
            transfer.Transfer(stored.pathId, "m_PathID", 1);
        }
    }
};

// Vectors and colours of a style are stored with this node flag.
inline constexpr TransferMetaFlags kGUIStyleValueNodeFlag = 0x200000;

template <>
struct SerializeTraits<GUIStyleState>
{
    static constexpr bool kIsBasicData = false;
    static constexpr bool kMightContainReferences = true;
    static const char* TypeName() { return "GUIStyleState"; }

    template <class TransferFunction>
    static void Transfer(GUIStyleState& data, TransferFunction& transfer)
    {
        GUIStyleTextureReference background{data.m_Background};
        transfer.Transfer(background, "m_Background");
        transfer.Transfer(data.m_TextColor, "m_TextColor", kGUIStyleValueNodeFlag);
    }
};

// The members of a style in their stored order; the stored form and JSON share it. The flags
// are kept as bytes in the record and transferred as "bool".
template <>
struct SerializeTraits<GUIStyle>
{
    static constexpr bool kIsBasicData = false;
    static constexpr bool kMightContainReferences = true;
    static const char* TypeName() { return "GUIStyle"; }

    template <class TransferFunction>
    static void TransferFlag(std::uint8_t& flag, const char* name, TransferFunction& transfer)
    {
        bool value = flag != 0;
        transfer.Transfer(value, name);
        flag = value ? 1 : 0;
    }

    template <class TransferFunction>
    static void Transfer(GUIStyle& data, TransferFunction& transfer)
    {
        static const char* const kStateNames[8] = {"m_Normal",   "m_Hover",   "m_Active",   "m_Focused",
                                                   "m_OnNormal", "m_OnHover", "m_OnActive", "m_OnFocused"};
        transfer.Transfer(data.m_Name, "m_Name");
        transfer.Align();
        for (int i = 0; i < 8; ++i)
            transfer.Transfer(data.states[i], kStateNames[i]);
        transfer.Transfer(data.m_Border, "m_Border");
        transfer.Transfer(data.m_Margin, "m_Margin");
        transfer.Transfer(data.m_Padding, "m_Padding");
        transfer.Transfer(data.m_Overflow, "m_Overflow");
        GUIStyleFontReference font{data.m_Font};
        transfer.Transfer(font, "m_Font");
        transfer.Transfer(data.m_FontSize, "m_FontSize");
        transfer.Transfer(data.m_FontStyle, "m_FontStyle");
        transfer.Transfer(data.m_Alignment, "m_Alignment");
        TransferFlag(data.m_WordWrap, "m_WordWrap", transfer);
        TransferFlag(data.m_RichText, "m_RichText", transfer);
        transfer.Align();
        transfer.Transfer(data.m_TextClipping, "m_TextClipping");
        transfer.Transfer(data.m_ImagePosition, "m_ImagePosition");
        transfer.Transfer(data.m_ContentOffset, "m_ContentOffset", kGUIStyleValueNodeFlag);
        transfer.Transfer(data.m_FixedWidth, "m_FixedWidth");
        transfer.Transfer(data.m_FixedHeight, "m_FixedHeight");
        TransferFlag(data.m_StretchWidth, "m_StretchWidth", transfer);
        TransferFlag(data.m_StretchHeight, "m_StretchHeight", transfer);
        transfer.Align();
    }
};
