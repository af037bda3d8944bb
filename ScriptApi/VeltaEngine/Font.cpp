#include "ScriptApi/VeltaEngine/Font.h"

#include "Platform/Quenix/Describe.h"
#include "ScriptApi/VeltaEngine/CharacterInfo.h"
#include "ScriptApi/VeltaEngine/EventAccessors.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"
#include "ScriptApi/VeltaEngine/Material.h"

namespace VeltaEngine
{
using Quenix::Ref;

namespace
{
using Self = Quenix::Object*;
using ObjectResult = Ref<Quenix::Object>;
} // namespace

Ref<Material> Font::get_material()
{
    const ObjectResult material = InternalCall<"VeltaEngine.Font::get_material()", ObjectResult(Self)>::Invoke(this);
    return Ref<Material>(static_cast<Material*>(material.Get()));
}

bool Font::HasCharacter(char16_t character)
{
    return InternalCall<"VeltaEngine.Font::HasCharacter(System.Char)", bool(Self, char16_t)>::Invoke(this, character);
}

Quenix::Array<Quenix::String> Font::get_fontNames()
{
    const ObjectResult names = InternalCall<"VeltaEngine.Font::get_fontNames()", ObjectResult(Self)>::Invoke(this);
    return Quenix::Array<Quenix::String>(Ref<Quenix::ArrayObject>(static_cast<Quenix::ArrayObject*>(names.Get())));
}

void Font::RequestCharactersInTexture(const Quenix::String& characters, std::int32_t size, std::int32_t style)
{
    InternalCall<"VeltaEngine.Font::RequestCharactersInTexture(System.String,System.Int32,VeltaEngine.FontStyle)",
                 void(Self, Self, std::int32_t, std::int32_t)>::Invoke(this, characters.Get(), size, style);
}

bool Font::GetCharacterInfo(char16_t character, CharacterInfo& info, std::int32_t size, std::int32_t style)
{
    return InternalCall<"VeltaEngine.Font::GetCharacterInfo(System.Char,VeltaEngine.CharacterInfo&,System.Int32,"
                        "VeltaEngine.FontStyle)",
                        bool(Self, char16_t, CharacterInfo*, std::int32_t, std::int32_t)>::Invoke(this, character,
                                                                                                 &info, size, style);
}

bool Font::get_dynamic()
{
    return InternalCall<"VeltaEngine.Font::get_dynamic()", bool(Self)>::Invoke(this);
}

std::int32_t Font::get_fontSize()
{
    return InternalCall<"VeltaEngine.Font::get_fontSize()", std::int32_t(Self)>::Invoke(this);
}

void Font::add_AnyFontTextureRebuilt(const AnyFontTextureRebuiltHandler& handler)
{
    AddEventHandler(AnyFontTextureRebuilt, handler);
}

void Font::remove_AnyFontTextureRebuilt(const AnyFontTextureRebuiltHandler& handler)
{
    RemoveEventHandler(AnyFontTextureRebuilt, handler);
}

void Font::InvokeTextureRebuilt_Internal(const Ref<Font>& font)
{
    const AnyFontTextureRebuiltHandler handlers = AnyFontTextureRebuilt;
    if (handlers)
        handlers(font);
    const OwnTextureRebuiltHandler own = font->OwnTextureRebuilt;
    if (own)
        own();
}

const Quenix::ClassInfo& Font::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&Font::OwnTextureRebuilt, "OwnTextureRebuilt", kFieldPrivate),
        DescribeStaticField(&Font::AnyFontTextureRebuilt, "AnyFontTextureRebuilt", kFieldPrivate),
    };
    static const MethodInfo methods[] = {
        DescribeMethod<&Font::InvokeTextureRebuilt_Internal>("InvokeTextureRebuilt_Internal"),
    };
    static const ClassInfo info = DescribeClass<Font>("VeltaEngine", "Font", fields, methods);
    return info;
}
} // namespace VeltaEngine
