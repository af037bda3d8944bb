#include "tools/serialized-file-writer/GUIStyleSourceValue.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/IMGUI/GUIStyleSerializeTraits.h"
#include "Runtime/Serialization/Json/JsonReadTransfer.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <set>
#include <string_view>

namespace
{
const std::set<std::string_view>& StateNames()
{
    static const std::set<std::string_view> names = {"m_Normal",   "m_Hover",   "m_Active",   "m_Focused",
                                                     "m_OnNormal", "m_OnHover", "m_OnActive", "m_OnFocused"};
    return names;
}

const std::set<std::string_view>& PlainNames()
{
    static const std::set<std::string_view> names = {
        "m_Name",         "m_Border",       "m_Margin",        "m_Padding",       "m_Overflow",
        "m_FontSize",     "m_FontStyle",    "m_Alignment",     "m_WordWrap",      "m_RichText",
        "m_TextClipping", "m_ImagePosition", "m_ContentOffset", "m_FixedWidth",   "m_FixedHeight",
        "m_StretchWidth", "m_StretchHeight"};
    return names;
}

// The reference as the engine's JSON form of a style names it: {"instanceID": id}.
bool ReplaceReference(rapidjson::Value& reference, const char* className, const std::string& where,
                      const GUIStyleReferenceResolver& resolve, rapidjson::Document::AllocatorType& allocator,
                      std::string& error)
{
    std::string reason;
    const std::int32_t instanceId = resolve(className, reference, reason);
    if (!reason.empty())
    {
        error = where + ": " + reason;
        return false;
    }
    reference.SetObject();
    reference.AddMember("instanceID", instanceId, allocator);
    return true;
}

bool ReplaceStateReferences(rapidjson::Value& state, const std::string& where,
                            const GUIStyleReferenceResolver& resolve,
                            rapidjson::Document::AllocatorType& allocator, std::string& error)
{
    if (!state.IsObject())
    {
        error = where + ": expected an object of \"m_Background\" and \"m_TextColor\"";
        return false;
    }
    for (auto& member : state.GetObject())
    {
        const std::string_view name(member.name.GetString(), member.name.GetStringLength());
        if (name == "m_Background")
        {
            if (!ReplaceReference(member.value, "Texture2D", where + ".m_Background", resolve, allocator, error))
                return false;
        }
        else if (name != "m_TextColor")
        {
            error = where + "." + std::string(name) + ": unknown member of a style state";
            return false;
        }
    }
    return true;
}
} // namespace

bool FillGUIStyleFromSource(GUIStyle& record, const rapidjson::Value& value,
                            const GUIStyleReferenceResolver& resolve, std::string& error)
{
    if (!value.IsObject())
    {
        error = "expected an object of the style's members";
        return false;
    }
    rapidjson::Document document;
    document.SetObject();
    rapidjson::Value style;
    style.CopyFrom(value, document.GetAllocator());
    for (auto& member : style.GetObject())
    {
        const std::string name(member.name.GetString(), member.name.GetStringLength());
        if (StateNames().count(name) != 0)
        {
            if (!ReplaceStateReferences(member.value, name, resolve, document.GetAllocator(), error))
                return false;
        }
        else if (name == "m_Font")
        {
            if (!ReplaceReference(member.value, "Font", name, resolve, document.GetAllocator(), error))
                return false;
        }
        else if (PlainNames().count(name) == 0)
        {
            error = name + ": unknown member of a GUIStyle";
            return false;
        }
    }
    document.AddMember("style", style, document.GetAllocator());
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer> writer(text);
    document.Accept(writer);
    JsonReadTransfer transfer(text.GetString(), 0, kMemTempAlloc);
    transfer.Transfer(record, "style");
    return true;
}
