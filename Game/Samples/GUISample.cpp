#include "Game/Samples/GUISample.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/Image.h"
#include "Platform/Quenix/StringUtf8.h"
#include "ScriptApi/VeltaEngine/Debug.h"
#include "ScriptApi/VeltaEngine/Event.h"
#include "ScriptApi/VeltaEngine/GUI.h"
#include "ScriptApi/VeltaEngine/GUIContent.h"
#include "ScriptApi/VeltaEngine/GUISkin.h"
#include "ScriptApi/VeltaEngine/GUIStyle.h"
#include "ScriptApi/VeltaEngine/QuenixBehaviour.h"

#include <string>

namespace Game
{
namespace
{
constexpr std::int32_t kRepaintEvent = 7;
std::int32_t s_Presses = 0;
} // namespace

class GUISample : public VeltaEngine::QuenixBehaviour
{
    QUENIX_CLASS(GUISample, VeltaEngine::QuenixBehaviour);

public:
    void OnGUI()
    {
        using VeltaEngine::GUI;
        using VeltaEngine::Rect;
        GUI::Label(Rect(32.0f, 32.0f, 400.0f, 32.0f), Quenix::StringFromUtf8("Immediate-mode label"));
        if (VeltaEngine::Event::get_current()->get_type() == kRepaintEvent)
        {
            if (m_WindowTitle.Get() == nullptr)
                m_WindowTitle = Quenix::New<VeltaEngine::GUIContent>(Quenix::StringFromUtf8("Window"));
            GUI::get_skin()
                ->GetStyle(Quenix::StringFromUtf8("window"))
                ->Draw(Rect(32.0f, 80.0f, 400.0f, 220.0f), m_WindowTitle, false, false, false, false);
        }
        GUI::Label(Rect(56.0f, 120.0f, 300.0f, 32.0f),
                   Quenix::StringFromUtf8("Presses: " + std::to_string(s_Presses)));
        if (GUI::Button(Rect(56.0f, 180.0f, 240.0f, 80.0f), Quenix::StringFromUtf8("Press me")))
        {
            ++s_Presses;
            VeltaEngine::Debug::Log(Quenix::StringFromUtf8("GUISample: pressed " + std::to_string(s_Presses)));
        }
    }

private:
    Quenix::Ref<VeltaEngine::GUIContent> m_WindowTitle;
};

const Quenix::ClassInfo& GUISample::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {DescribeMethod<&GUISample::OnGUI>("OnGUI")};
    static const ClassInfo info = DescribeClass<GUISample>("Game", "GUISample", methods);
    return info;
}
} // namespace Game

void RegisterGUISample(Quenix::Image& image)
{
    image.AddClass(Game::GUISample::StaticClass());
}

std::int32_t GUISamplePresses()
{
    return Game::s_Presses;
}
