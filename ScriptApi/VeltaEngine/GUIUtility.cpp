#include "ScriptApi/VeltaEngine/GUIUtility.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/StringUtf8.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/Throw.h"
#include "ScriptApi/VeltaEngine/Event.h"
#include "ScriptApi/VeltaEngine/GUI.h"
#include "ScriptApi/VeltaEngine/GUIContent.h"
#include "ScriptApi/VeltaEngine/GUIExitException.h"
#include "ScriptApi/VeltaEngine/GUILayoutUtility.h"
#include "ScriptApi/VeltaEngine/GUISkin.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"

namespace VeltaEngine
{
using Quenix::String;

String GUIUtility::get_systemCopyBuffer()
{
    Quenix::Ref<Quenix::Object> text =
        InternalCall<"VeltaEngine.GUIUtility::get_systemCopyBuffer()", Quenix::Ref<Quenix::Object>()>::Invoke();
    return String(static_cast<Quenix::StringObject*>(text.Get()));
}

void GUIUtility::set_systemCopyBuffer(const String& value)
{
    InternalCall<"VeltaEngine.GUIUtility::set_systemCopyBuffer(System.String)", void(Quenix::Object*)>::Invoke(
        value.Get());
}

std::int32_t GUIUtility::get_hotControl()
{
    return InternalCall<"VeltaEngine.GUIUtility::Internal_GetHotControl()", std::int32_t()>::Invoke();
}

std::int32_t GUIUtility::get_keyboardControl()
{
    return InternalCall<"VeltaEngine.GUIUtility::Internal_GetKeyboardControl()", std::int32_t()>::Invoke();
}

float GUIUtility::get_pixelsPerPoint()
{
    return InternalCall<"VeltaEngine.GUIUtility::Internal_GetPixelsPerPoint()", float()>::Invoke();
}

std::int32_t GUIUtility::get_guiDepth()
{
    return InternalCall<"VeltaEngine.GUIUtility::Internal_GetGUIDepth()", std::int32_t()>::Invoke();
}

namespace
{
constexpr std::int32_t kLayoutEvent = 8;
constexpr std::int32_t kLayoutAll = 1;
constexpr std::int32_t kLayoutFullView = 2;
} // namespace

void GUIUtility::RequireGUIPass()
{
    if (get_guiDepth() <= 0)
        Quenix::Throw<System::ArgumentException>(
            Quenix::StringFromUtf8("GUI functions can only be called from inside OnGUI"));
}

Quenix::Ref<GUISkin> GUIUtility::Internal_GetDefaultSkin(std::int32_t skinMode)
{
    Quenix::Ref<Quenix::Object> skin =
        InternalCall<"VeltaEngine.GUIUtility::Internal_GetDefaultSkin(System.Int32)",
                     Quenix::Ref<Quenix::Object>(std::int32_t)>::Invoke(skinMode);
    return Quenix::Ref<GUISkin>(static_cast<GUISkin*>(skin.Get()));
}

Quenix::Ref<GUISkin> GUIUtility::GetDefaultSkin()
{
    Quenix::Ref<GUISkin> skin = Internal_GetDefaultSkin(s_SkinMode);
    if (skin.Get() != nullptr)
        return skin;
    if (s_FallbackSkin.Get() == nullptr)
    {
        // Script code only: it has no engine object (and so no name, nor name lookups).
        s_FallbackSkin = Quenix::New<GUISkin>();
        s_FallbackSkin->Apply();
    }
    return s_FallbackSkin;
}

void GUIUtility::Internal_ExitGUI()
{
    InternalCall<"VeltaEngine.GUIUtility::Internal_ExitGUI()", void()>::Invoke();
}

void GUIUtility::BeginGUI(std::int32_t skinMode, std::int32_t instanceId, std::int32_t layoutKind)
{
    s_SkinMode = skinMode;
    s_OwnerInstanceId = instanceId;
    GUI::set_skin(nullptr);
    s_Exiting = false;
    if (layoutKind != 0)
        GUILayoutUtility::BeginLayout(instanceId);
    GUI::set_changed(false);
}

void GUIUtility::EndGUI(std::int32_t layoutKind)
{
    try
    {
        if (layoutKind != 0 && Event::get_current()->get_type() == kLayoutEvent)
        {
            if (layoutKind == kLayoutAll)
                GUILayoutUtility::LayoutAll();
            else if (layoutKind == kLayoutFullView)
                GUILayoutUtility::LayoutFullView();
        }
        GUILayoutUtility::SelectLayout(s_OwnerInstanceId, false);
        GUIContent::ClearScratch();
    }
    catch (...)
    {
        Internal_ExitGUI();
        throw;
    }
    Internal_ExitGUI();
}

bool GUIUtility::EndGUIFromException(const Quenix::Ref<System::Exception>& exception)
{
    Internal_ExitGUI();
    return IsGUIExit(exception);
}

bool GUIUtility::EndContainerGUIFromException(const Quenix::Ref<System::Exception>& exception)
{
    return IsGUIExit(exception);
}

bool GUIUtility::IsGUIExit(const Quenix::Ref<System::Exception>& exception)
{
    Quenix::Ref<System::Exception> inner = exception;
    // Each step goes one wrapper deeper: bounded by the chain, which the wrappers own.
    while (inner.Get() != nullptr && inner->GetClass() == &System::TargetInvocationException::StaticClass() &&
           inner->get_InnerException().Get() != nullptr)
        inner = inner->get_InnerException();
    return inner.Get() != nullptr && inner->GetClass() == &GUIExitException::StaticClass();
}

const Quenix::ClassInfo& GUIUtility::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {
        DescribeMethod<&GUIUtility::get_systemCopyBuffer>("get_systemCopyBuffer"),
        DescribeMethod<&GUIUtility::set_systemCopyBuffer>("set_systemCopyBuffer"),
        DescribeMethod<&GUIUtility::get_hotControl>("get_hotControl"),
        DescribeMethod<&GUIUtility::get_keyboardControl>("get_keyboardControl"),
        DescribeMethod<&GUIUtility::get_pixelsPerPoint>("get_pixelsPerPoint"),
        DescribeMethod<&GUIUtility::get_guiDepth>("get_guiDepth"),
        DescribeMethod<&GUIUtility::GetDefaultSkin>("GetDefaultSkin"),
        DescribeMethod<&GUIUtility::BeginGUI>("BeginGUI"),
        DescribeMethod<&GUIUtility::EndGUI>("EndGUI"),
        DescribeMethod<&GUIUtility::EndGUIFromException>("EndGUIFromException"),
        DescribeMethod<&GUIUtility::EndContainerGUIFromException>("EndContainerGUIFromException"),
        DescribeMethod<&GUIUtility::IsGUIExit>("IsGUIExit"),
    };
    static const FieldInfo fields[] = {
        DescribeStaticField(&GUIUtility::s_SkinMode, "skinMode", kFieldPrivate),
        DescribeStaticField(&GUIUtility::s_OwnerInstanceId, "ownerInstanceId", kFieldPrivate),
        DescribeStaticField(&GUIUtility::s_Exiting, "exiting", kFieldPrivate),
        DescribeStaticField(&GUIUtility::s_FallbackSkin, "s_FallbackSkin", kFieldPrivate),
    };
    static const ClassInfo info = DescribeClass<GUIUtility>("VeltaEngine", "GUIUtility", fields, methods);
    return info;
}
} // namespace VeltaEngine
