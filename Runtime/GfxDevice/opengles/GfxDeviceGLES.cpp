#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"

#include "Runtime/Core/Log/LogAssert.h"

GfxDevice* CreateGfxDeviceGLES()
{
    ErrorString("OpenGL ES: no graphics context could be initialised");
    return nullptr;
}
