#include "Runtime/Camera/Halo.h"

#include "Runtime/Camera/DeviceMatrixBackup.h"
#include "Runtime/Camera/GUITextureMaterial.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GeometryJobTasks.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/MessageHandlerRegistry.h"
#include "Runtime/Objects/MessageParameterTypes.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/Transform/TransformMessages.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Serialization/ColorRGBA32SerializeTraits.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferOverrides.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

#include <algorithm>
#include <cmath>
#include <memory>

TypeRecord Halo::s_TypeRecord;
TypeRecord HaloLayer::s_TypeRecord;

namespace
{
std::unique_ptr<HaloList> s_HaloList;
PPtr<Material> s_HaloMaterial;

// What the geometry jobs of one draw read; set before they are scheduled, left alone until
// they are done.
const HaloBlock* s_JobBlocks = nullptr;
bool s_JobLinearColours = false;

std::uint32_t Packed(ColorRGBA32 c)
{
    return std::uint32_t(c.r) | (std::uint32_t(c.g) << 8) | (std::uint32_t(c.b) << 16) |
           (std::uint32_t(c.a) << 24);
}

std::uint8_t ToLinear(std::uint8_t channel)
{
    const float x = float(channel) / 255.0f;
    float linear;
    if (x <= 0.04045f)
        linear = x / 12.92f;
    else if (x < 1.0f)
        linear = std::pow((x + 0.055f) / 1.055f, 2.4f);
    else if (x == 1.0f)
        linear = 1.0f;
    else
        linear = std::pow(x, 2.2f);
    return std::uint8_t(std::lround(std::clamp(linear, 0.0f, 1.0f) * 255.0f));
}

// The border points of the shape, in strip order, and their texture coordinates.
constexpr float kBorder[9][2] = {{-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0},
                                 {1, 1},  {0, 1},   {-1, 1}, {-1, 0}};
constexpr float kBorderUV[9][2] = {{0, 0.5f}, {0, 0}, {0.5f, 0}, {1, 0},   {1, 0.5f},
                                   {1, 1},    {0.5f, 1}, {0, 1}, {0, 0.5f}};

// c, c, b1, c, b2, c, ..., b9, c, c.
void WriteStrip(const Vector3f& centre, const Vector3f (&border)[9], std::uint32_t colour,
                GUITextureVertex* out)
{
    const GUITextureVertex c{centre.x, centre.y, centre.z, colour, 0.5f, 0.5f};
    int at = 0;
    out[at++] = c;
    out[at++] = c;
    for (int i = 0; i < 9; ++i)
    {
        out[at++] = {border[i].x, border[i].y, border[i].z, colour, kBorderUV[i][0],
                     kBorderUV[i][1]};
        out[at++] = c;
    }
    out[at++] = c;
}

void FillJob(void* jobData, unsigned jobIndex)
{
    auto& job = static_cast<SharedGeometryFillJob*>(jobData)[jobIndex];
    if (job.vertexWritePointer == nullptr)
        return;
    FillHaloBlockGeometry(s_JobBlocks[job.word], s_JobLinearColours,
                          static_cast<GUITextureVertex*>(job.vertexWritePointer));
}

void HandleTransformChanged(Object* receiver, std::int32_t, MessageData&)
{
    static_cast<Halo*>(receiver)->UpdateRecord();
}
} // namespace

std::int32_t HaloList::Add()
{
    HaloRecord record;
    record.id = m_Records.empty() ? 1 : m_Records.back().id + 1;
    record.colour = ColorRGBA32(0, 0, 0, 255);
    m_Records.push_back(record);
    return record.id;
}

void HaloList::Remove(std::int32_t id)
{
    m_Records.erase(std::remove_if(m_Records.begin(), m_Records.end(),
                                   [id](const HaloRecord& r) { return r.id == id; }),
                    m_Records.end());
}

void HaloList::Update(std::int32_t id, const Vector3f& position, ColorRGBA32 colour, float size,
                      std::uint32_t layerMask)
{
    for (HaloRecord& record : m_Records)
        if (record.id == id)
        {
            record.position = position;
            record.colour = colour;
            record.size = size;
            record.layerMask = layerMask;
            return;
        }
}

HaloList& GetHaloList()
{
    if (!s_HaloList)
        s_HaloList = std::make_unique<HaloList>();
    return *s_HaloList;
}

void DestroyHaloList()
{
    s_HaloList.reset();
    s_HaloMaterial = PPtr<Material>();
}

ColorRGBA32 FadedHaloColour(ColorRGBA32 colour, float size, float z)
{
    if (z <= -2.0f * size)
        return colour;
    const int k = int(std::floor(z * (-255.0f / size) - 255.0f + 0.5f)) + 1;
    auto scale = [k](std::uint8_t channel) { return std::uint8_t(int(channel) * k / 256); };
    return ColorRGBA32(scale(colour.r), scale(colour.g), scale(colour.b), scale(colour.a));
}

void FillHaloBlockGeometry(const HaloBlock& block, bool linearColours, GUITextureVertex* out)
{
    for (int i = 0; i < block.count; ++i, out += HaloBlock::kVerticesPerHalo)
    {
        const HaloRecord& halo = block.halos[i];
        const float s = halo.size;
        ColorRGBA32 colour = FadedHaloColour(halo.colour, s, halo.viewPosition.z);
        if (linearColours)
            colour = ColorRGBA32(ToLinear(colour.r), ToLinear(colour.g), ToLinear(colour.b),
                                 colour.a);
        Vector3f border[9];
        Vector3f centre;
        if (!block.stereo)
        {
            const Vector3f& p = halo.viewPosition;
            centre = Vector3f(p.x, p.y, p.z + s * 0.333f);
            for (int b = 0; b < 9; ++b)
                border[b] = Vector3f(p.x + kBorder[b][0] * s, p.y + kBorder[b][1] * s, p.z);
        }
        else
        {
            const Vector3f& p = halo.position;
            const Vector3f toCamera = NormalizeSafe(block.cameraPosition - p, Vector3f(0, 0, 1));
            Vector3f right = Cross(Vector3f(0, 1, 0), toCamera);
            if (SqrMagnitude(right) < 1e-8f)
                right = Cross(Vector3f(1, 0, 0), toCamera);
            right = Normalize(right);
            const Vector3f up = Cross(toCamera, right);
            centre = p + toCamera * (s * 0.333f);
            for (int b = 0; b < 9; ++b)
                border[b] = p + right * (kBorder[b][0] * s) + up * (kBorder[b][1] * s);
        }
        WriteStrip(centre, border, Packed(colour), out);
    }
}

int RenderHalos(HaloList& list, const HaloView& view, PassContext& context,
                const BuiltinShaderSettings* haloShader)
{
    if (list.Records().empty() || view.replacementShader || haloShader == nullptr)
        return 0;
    Shader* shader = haloShader->GetMaterial(s_HaloMaterial, 1);
    Material* material = s_HaloMaterial;
    if (shader == nullptr || material == nullptr)
        return 0;

    std::vector<HaloBlock> blocks;
    for (const HaloRecord& record : list.Records())
    {
        const Vector3f viewPosition = view.worldToView.MultiplyPoint3(record.position);
        if (viewPosition.z > -record.size || (view.cullingMask & record.layerMask) == 0)
            continue;
        if (blocks.empty() || blocks.back().count == HaloBlock::kCapacity)
        {
            blocks.emplace_back();
            blocks.back().cameraPosition = view.cameraPosition;
            blocks.back().stereo = view.stereo;
        }
        HaloBlock& block = blocks.back();
        block.halos[block.count] = record;
        block.halos[block.count].viewPosition = viewPosition;
        ++block.count;
    }
    if (blocks.empty())
        return 0;

    GfxDevice& device = GetGfxDevice();
    std::vector<SharedGeometryFillJob> jobs(blocks.size());
    for (std::size_t i = 0; i < blocks.size(); ++i)
    {
        jobs[i].vertexCount = std::uint32_t(blocks[i].count * HaloBlock::kVerticesPerHalo);
        jobs[i].vertexStride = sizeof(GUITextureVertex);
        jobs[i].word = std::uint32_t(i);
    }
    s_JobBlocks = blocks.data();
    s_JobLinearColours = GetActiveColorSpaceSetting() == 1;
    DynamicVBOChunkHandle chunk;
    device.ScheduleGeometryFillJobs(&FillJob, nullptr, nullptr, jobs.data(),
                                    unsigned(jobs.size()), kPrimitiveTriangleStrip, &chunk);
    device.CommitPendingDynamicChunk();
    s_JobBlocks = nullptr;
    if (chunk.vertexWritePointer == nullptr)
        return int(blocks.size());

    DeviceMatrixBackup backup;
    backup.Save(device);
    Matrix4x4f identity;
    identity.SetIdentity();
    device.StoreWorldMatrix(identity);
    if (!view.stereo)
        device.StoreViewMatrix(identity);
    const std::int32_t channels =
        material->SetPass(0, context, Shader::GetActiveSubShaderIndex(*shader), 0);
    if (channels != -1)
        if (DynamicVBO* buffer = device.AcquireDynamicVBO())
            buffer->DrawChunk(chunk, std::uint32_t(channels), kGUITextureChannels,
                              GUITextureVertexDeclaration(device));
    return int(blocks.size());
}

Halo::Halo(MemLabelIdentifier label, ObjectCreationMode mode)
    : Behaviour(label, mode)
{
}

void Halo::ResetToDefaults()
{
    Behaviour::ResetToDefaults();
    m_Color = ColorRGBA32(128, 128, 128, 255);
    m_Size = 5.0f;
}

void Halo::ActivateAfterLoad(std::int32_t awakeMode)
{
    Behaviour::ActivateAfterLoad(awakeMode);
    if ((awakeMode & 1) == 0)
        UpdateRecord();
}

void Halo::AddToManager()
{
    m_RecordId = GetHaloList().Add();
    UpdateRecord();
}

void Halo::RemoveFromManager()
{
    if (m_RecordId != 0 && s_HaloList)
        s_HaloList->Remove(m_RecordId);
    m_RecordId = 0;
}

void Halo::UpdateRecord()
{
    if (m_RecordId == 0 || !s_HaloList)
        return;
    GameObject* gameObject = GetGameObject();
    if (gameObject == nullptr)
        return;
    const auto* transform = static_cast<const Transform*>(gameObject->QueryTransform());
    const Vector3f position = transform != nullptr ? transform->WorldPosition() : Vector3f();
    s_HaloList->Update(m_RecordId, position, m_Color, m_Size, 1u << gameObject->GetLayer());
}

void Halo::InitializeClass()
{
    GetMessageHandlerRegistry().RegisterHandler(s_TypeRecord, kOnTransformChanged,
                                                &HandleTransformChanged,
                                                &MessageParameterTypes::Int);
}

void Halo::CleanupClass()
{
    DestroyHaloList();
}

template <class TransferFunction>
void Halo::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_Color, "m_Color");
    transfer.Transfer(m_Size, "m_Size");
}

DEFINE_FIELD_TRANSFERS_WITHOUT_REFERENCES(Halo, Behaviour, TransferFields)
