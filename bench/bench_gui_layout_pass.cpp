// What the immediate-mode GUI's automatic layout costs: one owner's layout event and repaint
// event with 100 labels placed by the layout (each label's rectangle reserved from the stored
// layout, the tree measured and placed at the end of the layout event), against the same two
// events with the same 100 labels drawn at rectangles computed by hand (target: at most 2).
// Both sides draw the same text in the same style on the null device and check the rectangle
// they gave the last label.
#include "Platform/Quenix/Heap.h"
#include "Platform/Quenix/StringUtf8.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/ScreenManager.h"
#include "Runtime/IMGUI/BehaviourGUIData.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/IMGUIState.h"
#include "Runtime/Meshes/MeshClassRegistration.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Player/Input/InputEvent.h"
#include "Runtime/Player/ScreenManagerIPhone.h"
#include "Runtime/Scripting/ManagedWrappers.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/GUIStyleTextRendering.h"
#include "Runtime/Text/TextClassRegistration.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/TextureClassRegistration.h"
#include "ScriptApi/VeltaEngine/Event.h"
#include "ScriptApi/VeltaEngine/Font.h"
#include "ScriptApi/VeltaEngine/GUI.h"
#include "ScriptApi/VeltaEngine/GUIContent.h"
#include "ScriptApi/VeltaEngine/GUILayoutUtility.h"
#include "ScriptApi/VeltaEngine/GUIStyle.h"
#include "ScriptApi/VeltaEngine/GUIUtility.h"
#include "bench/support/RatioReporter.h"
#include "bench/support/ScriptedEngineStart.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
using Quenix::Ref;
using VeltaEngine::Rect;

constexpr int kControls = 100;
constexpr float kWidth = 180.0f;
constexpr float kHeight = 20.0f;
constexpr std::int64_t kLayoutEvent = 8;
constexpr std::int64_t kRepaintEvent = 7;
constexpr std::int32_t kOwner = 42;

struct World
{
    GfxDeviceNull device;
    ScreenManagerIPhone screen;
    IMGUIState* state = nullptr;
    BehaviourGUIData data;
    Ref<VeltaEngine::GUIStyle> style;
    std::vector<Ref<VeltaEngine::GUIContent>> contents;
    Rect lastLayout;
    Rect lastByHand;
};

World* g_World = nullptr;

template <class T>
T* Produce()
{
    Object* object = ProduceObject(T::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault);
    object->ResetToDefaults();
    return static_cast<T*>(object);
}

Ref<VeltaEngine::Font> MakeDejaVuFont()
{
    std::ifstream file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    std::vector<char> data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (data.empty())
        return nullptr;
    auto* font = Produce<TextRendering::Font>();
    font->m_FontSize = 14;
    font->Core().m_ConvertCase = TextRendering::kDynamicFontCase;
    font->Core().m_FontData = std::move(data);
    font->m_Texture = PPtr<Texture>(Produce<Texture2D>()->GetInstanceID());
    font->ActivateAfterLoad(kAwakeAddedOrCloned);
    return Ref<VeltaEngine::Font>(static_cast<VeltaEngine::Font*>(GetOrCreateManagedWrapper(font)));
}

bool StartWorld(World& world)
{
    SetGfxDevice(&world.device);
    GetGraphicsCaps().maxTextureSize = 4096;
    GetGraphicsCaps().updatesFontTextureThroughTexture = true;
    SetScreenManager(&world.screen);
    SetScreenSizeAndOrientation(1280, 2400, 1);
    ScriptedEngineStart start;
    start.registerEngineClasses = [] {
        RegisterShaderClasses();
        RegisterMeshClasses();
        RegisterTextureClasses();
        RegisterTextRenderingModuleClasses();
    };
    if (StartScriptedEngine(start) == nullptr)
        return false;
    TextRendering::InstallGUIStyleText();
    CreateIMGUIStates();
    VeltaEngine::Event::Internal_MakeMasterEventCurrent(0);
    world.state = GetIMGUIState(0);
    const Ref<VeltaEngine::Font> font = MakeDejaVuFont();
    if (font.Get() == nullptr || world.state == nullptr)
        return false;
    world.style = Quenix::New<VeltaEngine::GUIStyle>();
    world.style->set_font(font);
    world.style->set_fixedWidth(kWidth);
    world.style->set_fixedHeight(kHeight);
    for (int i = 0; i < kControls; ++i)
        world.contents.push_back(
            Quenix::New<VeltaEngine::GUIContent>(Quenix::StringFromUtf8("Label number " + std::to_string(i))));
    return true;
}

// One owner's pass of the event, as the engine runs it.
template <class Code>
void RunPass(World& world, std::int64_t type, std::int32_t layoutKind, Code code)
{
    *world.state->event = InputEvent(0);
    world.state->event->type = type;
    world.state->clip.BeginOnGUI(*world.state->event);
    world.state->BeginBehaviour(world.data);
    VeltaEngine::GUIUtility::BeginGUI(0, kOwner, layoutKind);
    code();
    VeltaEngine::GUIUtility::EndGUI(layoutKind);
    world.state->EndBehaviour();
    world.state->clip.EndOnGUI(*world.state->event);
}

void LabelsByLayout(World& world)
{
    for (const Ref<VeltaEngine::GUIContent>& content : world.contents)
    {
        world.lastLayout = VeltaEngine::GUILayoutUtility::GetContentRect(content, world.style, nullptr);
        VeltaEngine::GUI::Label(world.lastLayout, content, world.style);
    }
}

void LabelsByHand(World& world)
{
    float y = 0.0f;
    for (const Ref<VeltaEngine::GUIContent>& content : world.contents)
    {
        world.lastByHand = Rect(0.0f, y, kWidth, kHeight);
        VeltaEngine::GUI::Label(world.lastByHand, content, world.style);
        y += kHeight;
    }
}

void BM_AutoLayoutPass(benchmark::State& state)
{
    World& world = *g_World;
    for (auto _ : state)
    {
        RunPass(world, kLayoutEvent, 1, [&] { LabelsByLayout(world); });
        RunPass(world, kRepaintEvent, 1, [&] { LabelsByLayout(world); });
        if (world.lastLayout.get_y() != kHeight * (kControls - 1) || world.lastLayout.get_width() != kWidth)
        {
            state.SkipWithError("the layout placed the last label wrongly");
            return;
        }
    }
}
BENCHMARK(BM_AutoLayoutPass)->Unit(benchmark::kMicrosecond);

void BM_PlacedByHandPass(benchmark::State& state)
{
    World& world = *g_World;
    for (auto _ : state)
    {
        RunPass(world, kLayoutEvent, 0, [&] { LabelsByHand(world); });
        RunPass(world, kRepaintEvent, 0, [&] { LabelsByHand(world); });
        if (world.lastByHand.get_y() != kHeight * (kControls - 1))
        {
            state.SkipWithError("the hand placement went wrong");
            return;
        }
    }
}
BENCHMARK(BM_PlacedByHandPass)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    // Left to the end of the process: the device and managers stay in their slots.
    World& world = *new World;
    g_World = &world;
    RatioReporter reporter(RatioTime::Cpu);
    reporter.Require("the script runtime and the GUI started with DejaVu Sans", StartWorld(world));
    if (reporter.ExitCode() != 0)
        return reporter.ExitCode();
    if (!RunBenchmarksWithRatios(argc, argv, reporter, {.interleave = true, .repetitions = 7}))
        return 1;
    reporter.CheckResult("both sides gave the last label the same rectangle",
                         world.lastLayout.get_y() == world.lastByHand.get_y() &&
                             world.lastLayout.get_height() == world.lastByHand.get_height());
    reporter.CheckAtMost("GUILayout pass (100 controls): ratio_vs_placed_by_hand",
                         reporter.Ratio("BM_AutoLayoutPass", "BM_PlacedByHandPass"), 2.0);
    return reporter.ExitCode();
}
