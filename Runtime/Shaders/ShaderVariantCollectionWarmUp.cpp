#include "Runtime/Camera/DeviceMatrixBackup.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/Services/VertexChannelsInfo.h"
#include "Runtime/GfxDevice/VertexDataDescription.h"
#include "Runtime/Shaders/ParsedShader.h"
#include "Runtime/Shaders/PassContext.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/ShaderVariantCollection.h"

#include <cstring>
#include <optional>
#include <vector>

namespace
{
constexpr std::uint32_t kWarmUpVertexStride = 60;
constexpr std::uint32_t kWarmUpVertexCount = 3;
// Position, normal, colour, the first two texture coordinates and the tangent.
constexpr std::uint32_t kWarmUpChannels = 159;
constexpr int kHighestLightMode = 13;

// The warm-up vertex layout: 60 bytes of the channels above, in channel order.
VertexChannelsInfo WarmUpLayout(std::uint32_t channelMask)
{
    struct Channel
    {
        int channel;
        std::uint8_t format;
        std::uint8_t dimension;
    };
    constexpr Channel kChannels[] = {{0, kChannelFormatFloat, 3},  {1, kChannelFormatFloat, 3},
                                     {2, kChannelFormatUNorm8, 4}, {3, kChannelFormatFloat, 2},
                                     {4, kChannelFormatFloat, 2},  {7, kChannelFormatFloat, 4}};
    VertexChannelsInfo layout{};
    std::uint8_t offset = 0;
    for (const Channel& channel : kChannels)
    {
        if ((channelMask & (1u << channel.channel)) != 0)
            layout.channels[channel.channel] = {0, offset, channel.format, channel.dimension};
        offset = static_cast<std::uint8_t>(offset +
                                           VertexChannelFormatBytes(channel.format) * channel.dimension);
    }
    return layout;
}

// Three zeroed vertices in the device's streaming buffer; false when there is none to draw.
bool PrepareWarmUpTriangle(GfxDevice& device, DynamicVBO*& vbo, DynamicVBOChunkHandle& chunk)
{
    if (device.GetRenderer() == kGfxRendererNull)
        return false;
    vbo = device.AcquireDynamicVBO();
    if (vbo == nullptr || !vbo->ReserveChunk(kWarmUpVertexStride, kWarmUpVertexCount, 0,
                                             kPrimitiveTriangleStrip, chunk))
        return false;
    std::memset(chunk.vertexWritePointer, 0, kWarmUpVertexStride * kWarmUpVertexCount);
    vbo->CommitChunk(chunk, kWarmUpVertexCount, 0);
    return true;
}

// Closes the frame the warm-up opened, on every way out.
class OpenedFrame
{
public:
    explicit OpenedFrame(GfxDevice& device) : m_Device(device) { device.OpenFrame(); }
    ~OpenedFrame() { m_Device.CloseFrame(); }
    OpenedFrame(const OpenedFrame&) = delete;
    OpenedFrame& operator=(const OpenedFrame&) = delete;

private:
    GfxDevice& m_Device;
};

void WarmUpPass(GfxDevice& device, Shader& shader, ShaderPass& pass,
                const ShaderVariantCollection::VariantInfo& variant, DynamicVBO& vbo,
                const DynamicVBOChunkHandle& chunk, PassContext& context)
{
    context.keywords = variant.keywords;
    const ParsedShader* form = shader.GetRuntimeForm();
    const std::int32_t channels =
        pass.Apply(0, form->GetDefaultProperties(), context, &shader, 0, nullptr);
    if (channels == -1)
        return;
    const auto mask = static_cast<std::uint32_t>(channels);
    VertexDeclaration* declaration =
        device.LookupVertexDeclaration(WarmUpLayout(mask & kWarmUpChannels));
    vbo.DrawChunk(chunk, mask, kWarmUpChannels, declaration);
}
} // namespace

void ShaderVariantCollection::WarmUp()
{
    if (m_IsWarmedUp != 0)
        return;
    m_IsWarmedUp = 1;
    if (m_Shaders.empty() || !IsGfxDeviceCreated())
        return;
    GfxDevice& device = GetGfxDevice();
    std::optional<OpenedFrame> frame;
    if (!device.IsInsideFrame())
    {
        frame.emplace(device);
        if (!device.IsDeviceUsable())
            return;
    }
    DynamicVBO* vbo = nullptr;
    DynamicVBOChunkHandle chunk;
    if (!PrepareWarmUpTriangle(device, vbo, chunk))
        return;
    DeviceMatrixBackup saved;
    saved.Save(device);
    LoadUnitOrthoMatrices(device, -1.0f, 100.0f);
    WarmUpVariants(*vbo, chunk);
}

void ShaderVariantCollection::WarmUpVariants(DynamicVBO& vbo, const DynamicVBOChunkHandle& chunk)
{
    GfxDevice& device = GetGfxDevice();
    PassContext context;
    if (const PassContext* global = PassContext::GetGlobal())
        PassContext::CopyFrom(context, *global);
    const int maximumLOD = Shader::GetGlobalMaximumLOD();
    for (auto& [reference, info] : m_Shaders)
    {
        Shader* shader = reference;
        ParsedShader* form = shader != nullptr ? shader->GetRuntimeForm() : nullptr;
        if (form == nullptr)
            continue;
        for (const VariantInfo& variant : info.variants)
        {
            if (variant.passType > kHighestLightMode)
                continue;
            std::vector<ShaderPass*> candidates;
            for (SubShader* subShader : form->subShaders)
            {
                if (subShader->lod > maximumLOD)
                    continue;
                for (ShaderPass* pass : subShader->passes)
                    if (pass != nullptr && pass->lightMode == variant.passType)
                        candidates.push_back(pass);
            }
            for (ShaderPass* pass : candidates)
                if (pass->type == ShaderPass::kTypeNormal)
                    WarmUpPass(device, *shader, *pass, variant, vbo, chunk, context);
        }
    }
}
