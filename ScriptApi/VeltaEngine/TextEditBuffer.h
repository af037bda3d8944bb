#pragma once

#include "Platform/Quenix/Object.h"
#include "Platform/Quenix/QuenixFwd.h"
#include "Platform/Quenix/String.h"
#include "ScriptApi/VeltaEngine/Vector2.h"

#include <cstdint>

namespace VeltaEngine
{
class GUIContent;
class TouchScreenKeyboard;

// One editable text field: the text, a caret and a selection anchor (both kept within the
// text), and copying the selection to the system clipboard and pasting from it.
class TextEditBuffer : public Quenix::Object
{
    QUENIX_CLASS(TextEditBuffer, Quenix::Object);

public:
    TextEditBuffer();

    Quenix::String GetText() const;
    void SetText(const Quenix::String& text);
    std::int32_t GetCaret() const { return caretIndex; }
    std::int32_t GetAnchor() const { return anchorIndex; }
    void SetCaret(std::int32_t value);
    void SetAnchor(std::int32_t value);
    void ForgetCaretColumn();
    // A single-line buffer selects everything; a multi-line one puts the caret at the start.
    void TakeFocus();
    void SelectEverything();
    // False when nothing is selected.
    bool RemoveSelection();
    // A null text raises ArgumentNullException.
    void ReplaceSelectionWith(const Quenix::String& text);
    // Nothing for an empty selection or a password field.
    void CopyToClipboard();
    // False, changing nothing, when the clipboard is empty. A single-line buffer gets the
    // clipboard's line breaks as spaces.
    bool PasteFromClipboard();
    static Quenix::String FlattenLineBreaks(const Quenix::String& text);

    Quenix::Ref<TouchScreenKeyboard> keyboardHandle;
    std::int32_t guiControlId = 0;
    Quenix::Ref<Quenix::Object> editStyle;
    bool multiLineEdit = false;
    bool keepsCaretColumn = false;
    bool passwordField = false;
    bool focused = false;
    Vector2 scrollShift;
    Quenix::Ref<GUIContent> textContent;
    std::int32_t caretIndex = 0;
    std::int32_t anchorIndex = 0;
    bool revealCaret = false;
    Vector2 caretPosition;
    std::int32_t altCaretIndex = -1;

private:
    void ClampIndex(std::int32_t& index) const;
};
} // namespace VeltaEngine
