#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"

// Program binding, built-in constants and draws of the GL ES device.

void GfxDeviceGLES::ApplyPropertySheet(const ShaderPropertySheet&) {}

bool GfxDeviceGLES::IsProgramStageActive(ShaderStage) const
{
    return m_State.program != nullptr;
}

void GfxDeviceGLES::ReleaseSubProgram(ShaderSubProgram*) {}

void GfxDeviceGLES::StoreWorldMatrix(const Matrix4x4f& matrix)
{
    GfxDevice::StoreWorldMatrix(matrix);
    m_State.worldMatrixDirty = true;
}

void GfxDeviceGLES::DrawBufferRanges(GfxBuffer*, GfxBuffer* const*, const std::uint32_t*, int,
                                     const DrawBufferRange*, int, VertexDeclaration*)
{
}

void GfxDeviceGLES::PrepareDrawConstants()
{
    m_State.worldMatrixDirty = false;
}

void GfxDeviceGLES::DrawProcedural(GfxPrimitiveType, int, int) {}

void GfxDeviceGLES::BindShaderProgramsThreadable(GpuProgram* const*, const GpuProgramParameters* const*,
                                                 const std::uint8_t* const*)
{
}
