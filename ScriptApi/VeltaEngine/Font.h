#pragma once

#include "Platform/Quenix/Array.h"
#include "Platform/Quenix/Delegate.h"
#include "Platform/Quenix/String.h"
#include "ScriptApi/VeltaEngine/Object.h"

#include <cstdint>

namespace VeltaEngine
{
class Material;
struct CharacterInfo;

// The script-side handle of an engine font: glyph requests and metrics, names, size and
// material, and the notifications that a dynamic font's texture was rebuilt, so that every text
// using the font lays itself out again.
class Font : public Object
{
    QUENIX_CLASS(Font, Object);

public:
    using OwnTextureRebuiltHandler = Quenix::Delegate<void()>;
    using AnyFontTextureRebuiltHandler = Quenix::Delegate<void(Quenix::Ref<Font>)>;

    Font() = default;

    Quenix::Ref<Material> get_material();
    bool HasCharacter(char16_t character);
    Quenix::Array<Quenix::String> get_fontNames();
    void RequestCharactersInTexture(const Quenix::String& characters, std::int32_t size = 0, std::int32_t style = 0);
    bool GetCharacterInfo(char16_t character, CharacterInfo& info, std::int32_t size = 0, std::int32_t style = 0);
    bool get_dynamic();
    std::int32_t get_fontSize();

    static void add_AnyFontTextureRebuilt(const AnyFontTextureRebuiltHandler& handler);
    static void remove_AnyFontTextureRebuilt(const AnyFontTextureRebuiltHandler& handler);
    // Called by the engine after the font's texture was rebuilt: the static handlers first, in
    // the order they were added, then the font's own handler. A null font raises
    // NullReferenceException after the static handlers ran.
    static void InvokeTextureRebuilt_Internal(const Quenix::Ref<Font>& font);

    OwnTextureRebuiltHandler OwnTextureRebuilt;
    static inline AnyFontTextureRebuiltHandler AnyFontTextureRebuilt;
};
} // namespace VeltaEngine
