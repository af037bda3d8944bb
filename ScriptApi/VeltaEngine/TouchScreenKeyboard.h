#pragma once

#include "Platform/Quenix/Object.h"
#include "Platform/Quenix/Primitives.h"
#include "Platform/Quenix/String.h"

#include <cstdint>

namespace VeltaEngine
{
enum class TouchScreenKeyboardType : std::int32_t
{
    Default = 0,
    ASCIICapable = 1,
    NumbersAndPunctuation = 2,
    URL = 3,
    NumberPad = 4,
    PhonePad = 5,
    NamePhonePad = 6,
    EmailAddress = 7,
};
QUENIX_ENUM(TouchScreenKeyboardType);

// The five settings of a new keyboard as the engine takes them.
struct TouchScreenKeyboard_InternalConstructorHelperArguments
{
    QUENIX_STRUCT(TouchScreenKeyboard_InternalConstructorHelperArguments);

public:
    std::uint32_t typeCode = 0;
    std::uint32_t autoCorrect = 0;
    std::uint32_t multiLineInput = 0;
    std::uint32_t secureEntry = 0;
    std::uint32_t alertStyle = 0;
};

// A handle on the platform's one on-screen keyboard. Every handle drives the same keyboard; a
// handle whose engine record is gone answers an empty text and false.
class TouchScreenKeyboard : public Quenix::Object
{
    QUENIX_CLASS(TouchScreenKeyboard, Quenix::Object);

public:
    TouchScreenKeyboard(const Quenix::String& text, TouchScreenKeyboardType keyboardType, bool autocorrection,
                        bool multiline, bool secure, bool alert, const Quenix::String& textPlaceholder);
    ~TouchScreenKeyboard() override;

    static Quenix::Ref<TouchScreenKeyboard> ShowKeyboard(const Quenix::String& text, TouchScreenKeyboardType keyboardType,
                                                 bool autocorrection, bool multiline, bool secure, bool alert,
                                                 const Quenix::String& textPlaceholder);
    static Quenix::Ref<TouchScreenKeyboard> ShowKeyboard(const Quenix::String& text, TouchScreenKeyboardType keyboardType,
                                                 bool autocorrection, bool multiline, bool secure);
    static Quenix::Ref<TouchScreenKeyboard> ShowKeyboard(const Quenix::String& text, TouchScreenKeyboardType keyboardType,
                                                 bool autocorrection, bool multiline);

    Quenix::String get_text();
    void set_text(const Quenix::String& value);
    static void set_hideInput(bool value);
    bool get_active();
    void set_active(bool value);
    bool get_done();
    bool get_wasCanceled();
    static bool get_canGetSelection();
    // (start, length) in UTF-16 units; (0, 0) without a keyboard.
    static void GetSelectionRange(std::int32_t& start, std::int32_t& length);
    // The platforms with an on-screen keyboard, by the application's platform code.
    static bool IsSupportedOnPlatform();
    static bool IsSupportedPlatformCode(std::int32_t platform);

    // The engine's keyboard record.
    void* m_Ptr = nullptr;

private:
    TouchScreenKeyboard() = default;
};
} // namespace VeltaEngine
