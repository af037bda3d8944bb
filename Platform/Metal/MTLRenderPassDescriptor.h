#pragma once

#include "Platform/Metal/MTLObject.h"
#include "Platform/Metal/MTLTexture.h"
#include "Platform/Metal/MTLTypes.h"

// One attachment of a render pass: where it renders, what happens to it at the start and end of
// the pass, and where a multisampled attachment resolves to.
struct MTLRenderPassAttachmentDescriptor
{
    MTLRef<MTLTexture> texture;
    NSUInteger level = 0;
    NSUInteger slice = 0;
    NSUInteger depthPlane = 0;
    MTLLoadAction loadAction = MTLLoadActionDontCare;
    MTLStoreAction storeAction = MTLStoreActionStore;
    MTLRef<MTLTexture> resolveTexture;
    NSUInteger resolveLevel = 0;
    NSUInteger resolveSlice = 0;
    NSUInteger resolveDepthPlane = 0;

    void setTexture(MTLTexture* value) { texture = MTLRef<MTLTexture>::Share(value); }
    void setResolveTexture(MTLTexture* value) { resolveTexture = MTLRef<MTLTexture>::Share(value); }
};

struct MTLRenderPassColorAttachmentDescriptor : MTLRenderPassAttachmentDescriptor
{
    MTLClearColor clearColor;
};

struct MTLRenderPassDepthAttachmentDescriptor : MTLRenderPassAttachmentDescriptor
{
    double clearDepth = 1.0;
};

struct MTLRenderPassStencilAttachmentDescriptor : MTLRenderPassAttachmentDescriptor
{
    uint32_t clearStencil = 0;
};

class MTLRenderPassDescriptor : public MTLObject
{
public:
    static constexpr int kMaxColorAttachments = 8;

    // A new autoreleased descriptor with no attachments.
    static MTLRenderPassDescriptor* renderPassDescriptor();

    MTLRenderPassColorAttachmentDescriptor colorAttachments[kMaxColorAttachments];
    MTLRenderPassDepthAttachmentDescriptor depthAttachment;
    MTLRenderPassStencilAttachmentDescriptor stencilAttachment;
};
