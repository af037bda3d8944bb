#include "Platform/Metal/MTLFrameworkBundle.h"

#include "Platform/Metal/MTLComputePipelineState.h"
#include "Platform/Metal/MTLDepthStencilState.h"
#include "Platform/Metal/MTLLibrary.h"
#include "Platform/Metal/MTLRenderPassDescriptor.h"
#include "Platform/Metal/MTLRenderPipelineState.h"
#include "Platform/Metal/MTLSamplerState.h"
#include "Platform/Metal/MTLTexture.h"
#include "Platform/Metal/MTLVertexDescriptor.h"

#include <cstring>

namespace
{
template <class Object>
MTLClass ClassOf(const char* name)
{
    return MTLClass(name, [] { return static_cast<MTLObject*>(new Object()); });
}
} // namespace

MTLFrameworkBundle* MTLFrameworkBundle::metalFramework(std::initializer_list<const char*> without)
{
    std::set<std::string> names;
    for (const char* name : without)
        names.insert(name);
    return Autorelease(new MTLFrameworkBundle(names));
}

MTLFrameworkBundle::MTLFrameworkBundle(const std::set<std::string>& without)
{
    const MTLClass classes[] = {
        ClassOf<MTLDepthStencilDescriptor>("MTLDepthStencilDescriptor"),
        ClassOf<MTLBoxedDescriptor<MTLStencilDescriptor>>("MTLStencilDescriptor"),
        ClassOf<MTLRenderPipelineDescriptor>("MTLRenderPipelineDescriptor"),
        ClassOf<MTLComputePipelineDescriptor>("MTLComputePipelineDescriptor"),
        ClassOf<MTLBoxedDescriptor<MTLRenderPipelineColorAttachmentDescriptor>>(
            "MTLRenderPipelineColorAttachmentDescriptor"),
        ClassOf<MTLRenderPassDescriptor>("MTLRenderPassDescriptor"),
        ClassOf<MTLBoxedDescriptor<MTLRenderPassAttachmentDescriptor>>("MTLRenderPassAttachmentDescriptor"),
        ClassOf<MTLBoxedDescriptor<MTLRenderPassColorAttachmentDescriptor>>("MTLRenderPassColorAttachmentDescriptor"),
        ClassOf<MTLBoxedDescriptor<MTLRenderPassDepthAttachmentDescriptor>>("MTLRenderPassDepthAttachmentDescriptor"),
        ClassOf<MTLBoxedDescriptor<MTLRenderPassStencilAttachmentDescriptor>>(
            "MTLRenderPassStencilAttachmentDescriptor"),
        ClassOf<MTLSamplerDescriptor>("MTLSamplerDescriptor"),
        ClassOf<MTLVertexDescriptor>("MTLVertexDescriptor"),
        ClassOf<MTLBoxedDescriptor<MTLVertexAttributeDescriptor>>("MTLVertexAttributeDescriptor"),
        ClassOf<MTLBoxedDescriptor<MTLVertexBufferLayoutDescriptor>>("MTLVertexBufferLayoutDescriptor"),
        ClassOf<MTLTextureDescriptor>("MTLTextureDescriptor"),
        ClassOf<MTLCompileOptions>("MTLCompileOptions"),
    };
    for (const MTLClass& known : classes)
        if (!without.count(known.name()))
            m_Classes.push_back(known);
}

const MTLClass* MTLFrameworkBundle::classNamed(const char* name) const
{
    if (!name)
        return nullptr;
    for (const MTLClass& known : m_Classes)
        if (std::strcmp(known.name(), name) == 0)
            return &known;
    return nullptr;
}
