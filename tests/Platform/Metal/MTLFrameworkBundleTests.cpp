#include "Platform/Metal/MTLFrameworkBundle.h"
#include "Platform/Metal/MTLTexture.h"

#include <gtest/gtest.h>

namespace
{
const char* const kDescriptorClasses[] = {
    "MTLDepthStencilDescriptor", "MTLStencilDescriptor", "MTLRenderPipelineDescriptor",
    "MTLComputePipelineDescriptor", "MTLRenderPipelineColorAttachmentDescriptor", "MTLRenderPassDescriptor",
    "MTLRenderPassAttachmentDescriptor", "MTLRenderPassColorAttachmentDescriptor",
    "MTLRenderPassDepthAttachmentDescriptor", "MTLRenderPassStencilAttachmentDescriptor", "MTLSamplerDescriptor",
    "MTLVertexDescriptor", "MTLVertexAttributeDescriptor", "MTLVertexBufferLayoutDescriptor",
    "MTLTextureDescriptor", "MTLCompileOptions"};

TEST(MTLFrameworkBundle, FindsEveryDescriptorClassByNameAndMakesItsObjects)
{
    AutoreleasePool pool;
    MTLFrameworkBundle* bundle = MTLFrameworkBundle::metalFramework();
    for (const char* name : kDescriptorClasses)
    {
        const MTLClass* found = bundle->classNamed(name);
        ASSERT_NE(found, nullptr) << name;
        EXPECT_STREQ(found->name(), name);
        MTLObject* object = found->newInstance();
        ASSERT_NE(object, nullptr) << name;
        object->release();
    }
    auto* texture = dynamic_cast<MTLTextureDescriptor*>(bundle->classNamed("MTLTextureDescriptor")->newInstance());
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(texture->respondsToSelector("usage"));
    texture->release();
    EXPECT_EQ(bundle->classNamed("MTLHeapDescriptor"), nullptr);
}

TEST(MTLFrameworkBundle, ATestBundleCanLeaveAClassOut)
{
    AutoreleasePool pool;
    MTLFrameworkBundle* bundle = MTLFrameworkBundle::metalFramework({"MTLSamplerDescriptor"});
    EXPECT_EQ(bundle->classNamed("MTLSamplerDescriptor"), nullptr);
    EXPECT_NE(bundle->classNamed("MTLVertexDescriptor"), nullptr);
}
} // namespace
