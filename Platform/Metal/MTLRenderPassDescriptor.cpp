#include "Platform/Metal/MTLRenderPassDescriptor.h"

MTLRenderPassDescriptor* MTLRenderPassDescriptor::renderPassDescriptor()
{
    return Autorelease(new MTLRenderPassDescriptor());
}
