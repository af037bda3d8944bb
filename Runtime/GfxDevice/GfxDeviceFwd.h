#pragma once

#include "Runtime/Core/CoreFwd.h"

// Forward declarations of the graphics device layer, for headers that name its types by
// pointer or reference only.
class GfxDevice;
class GfxDisplayList;
class GfxThreadableDevice;
class GfxDeviceNull;
class GfxDeviceStats;
class GfxBuffer;
class ListElement;
struct GfxBufferDesc;
class GpuProgram;
struct GpuProgramSource;
class GpuProgramParameters;
class BuiltinShaderParamValues;
struct GfxTransformState;
struct RenderSurfaceBase;
struct RenderTargetSetup;
struct DeviceBlendState;
struct DeviceDepthState;
struct DeviceStencilState;
struct DeviceRasterState;
struct GfxBlendState;
struct GfxDepthState;
struct GfxStencilState;
struct GfxRasterState;
struct RectInt;
class ImmediateModeRecorder;
class DynamicVBO;
struct DynamicVBOChunkHandle;
class GeometryJobTasks;
struct DynamicBatchState;
class VertexDeclaration;
struct VertexChannelsInfo;
struct VertexDataDescription;
class ShaderPropertySheet;
class TextureIdMap;
class ScreenManager;
