#include "ScriptApi/VeltaEngine/TouchScreenKeyboard.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/Heap.h"
#include "ScriptApi/VeltaEngine/Application.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"

namespace VeltaEngine
{
using namespace Quenix::Literals;
using Quenix::Ref;
using Quenix::String;

TouchScreenKeyboard::TouchScreenKeyboard(const String& text, TouchScreenKeyboardType keyboardType, bool autocorrection,
                                         bool multiline, bool secure, bool alert, const String& textPlaceholder)
{
    TouchScreenKeyboard_InternalConstructorHelperArguments arguments;
    arguments.typeCode = static_cast<std::uint32_t>(keyboardType);
    arguments.autoCorrect = autocorrection ? 1 : 0;
    arguments.multiLineInput = multiline ? 1 : 0;
    arguments.secureEntry = secure ? 1 : 0;
    arguments.alertStyle = alert ? 1 : 0;
    InternalCall<"VeltaEngine.TouchScreenKeyboard::TouchScreenKeyboard_InternalConstructorHelper(VeltaEngine."
                 "TouchScreenKeyboard_InternalConstructorHelperArguments&,System.String,System.String)",
                 void(Quenix::Object*, TouchScreenKeyboard_InternalConstructorHelperArguments*, Quenix::Object*,
                      Quenix::Object*)>::Invoke(this, &arguments, text.Get(), textPlaceholder.Get());
}

TouchScreenKeyboard::~TouchScreenKeyboard()
{
    InternalCall<"VeltaEngine.TouchScreenKeyboard::Destroy()", void(Quenix::Object*)>::Invoke(this);
}

Ref<TouchScreenKeyboard> TouchScreenKeyboard::ShowKeyboard(const String& text, TouchScreenKeyboardType keyboardType,
                                                   bool autocorrection, bool multiline, bool secure, bool alert,
                                                   const String& textPlaceholder)
{
    return Quenix::New<TouchScreenKeyboard>(text, keyboardType, autocorrection, multiline, secure, alert,
                                            textPlaceholder);
}

Ref<TouchScreenKeyboard> TouchScreenKeyboard::ShowKeyboard(const String& text, TouchScreenKeyboardType keyboardType,
                                                   bool autocorrection, bool multiline, bool secure)
{
    return ShowKeyboard(text, keyboardType, autocorrection, multiline, secure, false, String::Empty());
}

Ref<TouchScreenKeyboard> TouchScreenKeyboard::ShowKeyboard(const String& text, TouchScreenKeyboardType keyboardType,
                                                   bool autocorrection, bool multiline)
{
    return ShowKeyboard(text, keyboardType, autocorrection, multiline, false, false, String::Empty());
}

String TouchScreenKeyboard::get_text()
{
    Ref<Quenix::Object> text =
        InternalCall<"VeltaEngine.TouchScreenKeyboard::get_text()", Ref<Quenix::Object>(Quenix::Object*)>::Invoke(
            this);
    return String(static_cast<Quenix::StringObject*>(text.Get()));
}

void TouchScreenKeyboard::set_text(const String& value)
{
    InternalCall<"VeltaEngine.TouchScreenKeyboard::set_text(System.String)",
                 void(Quenix::Object*, Quenix::Object*)>::Invoke(this, value.Get());
}

void TouchScreenKeyboard::set_hideInput(bool value)
{
    InternalCall<"VeltaEngine.TouchScreenKeyboard::set_hideInput(System.Boolean)", void(bool)>::Invoke(value);
}

bool TouchScreenKeyboard::get_active()
{
    return InternalCall<"VeltaEngine.TouchScreenKeyboard::get_active()", bool(Quenix::Object*)>::Invoke(this);
}

void TouchScreenKeyboard::set_active(bool value)
{
    InternalCall<"VeltaEngine.TouchScreenKeyboard::set_active(System.Boolean)", void(Quenix::Object*, bool)>::Invoke(
        this, value);
}

bool TouchScreenKeyboard::get_done()
{
    return InternalCall<"VeltaEngine.TouchScreenKeyboard::get_done()", bool(Quenix::Object*)>::Invoke(this);
}

bool TouchScreenKeyboard::get_wasCanceled()
{
    return InternalCall<"VeltaEngine.TouchScreenKeyboard::get_wasCanceled()", bool(Quenix::Object*)>::Invoke(this);
}

bool TouchScreenKeyboard::get_canGetSelection()
{
    return InternalCall<"VeltaEngine.TouchScreenKeyboard::get_canGetSelection()", bool()>::Invoke();
}

void TouchScreenKeyboard::GetSelectionRange(std::int32_t& start, std::int32_t& length)
{
    start = 0;
    length = 0;
    InternalCall<"VeltaEngine.TouchScreenKeyboard::GetSelectionInternal(System.Int32&,System.Int32&)",
                 void(std::int32_t*, std::int32_t*)>::Invoke(&start, &length);
}

bool TouchScreenKeyboard::IsSupportedOnPlatform()
{
    return IsSupportedPlatformCode(Application::get_platform());
}

bool TouchScreenKeyboard::IsSupportedPlatformCode(std::int32_t platform)
{
    switch (platform)
    {
    case 8:
    case 11:
    case 23:
    case 26:
    case 30:
    case 31:
    case 32:
        return true;
    default:
        return false;
    }
}

const Quenix::ClassInfo& QuenixDescribeEnum(TouchScreenKeyboardType)
{
    static const Quenix::EnumValueInfo values[] = {
        {"Default", 0},   {"ASCIICapable", 1}, {"NumbersAndPunctuation", 2}, {"URL", 3},
        {"NumberPad", 4}, {"PhonePad", 5},     {"NamePhonePad", 6},          {"EmailAddress", 7},
    };
    static const Quenix::ClassInfo info =
        Quenix::DescribeEnum<TouchScreenKeyboardType>("VeltaEngine", "TouchScreenKeyboardType", values);
    return info;
}

const Quenix::ClassInfo& TouchScreenKeyboard_InternalConstructorHelperArguments::DescribeQuenixClass()
{
    using Arguments = TouchScreenKeyboard_InternalConstructorHelperArguments;
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&Arguments::typeCode, "typeCode", kFieldPublic),
        DescribeField(&Arguments::autoCorrect, "autoCorrect", kFieldPublic),
        DescribeField(&Arguments::multiLineInput, "multiLineInput", kFieldPublic),
        DescribeField(&Arguments::secureEntry, "secureEntry", kFieldPublic),
        DescribeField(&Arguments::alertStyle, "alertStyle", kFieldPublic),
    };
    static const ClassInfo info =
        DescribeClass<Arguments>("VeltaEngine", "TouchScreenKeyboard_InternalConstructorHelperArguments", fields);
    return info;
}

const Quenix::ClassInfo& TouchScreenKeyboard::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {DescribeField(&TouchScreenKeyboard::m_Ptr, "m_Ptr", kFieldPrivate)};
    static const MethodInfo methods[] = {
        DescribeMethod<&TouchScreenKeyboard::get_text>("get_text"),
        DescribeMethod<&TouchScreenKeyboard::set_text>("set_text"),
        DescribeMethod<&TouchScreenKeyboard::get_active>("get_active"),
        DescribeMethod<&TouchScreenKeyboard::set_active>("set_active"),
        DescribeMethod<&TouchScreenKeyboard::get_done>("get_done"),
        DescribeMethod<&TouchScreenKeyboard::get_wasCanceled>("get_wasCanceled"),
    };
    static const ClassInfo info = DescribeClass<TouchScreenKeyboard>("VeltaEngine", "TouchScreenKeyboard", fields,
                                                                     methods);
    return info;
}
} // namespace VeltaEngine
