// What the UI and text script classes cost over the engine work they reach, each subject against
// a baseline doing the same work directly, in the same run:
// - TextGenerator.Generate of a 1,000-character rich text from script code (a fresh layout each
//   time), against the engine's text generator populated directly with the same units and
//   settings (target: at most 1.3);
// - CanvasRenderer.SplitIntoChannelLists of a 10,000-vertex UIVertex list, the conversion through
//   which the UI package hands vertices over, against copying the same records channel by
//   channel into arrays directly (at most 2);
// - the UI package's indexed set adding, walking and removing 10,000 items, against a
//   std::vector and a std::unordered_map doing the same swap-with-last bookkeeping (at most 2).
// Each side checks what it produced.
#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/Heap.h"
#include "Runtime/Camera/CameraOverlayClassRegistration.h"
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Meshes/MeshClassRegistration.h"
#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/ManagerSlotTable.h"
#include "Runtime/Objects/MessageHandlerRegistry.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Scripting/ManagedWrappers.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextClassRegistration.h"
#include "Runtime/Text/TextGenerator.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/TextureClassRegistration.h"
#include "ScriptApi/ScriptApiRegistration.h"
#include "ScriptApi/UI/UniqueIndexedList.h"
#include "ScriptApi/VeltaEngine/CanvasRenderer.h"
#include "ScriptApi/VeltaEngine/Font.h"
#include "ScriptApi/VeltaEngine/TextGenerator.h"
#include "bench/support/RatioReporter.h"
#include "bench/support/ScriptedEngineStart.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
using Quenix::List;
using Quenix::Ref;
using VeltaEngine::Color32;
using VeltaEngine::UIVertex;
using VeltaEngine::Vector2;
using VeltaEngine::Vector3;
using VeltaEngine::Vector4;

constexpr std::int32_t kTextLength = 1000;
constexpr std::int32_t kVertices = 10000;
constexpr std::int32_t kItems = 10000;

class Item final : public Quenix::Object
{
    QUENIX_CLASS(Item, Quenix::Object);

public:
    explicit Item(int v = 0) : value(v) {}
    int value;
};
} // namespace

const Quenix::ClassInfo& Item::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info = Quenix::DescribeClass<Item>("Bench", "Item");
    return info;
}

namespace
{
struct World
{
    GfxDeviceNull device;
    TextRendering::Font* font = nullptr;
    Ref<VeltaEngine::Font> scriptFont;
    Quenix::String text;
    std::vector<std::uint16_t> units;
    VeltaEngine::TextGenerationSettings scriptSettings;
    TextRendering::TextGenerationSettings directSettings;
    Ref<VeltaEngine::TextGenerator> scriptGenerator;
    TextRendering::TextGenerator directGenerator;

    List<UIVertex> vertices;
    List<Vector3> positions;
    List<Color32> colors;
    List<Vector2> uv0S;
    List<Vector2> uv1S;
    List<Vector3> normals;
    List<Vector4> tangents;
    List<std::int32_t> indices;
    std::vector<UIVertex> directVertices;

    std::vector<Ref<Item>> items;
    Ref<VeltaEngine::UI::UniqueIndexedList<Item>> set;
};

World* g_World = nullptr;

template <class T>
T* Produce()
{
    Object* object = ProduceObject(T::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault);
    object->ResetToDefaults();
    return static_cast<T*>(object);
}

bool StartWorld(World& world)
{
    SetGfxDevice(&world.device);
    GetGraphicsCaps().maxTextureSize = 4096;
    ScriptedEngineStart start;
    start.registerEngineClasses = [] {
        RegisterShaderClasses();
        RegisterMeshClasses();
        RegisterTextureClasses();
        RegisterCameraOverlayClasses();
        RegisterTextRenderingModuleClasses();
    };
    if (StartScriptedEngine(start) == nullptr)
        return false;

    std::ifstream file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    std::vector<char> data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (data.empty())
        return false;
    world.font = Produce<TextRendering::Font>();
    world.font->m_FontSize = 16;
    world.font->Core().m_ConvertCase = TextRendering::kDynamicFontCase;
    world.font->Core().m_FontData = std::move(data);
    world.font->m_Texture = PPtr<Texture>(Produce<Texture2D>()->GetInstanceID());
    world.font->ActivateAfterLoad(kAwakeAddedOrCloned);
    world.scriptFont = Ref<VeltaEngine::Font>(static_cast<VeltaEngine::Font*>(GetOrCreateManagedWrapper(world.font)));
    return world.scriptFont.Get() != nullptr;
}

// About 1,000 characters of words with bold, italic and colour tags.
std::string RichText()
{
    std::string text;
    const char* words[] = {"pitch ", "<b>strike</b> ", "ball ", "<i>out</i> ", "<color=#ffcc00>home</color> "};
    for (int i = 0; text.size() < std::size_t(kTextLength); ++i)
        text += words[i % 5];
    text.resize(kTextLength);
    return text;
}

void BuildObjects(World& world)
{
    const std::string text = RichText();
    world.text = Quenix::String::FromUtf8(text.c_str());
    world.units.assign(text.begin(), text.end());
    VeltaEngine::TextGenerationSettings& s = world.scriptSettings;
    s.font = world.scriptFont;
    s.textColor = VeltaEngine::Color(1, 1, 1, 1);
    s.pointSize = 18;
    s.pixelScale = 1.0f;
    s.spacingFactor = 1.0f;
    s.layoutFlag1 = true;
    s.anchorCode = 0;
    s.layoutExtents = Vector2(600, 800);
    s.layoutPivot = Vector2(0.5f, 0.5f);
    TextRendering::TextGenerationSettings& d = world.directSettings;
    d.color = ColorRGBA(1, 1, 1, 1);
    d.fontSize = 18;
    d.scaleFactor = 1.0f;
    d.lineSpacing = 1.0f;
    d.richText = true;
    d.textAnchor = 0;
    d.extents = Vector2f(600, 800);
    d.pivot = Vector2f(0.5f, 0.5f);
    world.scriptGenerator = Quenix::New<VeltaEngine::TextGenerator>(kTextLength);

    world.vertices = List<UIVertex>::New(kVertices);
    for (std::int32_t i = 0; i < kVertices; ++i)
    {
        UIVertex vertex = UIVertex::simpleVert;
        vertex.vertexPosition = Vector3(float(i), float(i & 63), 0.0f);
        vertex.texCoord0 = Vector2(float(i & 1), float((i >> 1) & 1));
        world.vertices.Add(vertex);
    }
    world.directVertices.assign(reinterpret_cast<const UIVertex*>(&world.vertices[0]),
                                reinterpret_cast<const UIVertex*>(&world.vertices[0]) + kVertices);
    world.positions = List<Vector3>::New(kVertices);
    world.colors = List<Color32>::New(kVertices);
    world.uv0S = List<Vector2>::New(kVertices);
    world.uv1S = List<Vector2>::New(kVertices);
    world.normals = List<Vector3>::New(kVertices);
    world.tangents = List<Vector4>::New(kVertices);
    world.indices = List<std::int32_t>::New(kVertices);

    for (int i = 0; i < kItems; ++i)
        world.items.push_back(Quenix::New<Item>(i));
    world.set = Quenix::New<VeltaEngine::UI::UniqueIndexedList<Item>>();
}

// --- text generation --------------------------------------------------------------------------

void BM_ScriptTextGeneratorGenerate(benchmark::State& state)
{
    World& world = *g_World;
    for (auto _ : state)
    {
        world.scriptGenerator->Invalidate();
        if (!world.scriptGenerator->Generate(world.text, world.scriptSettings) ||
            world.scriptGenerator->get_characterCount() < kTextLength / 2)
        {
            state.SkipWithError("the script generator laid out nothing");
            return;
        }
    }
}
BENCHMARK(BM_ScriptTextGeneratorGenerate)->Unit(benchmark::kMicrosecond);

void BM_DirectTextGeneratorPopulate(benchmark::State& state)
{
    World& world = *g_World;
    for (auto _ : state)
    {
        world.directGenerator.Populate(world.units.data(), std::int32_t(world.units.size()), world.font,
                                       world.directSettings);
        if (!world.directGenerator.IsGenerated() || world.directGenerator.Characters().size() < kTextLength / 2)
        {
            state.SkipWithError("the engine generator laid out nothing");
            return;
        }
    }
}
BENCHMARK(BM_DirectTextGeneratorPopulate)->Unit(benchmark::kMicrosecond);

// --- vertex streams ---------------------------------------------------------------------------

void BM_ScriptSplitUIVertexStream(benchmark::State& state)
{
    World& world = *g_World;
    for (auto _ : state)
    {
        VeltaEngine::CanvasRenderer::SplitIntoChannelLists(world.vertices, world.positions, world.colors, world.uv0S,
                                                           world.uv1S, world.normals, world.tangents, world.indices);
        if (world.positions.Count() != kVertices || world.positions[kVertices - 1].x != float(kVertices - 1))
        {
            state.SkipWithError("the channel lists are wrong");
            return;
        }
    }
}
BENCHMARK(BM_ScriptSplitUIVertexStream)->Unit(benchmark::kMicrosecond);

void BM_DirectCopyVertexChannels(benchmark::State& state)
{
    World& world = *g_World;
    std::vector<Vector3> positions(kVertices), normals(kVertices);
    std::vector<Color32> colors(kVertices);
    std::vector<Vector2> uv0S(kVertices), uv1S(kVertices);
    std::vector<Vector4> tangents(kVertices);
    std::vector<std::int32_t> indices(kVertices);
    for (auto _ : state)
    {
        const UIVertex* source = world.directVertices.data();
        for (std::int32_t i = 0; i < kVertices; ++i)
        {
            positions[std::size_t(i)] = source[i].vertexPosition;
            normals[std::size_t(i)] = source[i].vertexNormal;
            colors[std::size_t(i)] = source[i].vertexColor;
            uv0S[std::size_t(i)] = source[i].texCoord0;
            uv1S[std::size_t(i)] = source[i].texCoord1;
            tangents[std::size_t(i)] = source[i].vertexTangent;
            indices[std::size_t(i)] = i;
        }
        benchmark::DoNotOptimize(positions.data());
        benchmark::DoNotOptimize(tangents.data());
        if (positions[kVertices - 1].x != float(kVertices - 1))
        {
            state.SkipWithError("the channel copies are wrong");
            return;
        }
    }
}
BENCHMARK(BM_DirectCopyVertexChannels)->Unit(benchmark::kMicrosecond);

// --- indexed set ------------------------------------------------------------------------------

void BM_ScriptIndexedSet(benchmark::State& state)
{
    World& world = *g_World;
    for (auto _ : state)
    {
        for (const Ref<Item>& item : world.items)
            world.set->AddUnique(item);
        long sum = 0;
        for (std::int32_t i = 0; i < world.set->get_Count(); ++i)
            sum += world.set->GetAt(i)->value;
        for (std::size_t i = 0; i < world.items.size(); i += 2)
            world.set->Remove(world.items[i]);
        world.set->RemoveAll([](const Ref<Item>&) { return true; });
        if (sum != long(kItems) * (kItems - 1) / 2 || world.set->get_Count() != 0)
        {
            state.SkipWithError("the indexed set lost items");
            return;
        }
    }
}
BENCHMARK(BM_ScriptIndexedSet)->Unit(benchmark::kMicrosecond);

void BM_DirectVectorAndMap(benchmark::State& state)
{
    World& world = *g_World;
    std::vector<Item*> list;
    std::unordered_map<Item*, std::int32_t> indices;
    auto removeAt = [&](std::size_t index) {
        Item* item = list[index];
        indices.erase(item);
        if (index + 1 != list.size())
        {
            list[index] = list.back();
            indices[list[index]] = std::int32_t(index);
        }
        list.pop_back();
    };
    for (auto _ : state)
    {
        for (const Ref<Item>& item : world.items)
            if (indices.emplace(item.Get(), std::int32_t(list.size())).second)
                list.push_back(item.Get());
        long sum = 0;
        for (Item* item : list)
            sum += item->value;
        for (std::size_t i = 0; i < world.items.size(); i += 2)
        {
            const auto found = indices.find(world.items[i].Get());
            if (found != indices.end())
                removeAt(std::size_t(found->second));
        }
        for (std::size_t i = 0; i < list.size();)
            removeAt(i);
        if (sum != long(kItems) * (kItems - 1) / 2 || !list.empty() || !indices.empty())
        {
            state.SkipWithError("the vector and map lost items");
            return;
        }
    }
}
BENCHMARK(BM_DirectVectorAndMap)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    // Left to the end of the process: the device and managers stay in their slots.
    World& world = *new World;
    g_World = &world;
    RatioReporter reporter(RatioTime::Cpu);
    reporter.Require("the script runtime started with DejaVu Sans", StartWorld(world));
    if (reporter.ExitCode() != 0)
        return reporter.ExitCode();
    BuildObjects(world);
    if (!RunBenchmarksWithRatios(argc, argv, reporter, {.interleave = true, .repetitions = 7}))
        return 1;

    if (reporter.TimeOf("BM_ScriptTextGeneratorGenerate") > 0 && reporter.TimeOf("BM_DirectTextGeneratorPopulate") > 0)
    {
        auto* native = static_cast<TextRendering::TextGenerator*>(world.scriptGenerator->m_Ptr);
        reporter.CheckResult("both generators laid out the same vertices",
                             native->Vertices().size() == world.directGenerator.Vertices().size());
    }
    reporter.CheckAtMost("TextGenerator.Populate from script: ratio_vs_engine_layout",
                         reporter.Ratio("BM_ScriptTextGeneratorGenerate", "BM_DirectTextGeneratorPopulate"), 1.3);
    reporter.CheckAtMost("UIVertex stream split: ratio_vs_direct_channel_copy",
                         reporter.Ratio("BM_ScriptSplitUIVertexStream", "BM_DirectCopyVertexChannels"), 2.0);
    reporter.CheckAtMost("Indexed set add, walk, remove: ratio_vs_vector_and_unordered_map",
                         reporter.Ratio("BM_ScriptIndexedSet", "BM_DirectVectorAndMap"), 2.0);
    return reporter.ExitCode();
}
