#pragma once

#include "Platform/Quenix/List.h"
#include "Platform/Quenix/Object.h"
#include "Platform/Quenix/String.h"
#include "ScriptApi/VeltaEngine/Rect.h"
#include "ScriptApi/VeltaEngine/TextGenerationSettings.h"
#include "ScriptApi/VeltaEngine/UIVertex.h"

#include <cstdint>

namespace VeltaEngine
{
// Lays a text out with a font through the engine's generator and keeps the result: the same text
// with the same settings reuses the last layout, and the vertex, character and line lists are
// copied out of the engine once per layout, on first request. The native generator lives from
// construction to Dispose; the finalizer disposes one left alive.
class TextGenerator : public Quenix::Object
{
    QUENIX_CLASS(TextGenerator, Quenix::Object);

public:
    TextGenerator() : TextGenerator(50) {}
    explicit TextGenerator(std::int32_t initialCapacity);
    ~TextGenerator() override;

    void Dispose();
    void Invalidate() { m_HasGenerated = false; }
    bool Generate(const Quenix::String& text, const TextGenerationSettings& settings);
    bool GenerateReportingErrors(const Quenix::String& text, const TextGenerationSettings& settings,
                                 Quenix::Object* context);
    float MeasureWidth(const Quenix::String& text, const TextGenerationSettings& settings);
    float MeasureHeight(const Quenix::String& text, const TextGenerationSettings& settings);

    Rect get_rectExtents();
    const Quenix::List<UIVertex>& get_vertices();
    const Quenix::List<UICharInfo>& get_characters();
    const Quenix::List<UILineInfo>& get_lines();
    std::int32_t get_characterCount();
    std::int32_t get_lineCount();
    std::int32_t GetVisibleCharacterCount() { return get_characterCount() - 1; }

    // The error bits of the last layout (0: none, 4: no font).
    std::uint32_t GenerateIfChanged(const Quenix::String& text, const TextGenerationSettings& settings);

    void* m_Ptr = nullptr;

private:
    void Init();
    std::uint32_t GenerateAlways(const Quenix::String& text, const TextGenerationSettings& settings);
    static TextGenerationSettings SanitizeSettings(const TextGenerationSettings& settings);
    bool CallLayout(const Quenix::String& text, const TextGenerationSettings& settings, std::uint32_t& error);

    Quenix::String m_LastString;
    TextGenerationSettings m_LastSettings;
    bool m_HasGenerated = false;
    std::uint32_t m_LastValid = 0;
    Quenix::List<UIVertex> m_Verts;
    Quenix::List<UICharInfo> m_Characters;
    Quenix::List<UILineInfo> m_Lines;
    bool m_CachedVerts = false;
    bool m_CachedCharacters = false;
    bool m_CachedLines = false;
};
} // namespace VeltaEngine
