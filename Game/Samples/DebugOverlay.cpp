#include "Game/Samples/DebugOverlay.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/Image.h"
#include "Platform/Quenix/StringUtf8.h"
#include "ScriptApi/VeltaEngine/AutoLayout.h"
#include "ScriptApi/VeltaEngine/Debug.h"
#include "ScriptApi/VeltaEngine/GUI.h"
#include "ScriptApi/VeltaEngine/GUIContent.h"
#include "ScriptApi/VeltaEngine/GUILayoutUtility.h"
#include "ScriptApi/VeltaEngine/GUISkin.h"
#include "ScriptApi/VeltaEngine/GUIStyle.h"
#include "ScriptApi/VeltaEngine/QuenixBehaviour.h"

#include <string>

namespace Game
{
namespace
{
std::int32_t s_Taps = 0;
} // namespace

class DebugOverlay : public VeltaEngine::QuenixBehaviour
{
    QUENIX_CLASS(DebugOverlay, VeltaEngine::QuenixBehaviour);

public:
    void OnGUI()
    {
        using VeltaEngine::GUI;
        if (m_ButtonStyle.Get() == nullptr)
        {
            m_ButtonStyle = Quenix::New<VeltaEngine::GUIStyle>(GUI::get_skin()->get_button());
            m_ButtonStyle->set_fixedWidth(300.0f);
            m_ButtonStyle->set_fixedHeight(100.0f);
            m_TapContent = Quenix::New<VeltaEngine::GUIContent>(Quenix::StringFromUtf8("Tap me"));
        }
        const VeltaEngine::Rect button =
            VeltaEngine::GUILayoutUtility::GetContentRect(m_TapContent, m_ButtonStyle, nullptr);
        if (GUI::Button(button, m_TapContent, m_ButtonStyle))
        {
            ++s_Taps;
            VeltaEngine::Debug::Log(Quenix::StringFromUtf8("DebugOverlay: tapped " + std::to_string(s_Taps)));
        }
        VeltaEngine::AutoLayout::Label(Quenix::StringFromUtf8("Taps: " + std::to_string(s_Taps)), nullptr);
    }

private:
    Quenix::Ref<VeltaEngine::GUIStyle> m_ButtonStyle;
    Quenix::Ref<VeltaEngine::GUIContent> m_TapContent;
};

const Quenix::ClassInfo& DebugOverlay::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {DescribeMethod<&DebugOverlay::OnGUI>("OnGUI")};
    static const ClassInfo info = DescribeClass<DebugOverlay>("Game", "DebugOverlay", methods);
    return info;
}
} // namespace Game

void RegisterDebugOverlay(Quenix::Image& image)
{
    image.AddClass(Game::DebugOverlay::StaticClass());
}

std::int32_t DebugOverlayTaps()
{
    return Game::s_Taps;
}
