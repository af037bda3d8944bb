#include "Runtime/Scripting/InternalCallFamily.h"

#include <array>

namespace
{
constexpr std::array<const char*, kInternalCallFamilyCount> kFamilyNames = {
    "Invocation",     "Object",       "Behaviour",       "Animation",  "Animator",
    "Playable",       "Audio",        "AnimationCurve",  "GUI",        "GUIStyle",
    "Camera",         "Renderer",     "Graphics",        "Maths",      "Material",
    "Texture",        "Mesh",         "Sprite",          "Canvas",     "Font",
    "CanvasRenderer", "Application",  "Input",           "Web",        "WebAudioClip",
    "Loading",        "Notification", "DebugAndTerrain", "GameObject", "Transform",
    "Physics",
};
} // namespace

const char* InternalCallFamilyName(InternalCallFamily family)
{
    const auto index = static_cast<std::size_t>(family);
    return index < kFamilyNames.size() ? kFamilyNames[index] : "(unknown family)";
}
