#include "Runtime/Text/TextRenderingModule.h"

#include "Runtime/Core/Utilities/GlobalCallbacks.h"
#include "Runtime/Core/Utilities/ModuleInterfaces.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/GUIStyleTextRendering.h"
#include "Runtime/Text/TextMeshGenerator.h"

namespace TextRendering
{
namespace
{
class TextRenderingModule final : public ITextRendering
{
public:
    TextMeshGenerator* GetGenerator(const std::uint16_t* text, std::int32_t length, Font* font,
                                    const TextMeshSettings& settings) override
    {
        return GetTextMeshGenerator(text, length, font, settings);
    }
    Vector2f GetCursorPosition(const TextMeshGenerator& generator, const Rectf& rect,
                               std::int32_t index) override
    {
        return generator.GetCursorPosition(rect, index);
    }
    std::int32_t GetCursorIndexAtPosition(const TextMeshGenerator& generator, const Rectf& rect,
                                          const Vector2f& point) override
    {
        return generator.GetCursorIndexAtPosition(rect, point);
    }
    void FlushGeneratedTexts() override { TextMeshGenerator::Flush(); }
    std::int32_t CharacterIndexAtPosition(Font& font, const std::uint16_t* text,
                                          std::int32_t length, std::int32_t size,
                                          std::int32_t style, float x) override
    {
        return TextRendering::CharacterIndexAtPosition(font, text, length, size, style, x);
    }
};

TextRenderingModule* s_Module = nullptr;

void FlushGeneratedTexts()
{
    TextMeshGenerator::Flush();
}
} // namespace

std::int32_t CharacterIndexAtPosition(Font& font, const std::uint16_t* text, std::int32_t length,
                                      std::int32_t size, std::int32_t style, float x)
{
    font.RequestCharacters(text, length, 0, 0, nullptr, 1.0f);
    FontCore& core = font.Core();
    float sum = 0.0f;
    for (std::int32_t i = 0; i < length; ++i)
    {
        const float advance = core.GetAdvance(core.MakeKey(text[i], size, style, nullptr, 1.0f));
        if (advance == 0.0f)
            return -1;
        sum += advance;
        if (sum > x)
            return i;
    }
    return length < 0 ? 0 : length;
}

void InitializeTextRenderingModule()
{
    if (s_Module == nullptr)
        s_Module = new TextRenderingModule();
    SetITextRenderingInterface(s_Module);
    InstallGUIStyleText();
    PlayerLoopSlotTable[kRenderHookFontCacheTrim] = &TextMeshGenerator::GarbageCollect;
    GetGlobalCallbacks().sceneLoadFinished.Register(&FlushGeneratedTexts, nullptr, nullptr);
}

void CleanupTextRenderingModule()
{
    GetGlobalCallbacks().sceneLoadFinished.Unregister(&FlushGeneratedTexts);
    PlayerLoopSlotTable[kRenderHookFontCacheTrim] = nullptr;
    delete s_Module;
    s_Module = nullptr;
    SetITextRenderingInterface(nullptr);
    RemoveGUIStyleText();
    TextMeshGenerator::Flush();
}
} // namespace TextRendering
