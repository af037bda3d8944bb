#pragma once

#include <rapidjson/document.h>

#include <cstdint>
#include <functional>
#include <string>

struct GUIStyle;

// Fills an immediate-mode GUI style record from the JSON object a source gives for a GUIStyle
// script field: the record's members by their stored names ("m_Name", "m_Normal", "m_Border",
// "m_FontSize", ...; a state is {"m_Background": ..., "m_TextColor": {...}}), members left out
// keeping the record's values. Backgrounds and the font are references as other script fields
// give them; `resolve` turns one into an instance id for the engine class named ("Texture2D",
// "Font"), or an error. Unknown members are refused: false with `error` naming the member.
using GUIStyleReferenceResolver = std::function<std::int32_t(
    const char* className, const rapidjson::Value& reference, std::string& error)>;
bool FillGUIStyleFromSource(GUIStyle& record, const rapidjson::Value& value,
                            const GUIStyleReferenceResolver& resolve, std::string& error);
