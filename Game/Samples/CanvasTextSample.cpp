#include "Game/Samples/CanvasTextSample.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/Image.h"
#include "Platform/Quenix/List.h"
#include "Platform/Quenix/StringUtf8.h"
#include "ScriptApi/VeltaEngine/CanvasRenderer.h"
#include "ScriptApi/VeltaEngine/ComponentQueries.h"
#include "ScriptApi/VeltaEngine/Font.h"
#include "ScriptApi/VeltaEngine/Material.h"
#include "ScriptApi/VeltaEngine/Mesh.h"
#include "ScriptApi/VeltaEngine/QuenixBehaviour.h"
#include "ScriptApi/VeltaEngine/RectTransform.h"
#include "ScriptApi/VeltaEngine/Resources.h"
#include "ScriptApi/VeltaEngine/TextGenerator.h"

namespace Game
{
class CanvasTextSample : public VeltaEngine::QuenixBehaviour
{
    QUENIX_CLASS(CanvasTextSample, VeltaEngine::QuenixBehaviour);

public:
    void LateUpdate()
    {
        using namespace VeltaEngine;
        auto renderer = Quenix::Ref<CanvasRenderer>(
            static_cast<CanvasRenderer*>(GetComponent(TypeObjectOf<CanvasRenderer>()).Get()));
        auto area = Quenix::Ref<RectTransform>(static_cast<RectTransform*>(get_transform().Get()));
        if (font.Get() == nullptr)
            font = Quenix::Ref<Font>(static_cast<Font*>(
                Resources::GetBuiltinResource(TypeObjectOf<Font>(), Quenix::StringFromUtf8("Arial.ttf")).Get()));
        if (font.Get() == nullptr || renderer.Get() == nullptr || area.Get() == nullptr)
            return;
        if (m_Generator.Get() == nullptr)
        {
            m_Generator = Quenix::New<TextGenerator>();
            m_Mesh = Mesh::Create();
        }
        // Laid out afresh each frame: a glyph texture rebuilt by another text moves the glyphs.
        m_Generator->Invalidate();
        m_Generator->Generate(text, SettingsFor(area->get_rect(), area->get_pivot()));
        FillMesh(m_Generator->get_vertices());
        Quenix::Ref<Material> material = font->get_material();
        renderer->set_materialCount(1);
        renderer->SetMaterial(material.Get(), 0);
        renderer->SetTexture(material->GetTexture(Quenix::StringFromUtf8("_MainTex")).Get());
        renderer->SetMesh(m_Mesh.Get());
    }

    Quenix::Ref<VeltaEngine::Font> font;
    Quenix::String text;
    std::int32_t fontSize = 16;
    std::int32_t anchor = 0;
    bool richText = false;
    bool wrap = false;
    bool bestFit = false;
    VeltaEngine::Color color{1.0f, 1.0f, 1.0f, 1.0f};

private:
    VeltaEngine::TextGenerationSettings SettingsFor(const VeltaEngine::Rect& rect, const VeltaEngine::Vector2& pivot)
    {
        VeltaEngine::TextGenerationSettings settings;
        settings.font = font;
        settings.textColor = color;
        settings.pointSize = fontSize;
        settings.pixelScale = 1.0f;
        settings.spacingFactor = 1.0f;
        settings.layoutFlag1 = richText;
        settings.anchorCode = anchor;
        settings.widthOverflowMode = wrap ? 0 : 1;
        settings.heightOverflowMode = bestFit ? 0 : 1;
        settings.bestFit = bestFit;
        settings.minBestFitSize = 8;
        settings.maxBestFitSize = fontSize;
        settings.layoutExtents = VeltaEngine::Vector2(rect.get_width(), rect.get_height());
        settings.layoutPivot = pivot;
        return settings;
    }

    // Four vertices a glyph, two triangles each.
    void FillMesh(const Quenix::List<VeltaEngine::UIVertex>& vertices)
    {
        using namespace VeltaEngine;
        const std::int32_t count = vertices.get_Count() / 4 * 4;
        auto positions = Quenix::List<Vector3>::New(count);
        auto colours = Quenix::List<Color32>::New(count);
        auto uvs = Quenix::List<Vector2>::New(count);
        auto triangles = Quenix::List<std::int32_t>::New(count / 4 * 6);
        for (std::int32_t i = 0; i < count; ++i)
        {
            const UIVertex& vertex = vertices[i];
            positions.Add(vertex.vertexPosition);
            colours.Add(vertex.vertexColor);
            uvs.Add(vertex.texCoord0);
        }
        for (std::int32_t quad = 0; quad < count; quad += 4)
            for (std::int32_t corner : {0, 1, 2, 2, 3, 0})
                triangles.Add(quad + corner);
        m_Mesh->Clear();
        m_Mesh->SetVertexPositions(positions);
        m_Mesh->SetVertexColors32(colours);
        m_Mesh->SetTexCoords(0, uvs);
        m_Mesh->SetTriangles(triangles, 0);
    }

    Quenix::Ref<VeltaEngine::TextGenerator> m_Generator;
    Quenix::Ref<VeltaEngine::Mesh> m_Mesh;
};

const Quenix::ClassInfo& CanvasTextSample::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&CanvasTextSample::font, "font"),         DescribeField(&CanvasTextSample::text, "text"),
        DescribeField(&CanvasTextSample::fontSize, "fontSize"), DescribeField(&CanvasTextSample::anchor, "anchor"),
        DescribeField(&CanvasTextSample::richText, "richText"), DescribeField(&CanvasTextSample::wrap, "wrap"),
        DescribeField(&CanvasTextSample::bestFit, "bestFit"),   DescribeField(&CanvasTextSample::color, "color"),
    };
    static const MethodInfo methods[] = {DescribeMethod<&CanvasTextSample::LateUpdate>("LateUpdate")};
    static const ClassInfo info = DescribeClass<CanvasTextSample>("Game", "CanvasTextSample", fields, methods);
    return info;
}
} // namespace Game

void RegisterCanvasTextSample(Quenix::Image& image)
{
    image.AddClass(Game::CanvasTextSample::StaticClass());
}
