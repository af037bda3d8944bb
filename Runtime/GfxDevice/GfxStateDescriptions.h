#pragma once

#include <cstdint>

// Full descriptions of the four kinds of render state, and the device's state objects made
// from them. A device turns a description into an object that stays valid while the device
// lives; the same description gives the same object. Descriptions compare byte-wise, so they
// are kept free of padding.

inline constexpr int kMaxSupportedRenderTargets = 8;

enum CompareFunction : std::uint8_t
{
    kFuncDisabled = 0,
    kFuncNever = 1,
    kFuncLess = 2,
    kFuncEqual = 3,
    kFuncLEqual = 4,
    kFuncGreater = 5,
    kFuncNotEqual = 6,
    kFuncGEqual = 7,
    kFuncAlways = 8,
};

enum CullMode : std::int8_t
{
    kCullUnknown = -1,
    kCullOff = 0,
    kCullFront = 1,
    kCullBack = 2,
};

enum BlendFactor : std::uint8_t
{
    kBlendZero = 0,
    kBlendOne = 1,
    kBlendDstColor = 2,
    kBlendSrcColor = 3,
    kBlendOneMinusDstColor = 4,
    kBlendSrcAlpha = 5,
    kBlendOneMinusSrcColor = 6,
    kBlendDstAlpha = 7,
    kBlendOneMinusDstAlpha = 8,
    kBlendSrcAlphaSaturate = 9,
    kBlendOneMinusSrcAlpha = 10,
};

enum BlendOp : std::uint8_t
{
    kBlendOpAdd = 0,
    kBlendOpSub = 1,
    kBlendOpRevSub = 2,
    kBlendOpMin = 3,
    kBlendOpMax = 4,
};

enum StencilOp : std::uint8_t
{
    kStencilOpKeep = 0,
    kStencilOpZero = 1,
    kStencilOpReplace = 2,
    kStencilOpIncrSat = 3,
    kStencilOpDecrSat = 4,
    kStencilOpInvert = 5,
    kStencilOpIncrWrap = 6,
    kStencilOpDecrWrap = 7,
};

enum ColorWriteMask : std::uint8_t
{
    kColorWriteA = 1,
    kColorWriteB = 2,
    kColorWriteG = 4,
    kColorWriteR = 8,
    kColorWriteAll = 15,
};

struct GfxRenderTargetBlendState
{
    std::uint8_t writeMask = kColorWriteAll;
    std::uint8_t srcBlend = kBlendOne;
    std::uint8_t dstBlend = kBlendZero;
    std::uint8_t srcBlendAlpha = kBlendOne;
    std::uint8_t dstBlendAlpha = kBlendZero;
    std::uint8_t blendOp = kBlendOpAdd;
    std::uint8_t blendOpAlpha = kBlendOpAdd;
    std::uint8_t padding = 0;
};

struct GfxBlendState
{
    GfxRenderTargetBlendState renderTargets[kMaxSupportedRenderTargets];
    std::uint8_t separateMRTBlend = 0;
    std::uint8_t alphaToMask = 0;
    std::uint8_t padding[2] = {0, 0};
};

struct GfxDepthState
{
    std::uint8_t depthWrite = 1;
    std::uint8_t depthFunc = kFuncLEqual;
};

struct GfxStencilFaceState
{
    std::uint8_t func = kFuncAlways;
    std::uint8_t pass = kStencilOpKeep;
    std::uint8_t fail = kStencilOpKeep;
    std::uint8_t zFail = kStencilOpKeep;
};

struct GfxStencilState
{
    std::uint8_t stencilEnable = 0;
    std::uint8_t readMask = 0xff;
    std::uint8_t writeMask = 0xff;
    std::uint8_t padding = 0;
    GfxStencilFaceState front;
    GfxStencilFaceState back;
};

struct GfxRasterState
{
    std::int32_t cullMode = kCullBack;
    std::int32_t depthBias = 0;
    float slopeScaledDepthBias = 0.0f;
};

bool operator==(const GfxBlendState& a, const GfxBlendState& b);
bool operator==(const GfxDepthState& a, const GfxDepthState& b);
bool operator==(const GfxStencilState& a, const GfxStencilState& b);
bool operator==(const GfxRasterState& a, const GfxRasterState& b);

// The state objects handed out by a device: the description they were made from. Back ends
// derive their own records from these.
struct DeviceBlendState
{
    GfxBlendState sourceState;
};

struct DeviceDepthState
{
    GfxDepthState sourceState;
};

struct DeviceStencilState
{
    GfxStencilState sourceState;
};

struct DeviceRasterState
{
    GfxRasterState sourceState;
};
