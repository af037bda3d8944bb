#include "tests/Runtime/GfxDevice/opengles/FakeGlFunctions.h"

namespace
{
const GLubyte* GL_APIENTRY FakeGetString(GLenum name)
{
    if (name == GL_EXTENSIONS)
        return reinterpret_cast<const GLubyte*>(FakeGl::extensionString.c_str());
    return reinterpret_cast<const GLubyte*>("fake");
}

void GL_APIENTRY FakeGetIntegerv(GLenum name, GLint* value)
{
    *value = name == GL_NUM_EXTENSIONS ? static_cast<GLint>(FakeGl::extensionList.size()) : 0;
}

const GLubyte* GL_APIENTRY FakeGetStringi(GLenum, GLuint index)
{
    if (index >= FakeGl::extensionList.size())
        return nullptr;
    return reinterpret_cast<const GLubyte*>(FakeGl::extensionList[index].c_str());
}

GLenum GL_APIENTRY FakeGetError()
{
    if (FakeGl::pendingErrors.empty())
        return GL_NO_ERROR;
    const GLenum error = FakeGl::pendingErrors.front();
    FakeGl::pendingErrors.erase(FakeGl::pendingErrors.begin());
    return error;
}

void GL_APIENTRY FakeStub() {}
} // namespace

void FakeGl::Reset()
{
    exported.clear();
    extensionString.clear();
    extensionList.clear();
    pendingErrors.clear();
}

void FakeGl::ExportQueries()
{
    Export("glGetString", reinterpret_cast<void*>(&FakeGetString));
    Export("glGetIntegerv", reinterpret_cast<void*>(&FakeGetIntegerv));
    Export("glGetStringi", reinterpret_cast<void*>(&FakeGetStringi));
    Export("glGetError", reinterpret_cast<void*>(&FakeGetError));
}

void* FakeGl::Lookup(const char* name)
{
    auto found = exported.find(name);
    return found == exported.end() ? nullptr : found->second;
}

void* FakeGl::Stub()
{
    return reinterpret_cast<void*>(&FakeStub);
}
