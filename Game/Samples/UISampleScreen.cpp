#include "Game/Samples/UISampleScreen.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/Image.h"
#include "Platform/Quenix/List.h"
#include "Platform/Quenix/StringUtf8.h"
#include "ScriptApi/VeltaEngine/Camera.h"
#include "ScriptApi/VeltaEngine/Canvas.h"
#include "ScriptApi/VeltaEngine/CanvasRenderer.h"
#include "ScriptApi/VeltaEngine/ComponentQueries.h"
#include "ScriptApi/VeltaEngine/Debug.h"
#include "ScriptApi/VeltaEngine/Font.h"
#include "ScriptApi/VeltaEngine/GameObject.h"
#include "ScriptApi/VeltaEngine/Input.h"
#include "ScriptApi/VeltaEngine/Material.h"
#include "ScriptApi/VeltaEngine/Mesh.h"
#include "ScriptApi/VeltaEngine/QuenixBehaviour.h"
#include "ScriptApi/VeltaEngine/RectTransform.h"
#include "ScriptApi/VeltaEngine/RectTransformUtility.h"
#include "ScriptApi/VeltaEngine/Resources.h"
#include "ScriptApi/VeltaEngine/Screen.h"
#include "ScriptApi/VeltaEngine/TextGenerationSettings.h"
#include "ScriptApi/VeltaEngine/TextGenerator.h"
#include "ScriptApi/VeltaEngine/Texture2D.h"
#include "ScriptApi/VeltaEngine/Touch.h"
#include "ScriptApi/VeltaEngine/Transform.h"

#include <string>

namespace Game
{
namespace
{
using namespace VeltaEngine;
using Quenix::Ref;

UISampleScreenLayout s_Layout;

// The layer the screen's objects are on and its camera alone draws.
constexpr std::int32_t kUILayer = 5;
constexpr std::int32_t kTitleSize = 64;
constexpr std::int32_t kLabelSize = 40;
// Canvas units (screen pixels) from the screen's centre.
constexpr Rect kTitleRect(-300, 340, 600, 120);
constexpr Rect kImageRect(-100, 0, 200, 200);
constexpr Rect kButtonRect(-150, -300, 300, 100);

Color ColourOf(const UISampleScreenColour& colour)
{
    return Color(colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f, 1.0f);
}

Quenix::String Text(const std::string& text)
{
    return Quenix::StringFromUtf8(text);
}

void LogError(const std::string& text)
{
    Debug::LogError(Text(text).Get());
}

Ref<GameObject> MakeObject(const char* name, Quenix::Object* component)
{
    Ref<GameObject> gameObject = Quenix::New<GameObject>(
        Text(name), Quenix::Array<Ref<Quenix::Object>>::Of(
                        {Ref<Quenix::Object>(TypeObjectOf<RectTransform>()), Ref<Quenix::Object>(component)}));
    gameObject->set_layer(kUILayer);
    return gameObject;
}

Ref<RectTransform> RectOf(const Ref<GameObject>& gameObject)
{
    return CastComponent<RectTransform>(gameObject->get_transform());
}

// A child of `parent` whose rect is `rect` (canvas units from the parent's centre).
Ref<GameObject> MakeElement(const char* name, const Ref<GameObject>& parent, const Rect& rect)
{
    Ref<GameObject> element = MakeObject(name, TypeObjectOf<CanvasRenderer>());
    Ref<RectTransform> placed = RectOf(element);
    placed->SetParent(parent->get_transform(), false);
    placed->set_anchorMin(Vector2(0.5f, 0.5f));
    placed->set_anchorMax(Vector2(0.5f, 0.5f));
    placed->set_pivot(Vector2(0.5f, 0.5f));
    placed->set_sizeDelta(Vector2(rect.get_width(), rect.get_height()));
    placed->set_anchoredPosition(Vector2(rect.get_x() + rect.get_width() / 2, rect.get_y() + rect.get_height() / 2));
    return element;
}

// The UI vertex quads (four corners each, clockwise from the top left) as one triangle stream.
Quenix::List<UIVertex> TriangleStream(const Quenix::List<UIVertex>& quads)
{
    Quenix::List<UIVertex> stream = Quenix::List<UIVertex>::New(quads.Count() / 4 * 6);
    for (std::int32_t quad = 0; quad + 3 < quads.Count(); quad += 4)
        for (std::int32_t corner : {0, 1, 2, 2, 3, 0})
            stream.Add(quads[quad + corner]);
    return stream;
}

// Hands the quads to the renderer as its mesh, drawn with the default UI material and `texture`.
void Fill(const Ref<CanvasRenderer>& renderer, const Quenix::List<UIVertex>& quads, const Ref<Texture>& texture)
{
    const Quenix::List<UIVertex> stream = TriangleStream(quads);
    const auto positions = Quenix::List<Vector3>::New();
    const auto colours = Quenix::List<Color32>::New();
    const auto uv0 = Quenix::List<Vector2>::New();
    const auto uv1 = Quenix::List<Vector2>::New();
    const auto normals = Quenix::List<Vector3>::New();
    const auto tangents = Quenix::List<Vector4>::New();
    const auto indices = Quenix::List<std::int32_t>::New();
    CanvasRenderer::SplitIntoChannelLists(stream, positions, colours, uv0, uv1, normals, tangents, indices);
    Ref<Mesh> mesh = Mesh::Create();
    mesh->SetVertexPositions(positions);
    mesh->SetVertexColors32(colours);
    mesh->SetTexCoords(0, uv0);
    mesh->SetTriangles(indices, 0);
    renderer->SetMesh(mesh.Get());
    renderer->SetMaterialAndTexture(Canvas::GetDefaultCanvasMaterial().Get(), texture.Get());
}

// One white quad over the whole rect, its texture mapped once.
Quenix::List<UIVertex> RectQuad(const Rect& rect)
{
    const float halfWidth = rect.get_width() / 2, halfHeight = rect.get_height() / 2;
    const struct
    {
        float x, y, u, v;
    } corners[] = {{-halfWidth, halfHeight, 0, 1}, {halfWidth, halfHeight, 1, 1}, {halfWidth, -halfHeight, 1, 0},
                   {-halfWidth, -halfHeight, 0, 0}};
    Quenix::List<UIVertex> quad = Quenix::List<UIVertex>::New(4);
    for (const auto& corner : corners)
    {
        UIVertex vertex;
        vertex.vertexPosition = Vector3(corner.x, corner.y, 0);
        vertex.vertexColor = Color32(255, 255, 255, 255);
        vertex.texCoord0 = Vector2(corner.u, corner.v);
        quad.Add(vertex);
    }
    return quad;
}

UISampleScreenBox ScreenBox(const Rect& rect)
{
    const float centreX = Screen::get_width() / 2.0f, centreY = Screen::get_height() / 2.0f;
    return {centreX + rect.get_x(), centreY + rect.get_y(), centreX + rect.GetMaxX(), centreY + rect.GetMaxY()};
}
} // namespace

class UISampleScreen : public QuenixBehaviour
{
    QUENIX_CLASS(UISampleScreen, QuenixBehaviour);

public:
    void Start()
    {
        MakeCamera();
        Ref<GameObject> canvas = MakeCanvas();
        m_Font = CastComponent<Font>(Resources::GetBuiltinResource(TypeObjectOf<Font>(), Text("Arial.ttf")));
        if (m_Font.Get() == nullptr)
            return LogError("UISampleScreen: no built-in font");
        Ref<TextGenerator> title = ShowText(MakeElement("Title", canvas, kTitleRect), kUISampleTitle, kTitleSize,
                                            kTitleRect, Color(1, 1, 1, 1));
        RecordTitleCells(*title);
        MakeImage(canvas);
        MakeButton(canvas);
        s_Layout.title = ScreenBox(kTitleRect);
        s_Layout.image = ScreenBox(kImageRect);
        s_Layout.button = ScreenBox(kButtonRect);
        s_Layout.titleFontSize = kTitleSize;
        s_Layout.built = true;
    }

    void Update()
    {
        for (std::int32_t index = 0; index < Input::get_touchCount(); ++index)
        {
            const Touch touch = Input::GetTouch(index);
            if (touch.get_phase() == TouchPhase::Ended && m_ButtonRect.Get() != nullptr &&
                RectTransformUtility::RectangleContainsScreenPoint(m_ButtonRect.Get(), touch.get_position(),
                                                                   m_Camera.Get()))
                Tap();
        }
    }

private:
    void MakeCamera()
    {
        Ref<GameObject> holder = Quenix::New<GameObject>(
            Text("UI Camera"), Quenix::Array<Ref<Quenix::Object>>::Of({Ref<Quenix::Object>(TypeObjectOf<Camera>())}));
        m_Camera = holder->GetComponent<Camera>();
        m_Camera->set_orthographic(true);
        m_Camera->set_orthographicSize(Screen::get_height() / 2.0f);
        m_Camera->set_clearFlags(CameraClearFlags::SolidColor);
        m_Camera->set_backgroundColor(ColourOf(kUISampleBackground));
        m_Camera->set_cullingMask(1 << kUILayer);
        holder->get_transform()->set_position(Vector3(0, 0, -10));
    }

    // A world canvas at the origin as large as the screen in pixels: the camera shows it whole.
    Ref<GameObject> MakeCanvas()
    {
        Ref<GameObject> canvas = MakeObject("Sample Canvas", TypeObjectOf<Canvas>());
        Ref<RectTransform> rect = RectOf(canvas);
        rect->set_sizeDelta(Vector2(float(Screen::get_width()), float(Screen::get_height())));
        rect->set_position(Vector3(0, 0, 0));
        return canvas;
    }

    Ref<TextGenerator> ShowText(const Ref<GameObject>& element, const char* text, std::int32_t size, const Rect& rect,
                                const Color& colour)
    {
        TextGenerationSettings settings;
        settings.font = m_Font;
        settings.textColor = colour;
        settings.pointSize = size;
        settings.pixelScale = 1.0f;
        settings.spacingFactor = 1.0f;
        settings.anchorCode = 4;
        settings.layoutExtents = Vector2(rect.get_width(), rect.get_height());
        settings.layoutPivot = Vector2(0.5f, 0.5f);
        Ref<TextGenerator> generator = Quenix::New<TextGenerator>(16);
        if (!generator->Generate(Text(text), settings))
            LogError(std::string("UISampleScreen: the text '") + text + "' was not laid out");
        Texture* fontTexture = m_Font->get_material()->GetTexture(Text("_MainTex")).Get();
        Fill(element->GetComponent<CanvasRenderer>(), generator->get_vertices(), Ref<Texture>(fontTexture));
        return generator;
    }

    static void RecordTitleCells(TextGenerator& title)
    {
        const float centreX = Screen::get_width() / 2.0f + kTitleRect.get_center().x;
        const Quenix::List<UICharInfo>& characters = title.get_characters();
        s_Layout.titleCellX.clear();
        s_Layout.titleCellWidth.clear();
        for (std::int32_t index = 0; index < characters.Count(); ++index)
        {
            s_Layout.titleCellX.push_back(centreX + characters[index].cursorPos.x);
            s_Layout.titleCellWidth.push_back(characters[index].charWidth);
        }
    }

    void MakeImage(const Ref<GameObject>& canvas)
    {
        Ref<Texture2D> texture = Texture2D::Create(2, 2);
        for (std::int32_t y = 0; y < 2; ++y)
            for (std::int32_t x = 0; x < 2; ++x)
                texture->SetPixel(x, y, ColourOf(kUISampleImage));
        texture->Apply();
        Fill(MakeElement("Image", canvas, kImageRect)->GetComponent<CanvasRenderer>(), RectQuad(kImageRect),
             texture);
    }

    void MakeButton(const Ref<GameObject>& canvas)
    {
        Ref<GameObject> button = MakeElement("Button", canvas, kButtonRect);
        m_ButtonRect = RectOf(button);
        m_ButtonRenderer = button->GetComponent<CanvasRenderer>();
        Fill(m_ButtonRenderer, RectQuad(kButtonRect), Texture2D::get_whiteTexture());
        m_ButtonRenderer->SetColor(ColourOf(kUISampleButton));
        const Rect labelRect(0, 0, kButtonRect.get_width(), kButtonRect.get_height());
        ShowText(MakeElement("Label", button, Rect(-labelRect.get_width() / 2, -labelRect.get_height() / 2,
                                                   labelRect.get_width(), labelRect.get_height())),
                 "Tap", kLabelSize, labelRect, Color(0, 0, 0, 1));
    }

    void Tap()
    {
        ++s_Layout.taps;
        m_ButtonRenderer->SetColor(ColourOf(kUISampleButtonTapped));
        Debug::Log(Text("UISampleScreen: button tapped " + std::to_string(s_Layout.taps)));
    }

    Ref<Camera> m_Camera;
    Ref<Font> m_Font;
    Ref<RectTransform> m_ButtonRect;
    Ref<CanvasRenderer> m_ButtonRenderer;
};

const Quenix::ClassInfo& UISampleScreen::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {DescribeMethod<&UISampleScreen::Start>("Start"),
                                         DescribeMethod<&UISampleScreen::Update>("Update")};
    static const ClassInfo info = DescribeClass<UISampleScreen>("Game", "UISampleScreen", methods);
    return info;
}
} // namespace Game

void RegisterUISampleScreen(Quenix::Image& image)
{
    image.AddClass(Game::UISampleScreen::StaticClass());
}

const UISampleScreenLayout& UISampleScreenState()
{
    return Game::s_Layout;
}
