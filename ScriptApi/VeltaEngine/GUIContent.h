#pragma once

#include "Platform/Quenix/Object.h"
#include "Platform/Quenix/String.h"

namespace VeltaEngine
{
// What a GUI element shows: a text and a tooltip.
class GUIContent : public Quenix::Object
{
    QUENIX_CLASS(GUIContent, Quenix::Object);

public:
    GUIContent() = default;
    explicit GUIContent(const Quenix::String& text) : m_Text(text) {}

    Quenix::String get_text() const { return m_Text; }
    void set_text(const Quenix::String& value) { m_Text = value; }
    Quenix::String get_tooltip() const { return m_Tooltip; }
    void set_tooltip(const Quenix::String& value) { m_Tooltip = value; }

private:
    Quenix::String m_Text = Quenix::String::Empty();
    Quenix::String m_Tooltip = Quenix::String::Empty();
};
} // namespace VeltaEngine
