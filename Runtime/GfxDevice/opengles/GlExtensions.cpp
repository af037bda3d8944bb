#include "Runtime/Core/Utilities/LaunchArguments.h"
#include "Runtime/GfxDevice/opengles/CallLayerGLES.h"
#include "Runtime/GfxDevice/opengles/ContextLevelGLES.h"

#include <cstring>

namespace
{
// The GL identifiers of the debug-label kinds.
const GLenum kLabelIdentifiers[] = {
    GL_BUFFER_OBJECT_EXT,  GL_SHADER_OBJECT_EXT,        GL_PROGRAM_OBJECT_EXT,
    GL_VERTEX_ARRAY_OBJECT_EXT, GL_QUERY_OBJECT_EXT,    GL_TRANSFORM_FEEDBACK,
    GL_SAMPLER,            GL_TEXTURE,                  GL_RENDERBUFFER,
    GL_FRAMEBUFFER,
};
constexpr int kLabelKindCount = sizeof kLabelIdentifiers / sizeof kLabelIdentifiers[0];
} // namespace

bool CallLayerGLES::HasExtension(const char* name) const
{
    if (HasCommandLineArgument("no-extensions"))
        return false;
    if (m_Level == kLevelES20)
    {
        if (gl.glGetString == nullptr)
            return false;
        const char* list = reinterpret_cast<const char*>(gl.glGetString(GL_EXTENSIONS));
        if (list == nullptr)
            return false;
        // Only the first occurrence counts, as drivers have always been asked.
        const char* found = std::strstr(list, name);
        if (found == nullptr)
            return false;
        const char after = found[std::strlen(name)];
        return after == '\0' || after == ' ';
    }
    if (gl.glGetIntegerv == nullptr || gl.glGetStringi == nullptr)
        return false;
    GLint count = 0;
    gl.glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i)
    {
        const char* entry = reinterpret_cast<const char*>(gl.glGetStringi(GL_EXTENSIONS, i));
        if (entry != nullptr && std::strcmp(entry, name) == 0)
            return true;
    }
    return false;
}

basic_string CallLayerGLES::GetExtensionListString() const
{
    basic_string list;
    if (m_Level == kLevelES20)
    {
        if (const char* text = GetGLString(3))
            list = text;
        return list;
    }
    if (gl.glGetIntegerv == nullptr || gl.glGetStringi == nullptr)
        return list;
    GLint count = 0;
    gl.glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i)
    {
        if (const char* entry = reinterpret_cast<const char*>(gl.glGetStringi(GL_EXTENSIONS, i)))
        {
            list += " ";
            list += entry;
        }
    }
    return list;
}

const char* CallLayerGLES::GetGLString(int which) const
{
    if (gl.glGetString == nullptr || which < 0 || which > 3)
        return nullptr;
    return reinterpret_cast<const char*>(gl.glGetString(GL_VENDOR + which));
}

void CallLayerGLES::SetObjectLabel(int kind, std::uint32_t glName, const char* text) const
{
    if (!m_Features.hasDebugLabel || gl.glLabelObject == nullptr || kind < 0 ||
        kind >= kLabelKindCount)
        return;
    gl.glLabelObject(kLabelIdentifiers[kind], glName, 0, text);
}

void CallLayerGLES::GetObjectLabel(int kind, std::uint32_t glName, int bufferSize, int* length,
                                   char* buffer) const
{
    if (!m_Features.hasDebugLabel || gl.glGetObjectLabelEXT == nullptr || kind < 0 ||
        kind >= kLabelKindCount)
        return;
    gl.glGetObjectLabelEXT(kLabelIdentifiers[kind], glName, bufferSize, length, buffer);
}
