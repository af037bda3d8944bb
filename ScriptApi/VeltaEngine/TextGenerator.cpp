#include "ScriptApi/VeltaEngine/TextGenerator.h"

#include "Platform/Quenix/Describe.h"
#include "ScriptApi/VeltaEngine/Debug.h"
#include "ScriptApi/VeltaEngine/Font.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"

namespace VeltaEngine
{
using Quenix::Ref;
using Quenix::String;

namespace
{
using Self = Quenix::Object*;
using ObjectArgs = Quenix::Array<Ref<Quenix::Object>>;

void LogFormatted(bool error, Quenix::Object* context, const char* format, Quenix::Object* argument)
{
    const ObjectArgs args = ObjectArgs::Of({Ref<Quenix::Object>(argument)});
    if (error)
        Debug::LogErrorFormat(context, String::FromUtf8(format), args);
    else
        Debug::LogWarningFormat(context, String::FromUtf8(format), args);
}

// Fills the list through the engine once per layout.
template <class Entry>
const Quenix::List<Entry>& FilledList(TextGenerator* self, const Quenix::List<Entry>& list, bool& cached,
                                      void (*fill)(Self, Self))
{
    if (!cached)
    {
        fill(self, list.Get());
        cached = true;
    }
    return list;
}
} // namespace

TextGenerator::TextGenerator(std::int32_t initialCapacity)
    : m_Verts(Quenix::List<UIVertex>::New((initialCapacity + 1) * 4)),
      m_Characters(Quenix::List<UICharInfo>::New(initialCapacity + 1)),
      m_Lines(Quenix::List<UILineInfo>::New(20))
{
    Init();
}

TextGenerator::~TextGenerator()
{
    try
    {
        Dispose();
    }
    catch (...)
    {
    }
}

void TextGenerator::Init()
{
    InternalCall<"VeltaEngine.TextGenerator::Init()", void(Self)>::Invoke(this);
}

void TextGenerator::Dispose()
{
    InternalCall<"VeltaEngine.TextGenerator::Dispose_cpp()", void(Self)>::Invoke(this);
}

bool TextGenerator::Generate(const String& text, const TextGenerationSettings& settings)
{
    return GenerateIfChanged(text, settings) == 0;
}

bool TextGenerator::GenerateReportingErrors(const String& text, const TextGenerationSettings& settings,
                                            Quenix::Object* context)
{
    const std::uint32_t error = GenerateIfChanged(text, settings);
    if (error == 0)
        return true;
    if ((error & 1) != 0)
        LogFormatted(true, context, "Font '{0}' has no glyphs of the requested size; the text is laid out at the "
                                    "font's own size.",
                     settings.font.Get());
    if ((error & 2) != 0)
        LogFormatted(true, context, "Font '{0}' has no glyphs of the requested style; the text is laid out in the "
                                    "regular style.",
                     settings.font.Get());
    return false;
}

float TextGenerator::MeasureWidth(const String& text, const TextGenerationSettings& settings)
{
    TextGenerationSettings copy = settings;
    copy.widthOverflowMode = 1;
    copy.heightOverflowMode = 1;
    copy.computeBounds = true;
    GenerateIfChanged(text, copy);
    return get_rectExtents().get_width();
}

float TextGenerator::MeasureHeight(const String& text, const TextGenerationSettings& settings)
{
    TextGenerationSettings copy = settings;
    copy.heightOverflowMode = 1;
    copy.computeBounds = true;
    GenerateIfChanged(text, copy);
    return get_rectExtents().get_height();
}

std::uint32_t TextGenerator::GenerateIfChanged(const String& text, const TextGenerationSettings& settings)
{
    if (m_HasGenerated && text == m_LastString && settings.SameAs(m_LastSettings))
        return m_LastValid;
    m_LastValid = GenerateAlways(text, settings);
    return m_LastValid;
}

std::uint32_t TextGenerator::GenerateAlways(const String& text, const TextGenerationSettings& settings)
{
    m_LastString = text;
    m_HasGenerated = true;
    m_CachedVerts = m_CachedCharacters = m_CachedLines = false;
    m_LastSettings = settings;
    const TextGenerationSettings sanitized = SanitizeSettings(settings);
    std::uint32_t error = 0;
    CallLayout(text, sanitized, error);
    m_LastValid = error;
    return error;
}

TextGenerationSettings TextGenerator::SanitizeSettings(const TextGenerationSettings& settings)
{
    if (settings.font && settings.font->get_dynamic())
        return settings;
    TextGenerationSettings sanitized = settings;
    if (sanitized.pointSize != 0 || sanitized.styleCode != 0)
    {
        if (sanitized.font)
            LogFormatted(false, sanitized.font.Get(),
                         "Font size and style overrides are only supported for dynamic fonts. Font '{0}' is not "
                         "dynamic.",
                         sanitized.font->get_name().Get());
        sanitized.pointSize = 0;
        sanitized.styleCode = 0;
    }
    if (sanitized.bestFit)
    {
        if (sanitized.font)
            LogFormatted(false, sanitized.font.Get(),
                         "Best fit is only supported for dynamic fonts. Font '{0}' is not dynamic.",
                         sanitized.font->get_name().Get());
        sanitized.bestFit = false;
    }
    return sanitized;
}

bool TextGenerator::CallLayout(const String& text, const TextGenerationSettings& s, std::uint32_t& error)
{
    if (!s.font)
    {
        error = 4;
        return false;
    }
    Color color = s.textColor;
    return InternalCall<"VeltaEngine.TextGenerator::INTERNAL_CALL_Populate_Internal_cpp(VeltaEngine.TextGenerator,"
                        "System.String,VeltaEngine.Font,VeltaEngine.Color&,System.Int32,System.Single,System.Single,"
                        "VeltaEngine.FontStyle,System.Boolean,System.Boolean,System.Int32,System.Int32,System.Int32,"
                        "System.Int32,System.Boolean,VeltaEngine.TextAnchor,System.Single,System.Single,"
                        "System.Single,System.Single,System.Boolean,System.Boolean,System.UInt32&)",
                        bool(Self, Self, Self, Color*, std::int32_t, float, float, std::int32_t, bool, bool,
                             std::int32_t, std::int32_t, std::int32_t, std::int32_t, bool, std::int32_t, float, float,
                             float, float, bool, bool, std::uint32_t*)>::
        Invoke(this, text.Get(), s.font.Get(), &color, s.pointSize, s.pixelScale, s.spacingFactor, s.styleCode,
               s.layoutFlag1, s.bestFit, s.minBestFitSize, s.maxBestFitSize, s.heightOverflowMode,
               s.widthOverflowMode, s.computeBounds, s.anchorCode, s.layoutExtents.x, s.layoutExtents.y,
               s.layoutPivot.x, s.layoutPivot.y, s.layoutFlag4, s.layoutFlag5, &error);
}

Rect TextGenerator::get_rectExtents()
{
    return InternalCall<"VeltaEngine.TextGenerator::INTERNAL_get_rectExtents(VeltaEngine.Rect&)",
                        void(Self, Rect*)>::Get(this);
}

const Quenix::List<UIVertex>& TextGenerator::get_vertices()
{
    return FilledList(this, m_Verts, m_CachedVerts,
                      &InternalCall<"VeltaEngine.TextGenerator::GetVerticesInternal(System.Object)",
                                    void(Self, Self)>::Invoke);
}

const Quenix::List<UICharInfo>& TextGenerator::get_characters()
{
    return FilledList(this, m_Characters, m_CachedCharacters,
                      &InternalCall<"VeltaEngine.TextGenerator::GetCharactersInternal(System.Object)",
                                    void(Self, Self)>::Invoke);
}

const Quenix::List<UILineInfo>& TextGenerator::get_lines()
{
    return FilledList(this, m_Lines, m_CachedLines,
                      &InternalCall<"VeltaEngine.TextGenerator::GetLinesInternal(System.Object)",
                                    void(Self, Self)>::Invoke);
}

std::int32_t TextGenerator::get_characterCount()
{
    return InternalCall<"VeltaEngine.TextGenerator::get_characterCount()", std::int32_t(Self)>::Invoke(this);
}

std::int32_t TextGenerator::get_lineCount()
{
    return InternalCall<"VeltaEngine.TextGenerator::get_lineCount()", std::int32_t(Self)>::Invoke(this);
}

const Quenix::ClassInfo& TextGenerator::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&TextGenerator::m_Ptr, "m_Ptr", kFieldPrivate),
        DescribeField(&TextGenerator::m_LastString, "m_LastString", kFieldPrivate),
        DescribeField(&TextGenerator::m_LastSettings, "m_LastSettings", kFieldPrivate),
        DescribeField(&TextGenerator::m_Verts, "m_Verts", kFieldPrivate),
        DescribeField(&TextGenerator::m_Characters, "m_Characters", kFieldPrivate),
        DescribeField(&TextGenerator::m_Lines, "m_Lines", kFieldPrivate),
    };
    static const ClassInfo info = DescribeClass<TextGenerator>("VeltaEngine", "TextGenerator", fields);
    return info;
}
} // namespace VeltaEngine
