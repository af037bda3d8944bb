#include "ScriptApi/VeltaEngine/TextEditBuffer.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/Heap.h"
#include "Platform/Quenix/Throw.h"
#include "ScriptApi/VeltaEngine/GUIContent.h"
#include "ScriptApi/VeltaEngine/GUIUtility.h"
#include "ScriptApi/VeltaEngine/Mathf.h"
#include "ScriptApi/VeltaEngine/TouchScreenKeyboard.h"

#include <algorithm>

namespace VeltaEngine
{
using namespace Quenix::Literals;
using Quenix::String;

TextEditBuffer::TextEditBuffer() : textContent(Quenix::New<GUIContent>()) {}

String TextEditBuffer::GetText() const
{
    return textContent->get_text();
}

void TextEditBuffer::SetText(const String& text)
{
    textContent->set_text(text);
    ClampIndex(caretIndex);
    ClampIndex(anchorIndex);
}

void TextEditBuffer::ClampIndex(std::int32_t& index) const
{
    index = Mathf::ClampInt(index, 0, GetText().Length());
}

void TextEditBuffer::SetCaret(std::int32_t value)
{
    const std::int32_t old = caretIndex;
    caretIndex = value;
    ClampIndex(caretIndex);
    if (caretIndex != old)
        revealCaret = true;
}

void TextEditBuffer::SetAnchor(std::int32_t value)
{
    anchorIndex = value;
    ClampIndex(anchorIndex);
}

void TextEditBuffer::ForgetCaretColumn()
{
    keepsCaretColumn = false;
    altCaretIndex = -1;
}

void TextEditBuffer::TakeFocus()
{
    if (multiLineEdit)
    {
        SetAnchor(0);
        SetCaret(0);
    }
    else
        SelectEverything();
    focused = true;
}

void TextEditBuffer::SelectEverything()
{
    SetCaret(0);
    SetAnchor(GetText().Length());
    ForgetCaretColumn();
}

bool TextEditBuffer::RemoveSelection()
{
    if (caretIndex == anchorIndex)
        return false;
    const std::int32_t lo = std::min(caretIndex, anchorIndex);
    const std::int32_t hi = std::max(caretIndex, anchorIndex);
    const String text = GetText();
    textContent->set_text(text.Substring(0, lo) + text.Substring(hi));
    if (caretIndex < anchorIndex)
        SetAnchor(caretIndex);
    else
        SetCaret(anchorIndex);
    ForgetCaretColumn();
    return true;
}

void TextEditBuffer::ReplaceSelectionWith(const String& text)
{
    RemoveSelection();
    if (text.IsNull())
        Quenix::Throw<System::ArgumentNullException>("value"_qs);
    textContent->set_text(GetText().Insert(caretIndex, text));
    const std::int32_t position = caretIndex + text.Length();
    SetCaret(position);
    SetAnchor(position);
    ForgetCaretColumn();
}

void TextEditBuffer::CopyToClipboard()
{
    if (caretIndex == anchorIndex || passwordField)
        return;
    const std::int32_t lo = std::min(caretIndex, anchorIndex);
    const std::int32_t hi = std::max(caretIndex, anchorIndex);
    GUIUtility::set_systemCopyBuffer(GetText().Substring(lo, hi - lo));
}

String TextEditBuffer::FlattenLineBreaks(const String& text)
{
    return text.Replace("\r\n"_qs, "\n"_qs).Replace(u'\n', u' ').Replace(u'\r', u' ');
}

bool TextEditBuffer::PasteFromClipboard()
{
    String pasted = GUIUtility::get_systemCopyBuffer();
    if (String::Equals(pasted, String::Empty(), Quenix::StringComparison::Ordinal))
        return false;
    if (!multiLineEdit)
        pasted = FlattenLineBreaks(pasted);
    ReplaceSelectionWith(pasted);
    return true;
}

const Quenix::ClassInfo& TextEditBuffer::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&TextEditBuffer::keyboardHandle, "keyboardHandle", kFieldPublic),
        DescribeField(&TextEditBuffer::guiControlId, "guiControlId", kFieldPublic),
        DescribeField(&TextEditBuffer::editStyle, "editStyle", kFieldPublic),
        DescribeField(&TextEditBuffer::multiLineEdit, "multiLineEdit", kFieldPublic),
        DescribeField(&TextEditBuffer::passwordField, "passwordField", kFieldPublic),
        DescribeField(&TextEditBuffer::textContent, "textContent", kFieldPublic),
        DescribeField(&TextEditBuffer::caretIndex, "caretIndex", kFieldPublic),
        DescribeField(&TextEditBuffer::anchorIndex, "anchorIndex", kFieldPublic),
    };
    static const MethodInfo methods[] = {
        DescribeMethod<&TextEditBuffer::SetText>("SetText"),
        DescribeMethod<&TextEditBuffer::TakeFocus>("TakeFocus"),
        DescribeMethod<&TextEditBuffer::CopyToClipboard>("CopyToClipboard"),
        DescribeMethod<&TextEditBuffer::PasteFromClipboard>("PasteFromClipboard"),
    };
    static const ClassInfo info = DescribeClass<TextEditBuffer>("VeltaEngine", "TextEditBuffer", fields, methods);
    return info;
}
} // namespace VeltaEngine
