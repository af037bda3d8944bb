#include "Runtime/Camera/LensFlare.h"

#include "Runtime/Camera/DeviceMatrixBackup.h"
#include "Runtime/Camera/GUITextureMaterial.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Core/Utilities/ModuleInterfaces.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/MessageHandlerRegistry.h"
#include "Runtime/Objects/MessageParameterTypes.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/Transform/TransformMessages.h"
#include "Runtime/Physics3D/IRaycast.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Serialization/BitFieldSerializeTraits.h"
#include "Runtime/Serialization/MathSerializeTraits.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferOverrides.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/Texture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

TypeRecord Flare::s_TypeRecord;
TypeRecord LensFlare::s_TypeRecord;
TypeRecord FlareLayer::s_TypeRecord;

namespace
{
std::unique_ptr<FlareManager> s_FlareManager;

float ToGamma(float b)
{
    if (b <= 0.0f)
        return 0.0f;
    if (b <= 0.0031308f)
        return 12.92f * b;
    if (b < 1.0f)
        return 1.055f * std::pow(b, 1.0f / 2.4f) - 0.055f;
    if (b == 1.0f)
        return 1.0f;
    return std::pow(b, 1.0f / 2.2f);
}

float ToLinear(float x)
{
    if (x <= 0.04045f)
        return x / 12.92f;
    if (x < 1.0f)
        return std::pow((x + 0.055f) / 1.055f, 2.4f);
    if (x == 1.0f)
        return 1.0f;
    return std::pow(x, 2.2f);
}

std::uint32_t Byte(float value)
{
    return std::uint32_t(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

std::uint32_t PackedColour(const ColorRGBA& c, bool linear)
{
    std::uint32_t r = Byte(c.r), g = Byte(c.g), b = Byte(c.b);
    if (linear)
    {
        r = Byte(ToLinear(float(r) / 255.0f));
        g = Byte(ToLinear(float(g) / 255.0f));
        b = Byte(ToLinear(float(b) / 255.0f));
    }
    return r | (g << 8) | (b << 16) | (Byte(c.a) << 24);
}

ColorRGBA Times(const ColorRGBA& a, const ColorRGBA& b)
{
    return ColorRGBA(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a);
}

ColorRGBA Times(const ColorRGBA& a, float k)
{
    return ColorRGBA(a.r * k, a.g * k, a.b * k, a.a * k);
}

void HandleTransformChanged(Object* receiver, std::int32_t, MessageData&)
{
    static_cast<LensFlare*>(receiver)->UpdateRecord();
}

// (x, y) in 0..1 on screen and the distance along the view.
Vector3f WorldToViewport(const FlareView& view, const Vector3f& point)
{
    const Vector3f inView = view.worldToView.MultiplyPoint3(point);
    const Vector4f clip = view.projection * Vector4f(inView.x, inView.y, inView.z, 1.0f);
    if (clip.w == 0.0f)
        return Vector3f(-1.0f, -1.0f, -inView.z);
    return Vector3f((clip.x / clip.w + 1.0f) * 0.5f, (clip.y / clip.w + 1.0f) * 0.5f, -inView.z);
}
} // namespace

// --- Flare asset --------------------------------------------------------------------------

template <class TransferFunction>
void FlareElement::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_ImageIndex, "m_ImageIndex");
    transfer.Transfer(m_Position, "m_Position");
    transfer.Transfer(m_Size, "m_Size");
    transfer.Transfer(m_Color, "m_Color");
    transfer.Transfer(m_UseLightColor, "m_UseLightColor");
    transfer.Transfer(m_Rotate, "m_Rotate");
    transfer.Transfer(m_Zoom, "m_Zoom");
    transfer.Transfer(m_Fade, "m_Fade");
    transfer.Align();
}

Flare::Flare(MemLabelIdentifier label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_Elements(1)
{
}

void Flare::ResetToDefaults()
{
    NamedObject::ResetToDefaults();
    m_FlareTexture = PPtr<Texture>();
    m_TextureLayout = 0;
    m_Elements.assign(1, FlareElement());
    m_UseFog = true;
}

template <class TransferFunction>
void Flare::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_FlareTexture, "m_FlareTexture");
    if constexpr (TransferFunction::IsReferenceRemap())
        return;
    else
    {
        transfer.Transfer(m_TextureLayout, "m_TextureLayout");
        transfer.Transfer(m_Elements, "m_Elements");
        transfer.Transfer(m_UseFog, "m_UseFog");
        transfer.Align();
    }
}

DEFINE_FIELD_TRANSFERS(Flare, NamedObject, TransferFields)

FlareCell FlareTextureCell(int layout, std::uint32_t index, float hu, float hv)
{
    FlareCell cell{0.0f, 0.0f, 1.0f, 0.5f};
    bool keepLowerEdges = false;
    const int i = int(index);
    if (layout <= 0)
    {
        if (i >= 1)
        {
            const int column = (i - 1) % 2, row = (i - 1) / 2;
            cell = {column * 0.5f, 0.5f + row * 0.25f, column * 0.5f + 0.5f, 0.75f + row * 0.25f};
        }
    }
    else if (layout == 1)
    {
        keepLowerEdges = i <= 2;
        if (i == 1)
            cell = {0.0f, 0.5f, 0.5f, 0.75f};
        else if (i == 2)
            cell = {0.0f, 0.75f, 0.5f, 1.0f};
        else if (i >= 3)
        {
            const float u = (i % 2 == 1) ? 0.5f : 0.75f;
            const float v = 0.5f + float((i - 3) / 2) * 0.125f;
            cell = {u, v, u + 0.25f, v + 0.125f};
        }
    }
    else
    {
        const int n = layout - 1;
        const float step = 1.0f / float(n);
        const int column = i % n, row = i / n;
        cell = {column * step, row * step, (column + 1) * step, (row + 1) * step};
    }
    if (!keepLowerEdges)
    {
        cell.umin += hu;
        cell.vmin += hv;
    }
    cell.umax -= hu;
    cell.vmax -= hv;
    return cell;
}

// --- Manager ------------------------------------------------------------------------------

int FlareManager::AddFlare()
{
    for (std::size_t i = 0; i < m_Records.size(); ++i)
        if (!m_Records[i].inUse)
        {
            m_Records[i].inUse = true;
            for (auto& [camera, fades] : m_Fades)
                fades[i] = 0.0f;
            return int(i);
        }
    m_Records.emplace_back();
    m_Records.back().inUse = true;
    for (auto& [camera, fades] : m_Fades)
        fades.push_back(0.0f);
    return int(m_Records.size() - 1);
}

void FlareManager::UpdateFlare(int handle, const FlareRecord& record)
{
    if (handle < 0 || std::size_t(handle) >= m_Records.size())
        return;
    m_Records[std::size_t(handle)] = record;
    m_Records[std::size_t(handle)].inUse = true;
}

void FlareManager::RemoveFlare(int handle)
{
    if (handle >= 0 && std::size_t(handle) < m_Records.size())
        m_Records[std::size_t(handle)].inUse = false;
}

void FlareManager::AddCamera(std::int32_t cameraKey)
{
    m_Fades[cameraKey].assign(m_Records.size(), 0.0f);
}

void FlareManager::RemoveCamera(std::int32_t cameraKey)
{
    m_Fades.erase(cameraKey);
}

const std::vector<float>* FlareManager::FadeValues(std::int32_t cameraKey) const
{
    const auto found = m_Fades.find(cameraKey);
    return found != m_Fades.end() ? &found->second : nullptr;
}

std::vector<float>* FlareManager::FadeValues(std::int32_t cameraKey)
{
    const auto found = m_Fades.find(cameraKey);
    return found != m_Fades.end() ? &found->second : nullptr;
}

float StepFlareFade(float current, float target, float fadeSpeed, float timeStep)
{
    const float step = fadeSpeed * timeStep;
    if (target > current)
        return std::min(current + step, 1.0f);
    if (target < current)
        return std::max(current - step * 0.5f, 0.0f);
    return current;
}

void FlareManager::UpdateVisibility(const FlareView& view)
{
    std::vector<float>* fades = FadeValues(view.cameraKey);
    if (fades == nullptr)
        return;
    IRaycast* raycast = GetIRaycastInterface();
    for (std::size_t i = 0; i < m_Records.size() && i < fades->size(); ++i)
    {
        const FlareRecord& record = m_Records[i];
        if (!record.inUse)
            continue;
        const Vector3f point =
            record.directional ? view.cameraPosition + record.position : record.position;
        const Vector3f viewport = WorldToViewport(view, point);
        float target = (record.directional || viewport.z < view.farClip) && viewport.x > 0.0f &&
                               viewport.x < 1.0f && viewport.y > 0.0f && viewport.y < 1.0f
                           ? 1.0f
                           : 0.0f;
        if (target == 1.0f && raycast != nullptr)
        {
            Vector3f direction;
            float distance;
            if (record.directional)
            {
                direction = NormalizeSafe(-record.position, Vector3f(0, 0, -1));
                distance = 10000.0f;
            }
            else
            {
                const Vector3f toFlare = record.position - view.cameraPosition;
                distance = Magnitude(toFlare);
                direction = NormalizeSafe(toFlare, Vector3f(0, 0, 1));
            }
            RaycastHit hit;
            if (distance > 0.0f &&
                raycast->RaycastClosest(view.cameraPosition, direction, distance,
                                        ~record.ignoredLayers, kQueryTriggerUseGlobal, hit))
                target = 0.0f;
        }
        (*fades)[i] = StepFlareFade((*fades)[i], target, record.fadeSpeed, view.timeStep);
    }
}

int BuildFlareGeometry(const FlareRecord& record, const Flare& flare, float brightness,
                       const FlareView& view, float hu, float hv, bool linearColours,
                       GUITextureVertex* out)
{
    const Vector3f centre =
        record.directional
            ? view.worldToView.MultiplyVector3(-record.position * (2.0f * view.nearClip))
            : view.worldToView.MultiplyPoint3(record.position);
    const float depth = centre.z;
    const float ex = centre.x, ey = centre.y;
    const float length = std::sqrt(ex * ex + ey * ey);
    const float gx = length > 0.00001f ? ex / length : 1.0f;
    const float gy = length > 0.00001f ? ey / length : 0.0f;
    float b = brightness;
    if (flare.m_UseFog)
        b *= std::exp(-(view.fogDensity * depth) * (view.fogDensity * depth));
    const float encoded = ToGamma(b);

    Matrix4x4f viewToWorld;
    if (view.stereo)
        view.worldToView.InvertFull(viewToWorld);

    int quads = 0;
    for (const FlareElement& element : flare.m_Elements)
    {
        const FlareCell cell = FlareTextureCell(flare.m_TextureLayout, element.m_ImageIndex, hu, hv);
        const float s = depth * element.m_Size * (element.m_Zoom ? b * 0.01f : 0.01f);
        const float ax = element.m_Rotate ? s * 1.4f * gx : s;
        const float ay = element.m_Rotate ? s * 1.4f * gy : s;
        ColorRGBA colour = element.m_UseLightColor ? Times(element.m_Color, record.colour)
                                                   : Times(element.m_Color, encoded);
        if (element.m_UseLightColor && element.m_Fade)
            colour = Times(colour, encoded);
        const std::uint32_t packed = PackedColour(colour, linearColours);
        const float k = 1.0f - element.m_Position;
        const Vector3f p(ex * k, ey * k, depth);
        const float offsets[4][2] = {{-ax, -ay}, {ay, -ax}, {ax, ay}, {-ay, ax}};
        const float uvs[4][2] = {{cell.umax, 1.0f - cell.vmin},
                                 {cell.umin, 1.0f - cell.vmin},
                                 {cell.umin, 1.0f - cell.vmax},
                                 {cell.umax, 1.0f - cell.vmax}};
        Vector3f right(1, 0, 0), up(0, 1, 0), origin = p;
        if (view.stereo)
        {
            origin = viewToWorld.MultiplyPoint3(p);
            const Vector3f toCamera = NormalizeSafe(view.cameraPosition - origin, Vector3f(0, 0, 1));
            const Vector3f wanted = element.m_Rotate ? Vector3f(0, 1, 0) : view.cameraUp;
            right = Cross(wanted, toCamera);
            if (SqrMagnitude(right) < 1e-8f)
                right = Cross(element.m_Rotate ? view.cameraUp : Vector3f(1, 0, 0), toCamera);
            right = NormalizeSafe(right, Vector3f(1, 0, 0));
            up = Cross(toCamera, right);
        }
        for (int c = 0; c < 4; ++c)
        {
            const Vector3f corner = origin + right * offsets[c][0] + up * offsets[c][1];
            out[4 * quads + c] = {corner.x, corner.y, corner.z, packed, uvs[c][0], uvs[c][1]};
        }
        ++quads;
    }
    return quads;
}

int FlareManager::RenderFlares(const FlareView& view, PassContext& context,
                               const BuiltinShaderSettings* flareShader)
{
    if (flareShader == nullptr)
        return 0;
    Shader* shader = flareShader->GetMaterial(m_Material, 1);
    Material* material = m_Material;
    if (shader == nullptr || material == nullptr)
        return 0;
    UpdateVisibility(view);
    const std::vector<float>* fades = FadeValues(view.cameraKey);
    if (fades == nullptr)
        return 0;

    struct Drawn
    {
        Texture* texture;
        std::vector<GUITextureVertex> vertices;
    };
    std::vector<Drawn> drawn;
    const bool linear = GetActiveColorSpaceSetting() == 1;
    for (std::size_t i = 0; i < m_Records.size() && i < fades->size(); ++i)
    {
        const FlareRecord& record = m_Records[i];
        if (!record.inUse || (*fades)[i] <= 0.0f)
            continue;
        Flare* flare = PPtr<Flare>(record.flareId);
        Texture* texture = flare != nullptr ? static_cast<Texture*>(flare->m_FlareTexture) : nullptr;
        if (texture == nullptr)
            continue;
        const auto [tx, ty] = texture->TexelSize();
        Drawn entry{texture, std::vector<GUITextureVertex>(flare->m_Elements.size() * 4)};
        const int quads = BuildFlareGeometry(record, *flare, record.brightness * (*fades)[i], view,
                                             tx * 0.5f, ty * 0.5f, linear, entry.vertices.data());
        entry.vertices.resize(std::size_t(quads) * 4);
        drawn.push_back(std::move(entry));
    }
    if (drawn.empty())
        return 0;

    GfxDevice& device = GetGfxDevice();
    DeviceMatrixBackup backup;
    backup.Save(device);
    Matrix4x4f identity;
    identity.SetIdentity();
    device.StoreWorldMatrix(identity);
    if (!view.stereo)
        device.StoreViewMatrix(identity);

    static const std::int32_t kFlareTexture = PropertyIdForName("_FlareTexture");
    const int subShader = Shader::GetActiveSubShaderIndex(*shader);
    std::size_t first = 0;
    while (first < drawn.size())
    {
        std::size_t last = first;
        std::vector<GUITextureVertex> run;
        while (last < drawn.size() && drawn[last].texture == drawn[first].texture)
        {
            run.insert(run.end(), drawn[last].vertices.begin(), drawn[last].vertices.end());
            ++last;
        }
        material->SetTexture(kFlareTexture, drawn[first].texture);
        const std::int32_t channels = material->SetPass(0, context, subShader, 0);
        DynamicVBO* buffer = device.AcquireDynamicVBO();
        const std::uint32_t quads = std::uint32_t(run.size() / 4);
        DynamicVBOChunkHandle chunk;
        if (channels != -1 && buffer != nullptr && quads != 0 &&
            buffer->ReserveChunk(sizeof(GUITextureVertex), quads * 4, quads * 6,
                                 kPrimitiveTriangles, chunk))
        {
            std::memcpy(chunk.vertexWritePointer, run.data(), run.size() * sizeof(GUITextureVertex));
            auto* indices = static_cast<std::uint16_t*>(chunk.indexWritePointer);
            for (std::uint32_t q = 0; q < quads; ++q)
                for (const std::uint32_t corner : {0u, 1u, 2u, 0u, 2u, 3u})
                    *indices++ = std::uint16_t(4 * q + corner);
            buffer->CommitChunk(chunk, quads * 4, quads * 6);
            buffer->DrawChunk(chunk, std::uint32_t(channels), kGUITextureChannels,
                              GUITextureVertexDeclaration(device));
        }
        first = last;
    }
    return int(drawn.size());
}

FlareManager& GetFlareManager()
{
    if (!s_FlareManager)
        s_FlareManager = std::make_unique<FlareManager>();
    return *s_FlareManager;
}

void DestroyFlareManager()
{
    s_FlareManager.reset();
}

// --- Components ---------------------------------------------------------------------------

LensFlare::LensFlare(MemLabelIdentifier label, ObjectCreationMode mode)
    : Behaviour(label, mode)
{
}

void LensFlare::ResetToDefaults()
{
    Behaviour::ResetToDefaults();
    m_Flare = PPtr<Flare>();
    m_Color = ColorRGBA(1.0f, 1.0f, 1.0f, 0.0f);
    m_Brightness = 1.0f;
    m_FadeSpeed = 3.0f;
    m_IgnoreLayers = BitField(6);
    m_Directional = false;
}

void LensFlare::ActivateAfterLoad(std::int32_t awakeMode)
{
    Behaviour::ActivateAfterLoad(awakeMode);
    if ((awakeMode & 1) == 0)
        UpdateRecord();
}

void LensFlare::AddToManager()
{
    m_Handle = GetFlareManager().AddFlare();
    UpdateRecord();
}

void LensFlare::RemoveFromManager()
{
    if (m_Handle != -1 && s_FlareManager)
        s_FlareManager->RemoveFlare(m_Handle);
    m_Handle = -1;
}

void LensFlare::UpdateRecord()
{
    GameObject* gameObject = GetGameObject();
    if (m_Handle == -1 || !s_FlareManager || gameObject == nullptr)
        return;
    const auto* transform = static_cast<const Transform*>(gameObject->QueryTransform());
    FlareRecord record;
    if (transform != nullptr)
        record.position = m_Directional
                              ? RotateVectorByQuat(transform->WorldRotation(), Vector3f(0, 0, 1))
                              : transform->WorldPosition();
    record.flareId = m_Flare.GetInstanceID();
    record.directional = m_Directional;
    record.colour = m_Color;
    record.layerMask = 1u << gameObject->GetLayer();
    record.ignoredLayers = m_IgnoreLayers.m_Bits;
    record.brightness = m_Brightness;
    record.fadeSpeed = m_FadeSpeed;
    s_FlareManager->UpdateFlare(m_Handle, record);
}

void LensFlare::InitializeClass()
{
    GetMessageHandlerRegistry().RegisterHandler(s_TypeRecord, kOnTransformChanged,
                                                &HandleTransformChanged,
                                                &MessageParameterTypes::Int);
}

void LensFlare::CleanupClass()
{
    DestroyFlareManager();
}

template <class TransferFunction>
void LensFlare::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_Flare, "m_Flare");
    if constexpr (TransferFunction::IsReferenceRemap())
        return;
    else
    {
        transfer.Transfer(m_Color, "m_Color");
        transfer.Transfer(m_Brightness, "m_Brightness");
        transfer.Transfer(m_FadeSpeed, "m_FadeSpeed");
        transfer.Transfer(m_IgnoreLayers, "m_IgnoreLayers");
        transfer.Transfer(m_Directional, "m_Directional");
        transfer.Align();
    }
}

DEFINE_FIELD_TRANSFERS(LensFlare, Behaviour, TransferFields)

void FlareLayer::AddToManager()
{
    if (GameObject* gameObject = GetGameObject())
        GetFlareManager().AddCamera(gameObject->GetInstanceID());
}

void FlareLayer::RemoveFromManager()
{
    if (GameObject* gameObject = GetGameObject(); gameObject != nullptr && s_FlareManager)
        s_FlareManager->RemoveCamera(gameObject->GetInstanceID());
}
