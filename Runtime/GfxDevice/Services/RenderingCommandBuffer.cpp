#include "Runtime/GfxDevice/Services/RenderingCommandBuffer.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraStackRenderingState.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderLoopState.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/GfxDevice/Services/DrawingServices.h"
#include "Runtime/GfxDevice/Services/RenderTextureDesc.h"
#include "Runtime/GfxDevice/Services/TempRenderTexturePool.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Shaders/ComputeBuffer.h"
#include "Runtime/Shaders/ComputeShader.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ParsedShader.h"
#include "Runtime/Shaders/PassContext.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/SharedMaterialData.h"
#include "Runtime/Shaders/TexturePropertyValues.h"
#include "Runtime/Textures/RenderTargetBinding.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/RenderTextureFormat.h"
#include "Runtime/Textures/TextureCopy.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
constexpr std::uint32_t kNoCommandYet = RenderingCommandBuffer::kCommandCount;
constexpr std::uint32_t kBuiltinTagMask = 0xC0000000u;
constexpr std::uint32_t kBuiltinIndexMask = 0x3FFFFFFFu;

// Fixed record sizes by command id; 0 for the records whose size depends on their content.
constexpr std::uint32_t kFixedSizes[RenderingCommandBuffer::kCommandCount] = {
    16, 84, 92, 92, 20, 28, 0,  28, 20, 32,  0,  28, 128, 20, 72, 36, 32,
    56, 12, 24, 72, 20, 12, 0,  0,  0,  136, 20, 12, 12,  0,  0,  0};

// Errors and warnings that are written once per distinct text.
void LogOnce(const basic_string& message, bool warning)
{
    static std::mutex mutex;
    static std::set<std::string> written;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!written.insert(message.c_str()).second)
            return;
    }
    if (warning)
        WarningString(message.c_str());
    else
        ErrorString(message.c_str());
}

template <class T>
T Read(const std::uint8_t* record, std::size_t offset)
{
    T value;
    std::memcpy(&value, record + offset, sizeof(T));
    return value;
}

Matrix4x4f ReadMatrix(const std::uint8_t* record, std::size_t offset)
{
    Matrix4x4f matrix;
    std::memcpy(matrix.GetPtr(), record + offset, 64);
    return matrix;
}

// A viewport coordinate in whole pixels: NaN is 0, values beyond the int range are clamped.
std::int32_t PixelCoordinate(float value)
{
    // One test in the common case; NaN fails it too.
    if (value >= -2147483648.0f && value < 2147483520.0f)
        return std::int32_t(value);
    if (!(value == value))
        return 0;
    return value > 0.0f ? 2147483520 : std::numeric_limits<std::int32_t>::min();
}

// A viewport record's four coordinates in whole pixels. The vector conversion yields the
// integer minimum for NaN and out-of-range values, so only a rect holding that value takes the
// careful path.
RectInt ViewportPixels(const std::uint8_t* record)
{
#if defined(__SSE2__)
    const __m128i pixels = _mm_cvttps_epi32(_mm_loadu_ps(reinterpret_cast<const float*>(record + 4)));
    const __m128i invalid = _mm_cmpeq_epi32(pixels, _mm_set1_epi32(std::numeric_limits<std::int32_t>::min()));
    if (_mm_movemask_epi8(invalid) == 0)
    {
        alignas(16) std::int32_t values[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(values), pixels);
        return {values[0], values[1], values[2], values[3]};
    }
#endif
    return {PixelCoordinate(Read<float>(record, 4)), PixelCoordinate(Read<float>(record, 8)),
            PixelCoordinate(Read<float>(record, 12)), PixelCoordinate(Read<float>(record, 16))};
}

// The render state's global property sheet, null outside engine start-up to shut-down.
ShaderPropertySheet* GlobalSheet()
{
    PassContext* context = PassContext::GetGlobal();
    return context != nullptr ? context->properties : nullptr;
}

// A property id that names a sheet property, not a built-in value.
bool IsSheetProperty(std::uint32_t property)
{
    return (property & kBuiltinTagMask) == 0;
}

// Sets an array command's elements (count at +8, values from +12) in the global sheet.
void SetGlobalArray(const std::uint8_t* record, ShaderPropertySheet::Section section)
{
    ShaderPropertySheet* sheet = GlobalSheet();
    const std::uint32_t property = Read<std::uint32_t>(record, 4);
    if (sheet != nullptr && IsSheetProperty(property))
        sheet->SetArrayValue(std::int32_t(property), section, record + 12,
                             int(Read<std::uint32_t>(record, 8)));
}

// A copy record's texture copy in its mode (+68: 1 whole, 2 element, 3 element and mip,
// 4 region); other modes copy nothing.
void CopyTextureInMode(const std::uint8_t* record, Texture* source, Texture* destination)
{
    auto word = [record](std::size_t offset) { return Read<std::int32_t>(record, offset); };
    switch (word(68))
    {
    case 1: CopyTextureWhole(source, destination); break;
    case 2: CopyTextureElement(source, word(16), destination, word(52)); break;
    case 3: CopyTextureElementMip(source, word(16), word(20), destination, word(52), word(56)); break;
    case 4:
        CopyTextureRegion(source, word(16), word(20), word(24), word(28), word(32), word(36),
                          destination, word(52), word(56), word(60), word(64));
        break;
    default: break;
    }
}

std::size_t PointerStart(std::size_t offset)
{
    return ((offset + 4 + 7) & ~std::size_t(7)) - offset;
}

// What execution changes on the device and puts back afterwards.
struct SavedDeviceState
{
    float depthBias = 0.0f, slopeDepthBias = 0.0f;
    Matrix4x4f view, world, projection;
    RenderSurfaceBase* colors[kMaxSupportedRenderTargets] = {};
    RenderSurfaceBase* depth = nullptr;
    int colorCount = 0;
    int cubeFace = -1;
    std::int32_t commandBufferFlag = 0;

    void Save(const GfxDevice& device, const RenderLoopState& state)
    {
        device.GetGlobalDepthOffset(depthBias, slopeDepthBias);
        view = device.FetchViewMatrix();
        world = device.FetchWorldMatrix();
        projection = device.FetchProjectionMatrix();
        colorCount = device.CollectActiveSurfaces(colors, &depth);
        cubeFace = device.GetActiveCubeFace();
        commandBufferFlag = state.commandBufferFlag;
    }

    void Restore(GfxDevice& device, RenderLoopState& state, bool targetsChanged) const
    {
        if (targetsChanged)
        {
            RenderTargetSetup setup;
            setup.colorCount = std::uint32_t(colorCount);
            for (int i = 0; i < colorCount; ++i)
                setup.color[i] = colors[i];
            setup.depth = depth;
            setup.cubeFace = cubeFace;
            SetRenderTargetsChecked(device, setup);
        }
        state.commandBufferFlag = commandBufferFlag;
        device.SetGlobalDepthOffset(depthBias, slopeDepthBias);
        device.StoreProjectionMatrix(projection);
        // Storing the view resets the world matrix, so the world comes last.
        device.StoreViewMatrix(view);
        device.StoreWorldMatrix(world);
        device.UpdateDerivedMatrices();
    }
};
} // namespace

namespace
{
RenderingCommandBuffer::NodeDraws g_NodeDraws;
} // namespace

void RenderingCommandBuffer::SetNodeDraws(const NodeDraws& draws)
{
    g_NodeDraws = draws;
}

bool RenderingCommandBuffer::MaterialPasses(const Material* material, int pass,
                                            const char* command, int& first, int& end)
{
    const Shader* shader = material != nullptr ? material->GetShader() : nullptr;
    const ParsedShader* form = shader != nullptr ? shader->GetRuntimeForm() : nullptr;
    if (form == nullptr || form->activeSubShader < 0 ||
        std::size_t(form->activeSubShader) >= form->subShaders.size())
        return false;
    const int passCount = int(form->subShaders[std::size_t(form->activeSubShader)]->passes.size());
    if (pass < -1 || pass >= passCount)
    {
        LogOnce(FormatString("RenderingCommandBuffer: invalid pass index %i in %s", pass, command),
                false);
        return false;
    }
    first = pass == -1 ? 0 : pass;
    end = pass == -1 ? passCount : pass + 1;
    return true;
}

void RenderingCommandBuffer::LogErrorOnce(const char* message)
{
    LogOnce(basic_string(message), false);
}

RenderingCommandBuffer::RenderingCommandBuffer(const char* name) : m_Name(name) {}

RenderingCommandBuffer::RenderingCommandBuffer(const RenderingCommandBuffer& other)
    : ThreadSharedObject(), m_Stream(other.m_Stream), m_NodeCount(other.m_NodeCount),
      m_PropertyBlocks(other.m_PropertyBlocks), m_RetainedMaterials(other.m_RetainedMaterials),
      m_OwnTempTargets(other.m_OwnTempTargets), m_ActiveTempRTs(other.m_ActiveTempRTs),
      m_Name(other.m_Name)
{
    for (ShaderPropertySheet* block : m_PropertyBlocks)
        block->Retain();
    for (SharedMaterialData* data : m_RetainedMaterials)
        data->Retain();
}

RenderingCommandBuffer::~RenderingCommandBuffer()
{
    Clear();
    ReleaseRetainedMaterials();
}

SharedMaterialData* RenderingCommandBuffer::RetainMaterial(Material& material)
{
    SharedMaterialData* data = material.AcquireSharedData();
    m_RetainedMaterials.push_back(data);
    return data;
}

void RenderingCommandBuffer::ReleaseRetainedMaterials()
{
    for (SharedMaterialData* data : m_RetainedMaterials)
        data->Release();
    m_RetainedMaterials.clear();
}

void RenderingCommandBuffer::Clear()
{
    m_Stream.Resize(0);
    m_NodeCount = 0;
    for (ShaderPropertySheet* block : m_PropertyBlocks)
        block->Release();
    m_PropertyBlocks.clear();
    m_RecordOffsets.clear();
    m_IndexedSize = 0;
    m_IndexEndsInError = false;
}

std::int32_t RenderingCommandBuffer::AddPropertyBlock(ShaderPropertySheet& block)
{
    block.Retain();
    m_PropertyBlocks.push_back(&block);
    return std::int32_t(m_PropertyBlocks.size() - 1);
}

const ShaderPropertySheet* RenderingCommandBuffer::PropertyBlock(std::int32_t index) const
{
    return index >= 0 && std::size_t(index) < m_PropertyBlocks.size()
               ? m_PropertyBlocks[std::size_t(index)]
               : nullptr;
}

std::size_t RenderingCommandBuffer::RecordSize(std::size_t offset) const
{
    if (offset >= m_Stream.size() || m_Stream.size() - offset < 4)
        return 0;
    const std::size_t available = m_Stream.size() - offset;
    const std::uint8_t* record = m_Stream.data() + offset;
    const std::uint32_t id = Read<std::uint32_t>(record, 0);
    if (id >= kCommandCount)
        return 0;
    std::uint64_t size = kFixedSizes[id];
    auto counted = [&](std::size_t countOffset, std::uint64_t elementBytes) -> std::uint64_t {
        if (available < countOffset + 4)
            return 0;
        const std::uint32_t count = Read<std::uint32_t>(record, countOffset);
        return countOffset + 4 + std::uint64_t(count) * elementBytes;
    };
    switch (id)
    {
    case kSetComputeParams: size = counted(12, 1); break;
    case kSetGlobalFloatArray: size = counted(8, 4); break;
    case kSetGlobalVectorArray: size = counted(8, 16); break;
    case kSetGlobalMatrixArray: size = counted(8, 64); break;
    case kCopyCounterValue: size = PointerStart(offset) + 24; break;
    case kIssuePluginEvent: size = PointerStart(offset) + 16; break;
    case kMarkerBegin:
    case kMarkerEnd: size = PointerStart(offset) + 8; break;
    default: break;
    }
    return size == 0 || size > available ? 0 : std::size_t(size);
}

std::int32_t RenderingCommandBuffer::FindTempRT(std::int32_t propertyId) const
{
    if (m_ActiveTempRTs == nullptr)
    {
        ErrorString(FormatString("CommandBuffer %s FindTempRT %d called while command buffer is "
                                 "not setup for execution (m_ActiveTempRTs is NULL)",
                                 m_Name.c_str(), propertyId));
        return 0;
    }
    for (const TempTarget& target : *m_ActiveTempRTs)
        if (target.propertyId == propertyId)
            return target.textureId;
    return 0;
}

Texture* RenderingCommandBuffer::ResolveTexture(const std::uint8_t* identifier,
                                                const char* context) const
{
    const std::int32_t instanceId = Read<std::int32_t>(identifier, 0);
    if (instanceId != 0)
        if (Object* found = InstanceIdToObjectOfType(instanceId, Texture::s_TypeRecord))
            return static_cast<Texture*>(found);
    const std::int32_t type = Read<std::int32_t>(identifier, 4);
    const std::int32_t property = Read<std::int32_t>(identifier, 8);
    Texture* found = nullptr;
    if (type == 1)
        found = RenderTexture::FindActive(0);
    else if (type >= 2 && type < kBuiltinTargetCount)
        found = m_BuiltinTargets[type];
    else if (property != -1) // -1 names no temporary target
    {
        const std::int32_t temporary = FindTempRT(property);
        found = temporary != 0 ? static_cast<Texture*>(
                                     InstanceIdToObjectOfType(temporary, Texture::s_TypeRecord))
                               : nullptr;
        if (found == nullptr && context != nullptr)
            LogOnce(FormatString("CommandBuffer: temporary render texture %s not found while "
                                 "executing %s (%s)",
                                 FastPropertyName{property}.GetName(), m_Name.c_str(), context),
                    true);
        return found;
    }
    // The screen is the built-in target of type 2 that has no texture.
    if (found == nullptr && context != nullptr && type >= 1 && type < kBuiltinTargetCount &&
        type != 2)
        LogOnce(FormatString("CommandBuffer: built-in render texture type %i not found while "
                             "executing %s (%s)",
                             type, m_Name.c_str(), context),
                true);
    return found;
}

bool RenderingCommandBuffer::ResolveSurface(const std::uint8_t* identifier, bool depth,
                                            const char* context,
                                            RenderSurfaceBase*& surface,
                                            RenderTexture** texture) const
{
    Texture* found = ResolveTexture(identifier, context);
    RenderTexture* created = found != nullptr && found->Is<RenderTexture>()
                                 ? RenderTexture::EnsureCreated(static_cast<RenderTexture*>(found))
                                 : nullptr;
    if (texture != nullptr)
        *texture = created;
    surface = created == nullptr ? nullptr : depth ? created->DepthSurface() : created->ColorSurface();
    // Without a render texture only the screen (type 2) stands: the back buffer's surface.
    return created != nullptr || Read<std::int32_t>(identifier, 4) == 2;
}

bool RenderingCommandBuffer::BindRenderTargets(const std::uint8_t* record) const
{
    const int count = std::clamp(Read<std::int32_t>(record, 4), 1, int(kMaxSupportedRenderTargets));
    RenderSurfaceBase* colors[kMaxSupportedRenderTargets] = {};
    RenderTexture* first = nullptr;
    for (int i = 0; i < count; ++i)
    {
        std::uint8_t identifier[12];
        for (int word = 0; word < 3; ++word)
            std::memcpy(identifier + 4 * word, record + 8 + 32 * word + 4 * i, 4);
        if (!ResolveSurface(identifier, false, "SetRenderTarget color buffer", colors[i],
                            i == 0 ? &first : nullptr))
            return false;
    }
    RenderSurfaceBase* depth = nullptr;
    if (!ResolveSurface(record + 104, true, "SetRenderTarget depth buffer", depth, nullptr))
        return false;
    BindRenderTargetSurfaces(count, colors, depth, first, Read<std::int32_t>(record, 116),
                             Read<std::int32_t>(record, 120), Read<std::int32_t>(record, 124), 0);
    return true;
}

void RenderingCommandBuffer::DrawProcedural(GfxDevice& device, const std::uint8_t* record)
{
    const bool indirect = Read<std::uint32_t>(record, 0) == kDrawProceduralIndirect;
    PassContext* context = PassContext::GetGlobal();
    Material* material = static_cast<Material*>(
        InstanceIdToObjectOfType(Read<std::int32_t>(record, 68), Material::s_TypeRecord));
    int first = 0;
    int end = 0;
    if (context == nullptr ||
        !MaterialPasses(material, Read<std::int32_t>(record, 72),
                        indirect ? "DrawProceduralIndirect" : "DrawProcedural", first, end))
        return;
    RetainMaterial(*material);
    const int subShader = material->GetShader()->GetRuntimeForm()->activeSubShader;
    const ShaderPropertySheet* block = PropertyBlock(Read<std::int32_t>(record, 88));
    device.SetWorldMatrixAndKind(ReadMatrix(record, 4), 1);
    const auto topology = static_cast<GfxPrimitiveType>(Read<std::int32_t>(record, 76));
    for (int index = first; index < end; ++index)
    {
        if (material->SetPass(index, *context, subShader, 0) < 0)
            continue;
        if (block != nullptr)
            device.ApplyPropertySheetShared(*block);
        if (indirect)
            DrawProceduralIndirectChecked(device, topology,
                                          ComputeBufferID(Read<std::uint32_t>(record, 80)),
                                          Read<std::uint32_t>(record, 84));
        else
            DrawProceduralChecked(device, topology, Read<std::int32_t>(record, 80),
                                  Read<std::int32_t>(record, 84));
    }
}

bool RenderingCommandBuffer::Blit(const std::uint8_t* record) const
{
    static const std::int32_t kMainTexture = PropertyIdForName("_MainTex");
    PassContext* context = PassContext::GetGlobal();
    Texture* source = ResolveTexture(record + 4, "Blit source");
    Texture* resolved = ResolveTexture(record + 16, "Blit destination");
    RenderTexture* destination =
        resolved != nullptr && resolved->Is<RenderTexture>() ? static_cast<RenderTexture*>(resolved)
                                                             : nullptr;
    // The screen (type 2) is a null destination.
    if (context == nullptr || source == nullptr ||
        (destination == nullptr && Read<std::int32_t>(record, 20) != 2))
        return false;
    const std::int32_t materialId = Read<std::int32_t>(record, 28);
    Material* material =
        materialId != 0
            ? static_cast<Material*>(InstanceIdToObjectOfType(materialId, Material::s_TypeRecord))
            : nullptr;
    if (material == nullptr)
    {
        ImageFilters::Blit(*context, source, destination, 0, false);
        return true;
    }
    // A source given as the current target is not known to the material.
    const bool known = Read<std::int32_t>(record, 8) != 1 || Read<std::int32_t>(record, 4) != 0;
    const std::uint32_t flags = known && material->HasProperty(kMainTexture)
                                    ? kBlitBindTarget | kBlitSetMainTexture
                                    : kBlitBindTarget;
    BlitWithMaterial(*context, source, destination, 0, *material, Read<std::int16_t>(record, 32),
                     flags, -1, Vector2f(1, 1), Vector2f(0, 0));
    return true;
}

void RenderingCommandBuffer::Execute(GfxDevice& device, RenderLoopState& state, bool keepState,
                                     std::vector<TempTarget>* tempTargets)
{
    if (m_Stream.empty())
        return;
    m_ActiveTempRTs = tempTargets != nullptr ? tempTargets : &m_OwnTempTargets;
    FillBuiltinTargets();
    SavedDeviceState saved;
    saved.Save(device, state);
    state.commandBufferFlag = 1;
    bool targetsChanged = false;
    // The render texture of the last shadow sampling change and its filter mode before it.
    RenderTexture* shadowSampled = nullptr;
    int shadowFilterMode = 0;

    // Without a camera's queue the nodes live as long as this execution.
    std::unique_ptr<RenderNodeQueue> ownNodes;

    if (m_IndexedSize != m_Stream.size())
        IndexRecords();
    const std::uint8_t* const stream = m_Stream.data();
    for (const std::uint32_t offset : m_RecordOffsets)
    {
        const std::uint8_t* record = stream + offset;
        // Indexing refused every id beyond the command list, so the switch needs no range test.
        switch (static_cast<Command>(Read<std::uint32_t>(record, 0)))
        {
        case kSetViewport:
            device.SetViewportRect(ViewportPixels(record));
            break;
        case kClearRenderTarget:
        {
            float colour[4];
            std::memcpy(colour, record + 4, sizeof(colour));
            ClearActiveRenderTarget(device, Read<std::uint32_t>(record, 20), colour,
                                    Read<float>(record, 24), Read<std::uint32_t>(record, 28));
            break;
        }
        case kGetTemporaryRT:
        {
            if (TempRenderTexturePool* pool = GetTempRenderTexturePool())
            {
                std::int32_t words[8];
                std::memcpy(words, record + 8, sizeof(words));
                RenderTextureDesc desc;
                desc.width = words[0];
                desc.height = words[1];
                desc.antiAliasing = words[2];
                desc.volumeDepth = words[3];
                desc.colorFormat = words[4];
                desc.depthFormat = words[5];
                desc.dimension = words[6];
                desc.samplingMode = words[7];
                desc.vrUsage = Read<std::int32_t>(record, 40);
                desc.flags = Read<std::uint32_t>(record, 44);
                if (record[52] != 0)
                    desc.vrUsage = 0; // the device renders no stereo
                const std::int32_t texture = pool->AcquireWithDesc(desc);
                if (texture != 0)
                    m_ActiveTempRTs->push_back({Read<std::int32_t>(record, 4), texture});
            }
            break;
        }
        case kSetRenderTarget:
        {
            // A render texture by instance id, a built-in or a temporary target, else the
            // screen (type 2).
            const std::int32_t type = Read<std::int32_t>(record, 8);
            Texture* texture = ResolveTexture(record + 4, "SetRenderTarget");
            RenderTexture* target = texture != nullptr && texture->Is<RenderTexture>()
                                        ? static_cast<RenderTexture*>(texture)
                                        : nullptr;
            if (target != nullptr || type == 2)
            {
                RenderTexture::BindAsRenderTarget(target, Read<std::int32_t>(record, 16),
                                                  Read<std::int32_t>(record, 20),
                                                  Read<std::int32_t>(record, 24), 0);
                targetsChanged = true;
            }
            break;
        }
        case kCopyTexture:
            if (Texture* source = ResolveTexture(record + 4, "Copy source"))
                if (Texture* destination = ResolveTexture(record + 40, "Copy destination"))
                    CopyTextureInMode(record, source, destination);
            break;
        case kSetRenderTargetMulti:
            if (BindRenderTargets(record))
                targetsChanged = true;
            break;
        case kDrawProcedural:
        case kDrawProceduralIndirect:
            DrawProcedural(device, record);
            break;
        case kBlit:
            if (Blit(record))
                targetsChanged = true;
            break;
        case kSetShadowSamplingMode:
        {
            Texture* texture = ResolveTexture(record + 4);
            if (texture == nullptr || !texture->Is<RenderTexture>() ||
                static_cast<RenderTexture*>(texture)->GetColorFormat() !=
                    kRenderTextureFormatShadowMap)
                break;
            shadowSampled = static_cast<RenderTexture*>(texture);
            shadowFilterMode = shadowSampled->GetSettings().m_FilterMode;
            const std::int32_t mode = Read<std::int32_t>(record, 16);
            shadowSampled->SetShadowSamplingMode(mode);
            if (mode == 1)
                shadowSampled->ChangeFilterMode(0); // point
            break;
        }
        case kSetGlobalFloat:
            if (ShaderPropertySheet* sheet = GlobalSheet();
                sheet != nullptr && IsSheetProperty(Read<std::uint32_t>(record, 4)))
                sheet->SetFloatValue(Read<std::int32_t>(record, 4), Read<float>(record, 8));
            break;
        case kSetGlobalVector:
        {
            const std::uint32_t property = Read<std::uint32_t>(record, 4);
            const std::uint32_t index = property & kBuiltinIndexMask;
            Vector4f value;
            std::memcpy(&value, record + 8, 16);
            if ((property & kBuiltinTagMask) == kBuiltinVectorParamIdBit && index < kShaderVecCount)
                device.GetBuiltinParamValues().SetVectorParam(int(index), value);
            else if (ShaderPropertySheet* sheet = GlobalSheet();
                     sheet != nullptr && IsSheetProperty(property))
                sheet->SetVectorValue(std::int32_t(property), value);
            break;
        }
        case kSetGlobalMatrix:
        {
            const std::uint32_t property = Read<std::uint32_t>(record, 4);
            const std::uint32_t index = property & kBuiltinIndexMask;
            if ((property & kBuiltinTagMask) == kBuiltinMatrixParamIdBit && index < kShaderMatCount)
                device.GetBuiltinParamValues().SetMatrixParam(int(index), ReadMatrix(record, 8));
            else if (ShaderPropertySheet* sheet = GlobalSheet();
                     sheet != nullptr && IsSheetProperty(property))
                sheet->SetMatrixValue(std::int32_t(property), ReadMatrix(record, 8));
            break;
        }
        case kSetGlobalTexture:
            if (ShaderPropertySheet* sheet = GlobalSheet();
                sheet != nullptr && IsSheetProperty(Read<std::uint32_t>(record, 4)))
                SetTextureFromObject(*sheet, Read<std::int32_t>(record, 4),
                                     ResolveTexture(record + 8));
            break;
        case kSetGlobalBuffer:
            if (ShaderPropertySheet* sheet = GlobalSheet();
                sheet != nullptr && IsSheetProperty(Read<std::uint32_t>(record, 4)))
                sheet->SetBufferValue(Read<std::int32_t>(record, 4), Read<std::uint32_t>(record, 8));
            break;
        case kSetGlobalFloatArray:
            SetGlobalArray(record, ShaderPropertySheet::kSectionFloats);
            break;
        case kSetGlobalVectorArray:
            SetGlobalArray(record, ShaderPropertySheet::kSectionVectors);
            break;
        case kSetGlobalMatrixArray:
            SetGlobalArray(record, ShaderPropertySheet::kSectionMatrices);
            break;
        case kSetViewProjectionMatrices:
            if (record[132] != 0)
                device.StoreProjectionMatrix(ReadMatrix(record, 4));
            if (record[133] != 0)
                device.StoreViewMatrix(ReadMatrix(record, 68));
            else
                device.UpdateDerivedMatrices();
            break;
        case kSetGlobalDepthBias:
            device.SetGlobalDepthOffset(Read<float>(record, 4), Read<float>(record, 8));
            break;
        case kSetShaderKeyword:
        {
            const std::uint32_t keyword = Read<std::uint32_t>(record, 4);
            if (keyword < std::uint32_t(RenderLoopState::kKeywordCount))
                state.keywords.set(keyword, record[8] != 0);
            break;
        }
        case kIssuePluginEvent:
        {
            const std::size_t pointer = PointerStart(offset);
            GfxNativePluginCallback callback = Read<GfxNativePluginCallback>(record, pointer);
            const std::uint32_t event = Read<std::uint32_t>(record, pointer + 8);
            if (callback != nullptr)
                device.RunNativePluginEventWithData(
                    callback, reinterpret_cast<void*>(static_cast<std::uintptr_t>(event)));
            break;
        }
        case kDrawRenderer:
        case kDrawMesh:
        case kDrawMeshInstanced:
        case kDrawMeshInstancedIndirect:
            RunNodeDraw(device, state, record, ownNodes);
            break;
        case kSetComputeParams:
        case kSetComputeTextureParam:
        case kSetComputeBufferParam:
        case kDispatchCompute:
            RunComputeRecord(record);
            break;
        case kCopyCounterValue:
        {
            const std::size_t pointer = PointerStart(offset);
            ComputeBuffer::CopyCount(Read<const ComputeBuffer*>(record, pointer),
                                     Read<const ComputeBuffer*>(record, pointer + 8),
                                     Read<std::uint32_t>(record, pointer + 16));
            break;
        }
        // Markers never do anything.
        case kMarkerBegin:
        case kMarkerEnd:
            break;
        case kCommandCount:
        default:
            __builtin_unreachable();
        }
    }
    if (m_IndexEndsInError)
        LogBadRecord(m_RecordOffsets.empty()
                         ? kNoCommandYet
                         : Read<std::uint32_t>(stream, m_RecordOffsets.back()));

    if (!keepState)
    {
        if (shadowSampled != nullptr)
        {
            shadowSampled->SetShadowSamplingMode(0);
            shadowSampled->ChangeFilterMode(shadowFilterMode);
        }
        saved.Restore(device, state, targetsChanged);
    }
}

void RenderingCommandBuffer::RunNodeDraw(GfxDevice& device, RenderLoopState& state,
                                         const std::uint8_t* record,
                                         std::unique_ptr<RenderNodeQueue>& ownNodes)
{
    // The property block index of each node-creating record, by command id.
    static constexpr std::size_t kBlockOffsets[] = {0, 80, 0, 0, 16, 24};
    const std::uint32_t id = Read<std::uint32_t>(record, 0);
    const NodeDraw draws[] = {g_NodeDraws.drawRenderer, g_NodeDraws.drawMesh, nullptr, nullptr,
                              g_NodeDraws.drawMeshInstanced, g_NodeDraws.drawMeshInstancedIndirect};
    const NodeDraw draw = draws[id];
    if (draw == nullptr)
        return;
    RenderNodeQueue* queue = state.nodeQueue;
    if (queue == nullptr)
    {
        if (ownNodes == nullptr)
            ownNodes = std::make_unique<RenderNodeQueue>(kMemTempAlloc);
        queue = ownNodes.get();
    }
    const ShaderPropertySheet* block =
        kBlockOffsets[id] != 0 ? PropertyBlock(Read<std::int32_t>(record, kBlockOffsets[id]))
                               : nullptr;
    draw(NodeDrawContext{this, &device, &state, queue, block}, record);
}

void RenderingCommandBuffer::FillBuiltinTargets()
{
    std::fill(std::begin(m_BuiltinTargets), std::end(m_BuiltinTargets), nullptr);
    const Camera* camera = RenderManager::GetCurrentCamera();
    if (camera == nullptr)
        return;
    if (const CameraStackRenderingState* stack = RenderManager::GetCurrentStackState())
        for (int type = 0; type < kBuiltinTargetCount; ++type)
            m_BuiltinTargets[type] = stack->builtinTextures[type];
    m_BuiltinTargets[1] = nullptr;
    m_BuiltinTargets[2] = camera->GetCurrentTargetTexture();
}

void RenderingCommandBuffer::RunComputeRecord(const std::uint8_t* record) const
{
    auto* shader = static_cast<ComputeShader*>(
        InstanceIdToObjectOfType(Read<std::int32_t>(record, 4), ComputeShader::s_TypeRecord));
    if (shader == nullptr)
        return;
    const auto word = [record](std::size_t at) { return Read<std::uint32_t>(record, at); };
    switch (word(0))
    {
    case kSetComputeParams:
        shader->SetValueParam(std::int32_t(word(8)), word(12), record + 16);
        break;
    case kSetComputeTextureParam:
        if (const Texture* texture = ResolveTexture(record + 16, "SetComputeTextureParam"))
            shader->SetTextureParam(word(8), std::int32_t(word(12)),
                                    std::int32_t(texture->TextureIdOf()),
                                    texture->TextureDimension());
        break;
    case kSetComputeBufferParam:
        shader->SetBufferParam(word(8), std::int32_t(word(12)), std::int32_t(word(16)));
        break;
    default:
        // A dispatch; indirect when it names an argument buffer.
        if (word(24) != 0)
            shader->DispatchIndirect(word(8), word(24), word(28));
        else
            shader->Dispatch(word(8), int(word(12)), int(word(16)), int(word(20)));
        break;
    }
}

void RenderingCommandBuffer::IndexRecords()
{
    m_RecordOffsets.clear();
    m_IndexEndsInError = false;
    std::size_t offset = 0;
    while (offset < m_Stream.size())
    {
        const std::size_t size = RecordSize(offset);
        if (size == 0 || offset > 0xFFFFFFFFu)
        {
            m_IndexEndsInError = true;
            m_BadRecordOffset = offset;
            break;
        }
        m_RecordOffsets.push_back(std::uint32_t(offset));
        offset = (offset + size + 3) & ~std::size_t(3);
    }
    m_IndexedSize = m_Stream.size();
}

void RenderingCommandBuffer::LogBadRecord(std::uint32_t previous) const
{
    const std::size_t remaining = m_Stream.size() - m_BadRecordOffset;
    const std::uint32_t id = remaining >= 4
                                 ? Read<std::uint32_t>(m_Stream.data() + m_BadRecordOffset, 0)
                                 : kCommandCount;
    if (id >= kCommandCount)
        LogOnce(FormatString("Unknown RenderingCommandBuffer command: %d (previous command: %d) "
                             "in %s",
                             int(id), int(previous), m_Name.c_str()),
                false);
    else
        LogOnce(FormatString("RenderingCommandBuffer: command %d at byte %zu runs past the end "
                             "of the stream in %s",
                             int(id), m_BadRecordOffset, m_Name.c_str()),
                false);
}

void RenderingCommandBuffer::CleanupAfterExecution()
{
    if (TempRenderTexturePool* pool = GetTempRenderTexturePool())
        for (const TempTarget& target : m_OwnTempTargets)
            pool->Release(target.textureId);
    m_OwnTempTargets.clear();
    m_ActiveTempRTs = nullptr;
    std::fill(std::begin(m_BuiltinTargets), std::end(m_BuiltinTargets), nullptr);
    ReleaseRetainedMaterials();
}

void RenderEventsContext::Init(int eventCount)
{
    Destroy();
    m_Buffers.resize(size_t(std::max(eventCount, 0)));
    m_Masks.resize(m_Buffers.size());
}

void RenderEventsContext::CopyFrom(RenderEventsContext& source)
{
    Destroy();
    m_Buffers = source.m_Buffers;
    m_Masks = source.m_Masks;
    for (auto& list : source.m_Buffers)
        for (RenderingCommandBuffer*& buffer : list)
            buffer = new RenderingCommandBuffer(*buffer);
}

void RenderEventsContext::Destroy()
{
    RemoveAll();
    m_Buffers.clear();
    m_Masks.clear();
}

void RenderEventsContext::RemoveAll()
{
    for (int event = 0; event < EventCount(); ++event)
        RemoveEvent(event);
}

void RenderEventsContext::RemoveEvent(int event)
{
    if (event < 0 || event >= EventCount())
        return;
    for (RenderingCommandBuffer* buffer : m_Buffers[size_t(event)])
        buffer->Release();
    m_Buffers[size_t(event)].clear();
    m_Masks[size_t(event)].clear();
}

void RenderEventsContext::Add(int event, RenderingCommandBuffer* buffer, std::int32_t passMask)
{
    if (event < 0 || event >= EventCount() || buffer == nullptr)
        return;
    buffer->Retain();
    m_Buffers[size_t(event)].push_back(buffer);
    m_Masks[size_t(event)].push_back(passMask);
}

int RenderEventsContext::CountCommandBuffers() const
{
    int count = 0;
    for (const auto& list : m_Buffers)
        count += int(list.size());
    return count;
}

RenderingCommandBuffer* RenderEventsContext::BufferAt(int event, int index) const
{
    if (event < 0 || event >= EventCount() || index < 0 ||
        index >= int(m_Buffers[size_t(event)].size()))
        return nullptr;
    return m_Buffers[size_t(event)][size_t(index)];
}

void RenderEventsContext::ExecuteEvent(int event, std::int32_t mask, GfxDevice& device,
                                       RenderLoopState& state)
{
    if (event < 0 || event >= EventCount())
        return;
    const auto& buffers = m_Buffers[size_t(event)];
    const auto& masks = m_Masks[size_t(event)];
    for (size_t i = 0; i < buffers.size(); ++i)
        if ((masks[i] & mask) != 0)
            buffers[i]->Execute(device, state, false, nullptr);
}

void RenderEventsContext::CleanupAfterExecution()
{
    for (const auto& list : m_Buffers)
        for (RenderingCommandBuffer* buffer : list)
            buffer->CleanupAfterExecution();
}
