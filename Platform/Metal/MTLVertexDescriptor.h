#pragma once

#include "Platform/Metal/MTLObject.h"
#include "Platform/Metal/MTLTypes.h"

enum MTLVertexFormat : NSUInteger
{
    MTLVertexFormatInvalid = 0,
    MTLVertexFormatUChar4 = 3,
    MTLVertexFormatUChar4Normalized = 9,
    MTLVertexFormatHalf2 = 25,
    MTLVertexFormatHalf4 = 27,
    MTLVertexFormatFloat = 28,
    MTLVertexFormatFloat2 = 29,
    MTLVertexFormatFloat3 = 30,
    MTLVertexFormatFloat4 = 31,
    MTLVertexFormatInt = 32,
    MTLVertexFormatUInt = 36,
    MTLVertexFormatUChar4Normalized_BGRA = 42,
};

enum MTLVertexStepFunction : NSUInteger
{
    MTLVertexStepFunctionConstant = 0,
    MTLVertexStepFunctionPerVertex = 1,
    MTLVertexStepFunctionPerInstance = 2,
};

struct MTLVertexAttributeDescriptor
{
    MTLVertexFormat format = MTLVertexFormatInvalid;
    NSUInteger offset = 0;
    NSUInteger bufferIndex = 0;
};

struct MTLVertexBufferLayoutDescriptor
{
    NSUInteger stride = 0;
    MTLVertexStepFunction stepFunction = MTLVertexStepFunctionPerVertex;
    NSUInteger stepRate = 1;
};

// Where each vertex attribute of a pipeline comes from.
class MTLVertexDescriptor : public MTLObject
{
public:
    static constexpr int kMaxEntries = 31;
    static MTLVertexDescriptor* vertexDescriptor() { return Autorelease(new MTLVertexDescriptor()); }

    MTLVertexAttributeDescriptor attributes[kMaxEntries];
    MTLVertexBufferLayoutDescriptor layouts[kMaxEntries];
};
