#pragma once

#include "Platform/Metal/MTLObject.h"
#include "Platform/Metal/MTLTypes.h"

#include <cstdint>
#include <optional>

enum MTLCompareFunction : NSUInteger
{
    MTLCompareFunctionNever = 0,
    MTLCompareFunctionLess = 1,
    MTLCompareFunctionEqual = 2,
    MTLCompareFunctionLessEqual = 3,
    MTLCompareFunctionGreater = 4,
    MTLCompareFunctionNotEqual = 5,
    MTLCompareFunctionGreaterEqual = 6,
    MTLCompareFunctionAlways = 7,
};

enum MTLStencilOperation : NSUInteger
{
    MTLStencilOperationKeep = 0,
    MTLStencilOperationZero = 1,
    MTLStencilOperationReplace = 2,
    MTLStencilOperationIncrementClamp = 3,
    MTLStencilOperationDecrementClamp = 4,
    MTLStencilOperationInvert = 5,
    MTLStencilOperationIncrementWrap = 6,
    MTLStencilOperationDecrementWrap = 7,
};

struct MTLStencilDescriptor
{
    MTLCompareFunction stencilCompareFunction = MTLCompareFunctionAlways;
    MTLStencilOperation stencilFailureOperation = MTLStencilOperationKeep;
    MTLStencilOperation depthFailureOperation = MTLStencilOperationKeep;
    MTLStencilOperation depthStencilPassOperation = MTLStencilOperationKeep;
    uint32_t readMask = 0xFFFFFFFF;
    uint32_t writeMask = 0xFFFFFFFF;
};

// The depth test and, for the faces that have a stencil descriptor, the stencil test.
class MTLDepthStencilDescriptor : public MTLObject
{
public:
    MTLCompareFunction depthCompareFunction = MTLCompareFunctionAlways;
    bool depthWriteEnabled = false;
    std::optional<MTLStencilDescriptor> frontFaceStencil;
    std::optional<MTLStencilDescriptor> backFaceStencil;
};

// An unchangeable copy of a depth-stencil descriptor; the encoder applies it to its draws.
class MTLDepthStencilState : public MTLObject
{
public:
    explicit MTLDepthStencilState(const MTLDepthStencilDescriptor& descriptor)
        : m_DepthCompare(descriptor.depthCompareFunction), m_DepthWrite(descriptor.depthWriteEnabled),
          m_Front(descriptor.frontFaceStencil), m_Back(descriptor.backFaceStencil)
    {
    }

    MTLCompareFunction DepthCompare() const { return m_DepthCompare; }
    bool DepthWrite() const { return m_DepthWrite; }
    const std::optional<MTLStencilDescriptor>& Front() const { return m_Front; }
    const std::optional<MTLStencilDescriptor>& Back() const { return m_Back; }

private:
    MTLCompareFunction m_DepthCompare;
    bool m_DepthWrite;
    std::optional<MTLStencilDescriptor> m_Front;
    std::optional<MTLStencilDescriptor> m_Back;
};
