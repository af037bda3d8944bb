// The skinned mesh renderer's side of cloth: its skin goes to CPU vertices that the cloth moves,
// and the moved vertices come back into the renderer's device buffer.
#include "Runtime/Meshes/Renderers/SkinnedMeshRenderer.h"

#include "Runtime/Core/Math/Geometry/AABBUtility.h"
#include "Runtime/Core/Utilities/ModuleInterfaces.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Meshes/Renderers/SkinnedMeshRendererManager.h"
#include "Runtime/Meshes/SharedGfxBuffer.h"
#include "Runtime/Meshes/SkinDeformJob.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Physics3D/Cloth.h"
#include "Runtime/Physics3D/ICloth.h"

#include <algorithm>
#include <cstring>

namespace
{
void FinishClothStep()
{
    if (ICloth* module = GetIClothInterface())
        module->FinishClothStep();
}
} // namespace

void SkinnedMeshRenderer::SetCloth(Velta::Cloth* cloth)
{
    if (cloth == m_Cloth)
        return;
    if (m_Cloth != nullptr)
    {
        FinishClothStep();
        ReleaseClothSkin();
        m_HasClothRootPose = false;
        m_Cloth->ForgetRenderer(*this);
    }
    if (SkinnedMeshRendererManager* manager = GetSkinnedMeshRendererManagerPtr())
        manager->MarkRecordDirty(*this);
    m_Cloth = cloth;
    // The world matrix turns rigid with a cloth and back without one.
    MarkTransformDirty();
}

const SkinnedClothRootPose* SkinnedMeshRenderer::GetClothRootPose() const
{
    return m_HasClothRootPose ? &m_ClothRootPose : nullptr;
}

SkinnedClothRootPose SkinnedMeshRenderer::TakeClothRootPose() const
{
    const Transform& root = *GetActualRootBone();
    SkinnedClothRootPose pose;
    root.WorldPositionAndRotation(pose.position, pose.rotation);
    pose.lossyScale = root.LossyWorldScale();
    pose.worldToLocal = root.WorldToLocalMatrix();
    return pose;
}

void SkinnedMeshRenderer::ReleaseClothSkin()
{
    if (m_ClothSkin != nullptr)
        m_ClothSkin->Release();
    m_ClothSkin = nullptr;
}

bool SkinnedMeshRenderer::PrepareClothSkin()
{
    if (m_Cloth == nullptr || m_CachedMesh == nullptr)
        return false;
    if (ICloth* module = GetIClothInterface())
        module->SkinnedMeshChanged(*m_Cloth, *this);
    ReleaseClothSkin();
    if (m_Cloth == nullptr || GetActualRootBone() == nullptr)
        return false;
    m_ClothRootPose = TakeClothRootPose();
    m_HasClothRootPose = true;
    m_ClothSkin = PrepareSkin(kSkinNoDeviceBuffer | kSkinToCpuVertices);
    if (m_ClothSkin == nullptr)
    {
        m_HasClothRootPose = false;
        return false;
    }
    // The skin may run on a worker while the main thread goes on.
    m_ClothSkin->mesh = m_CachedMesh->AcquireSharedData();
    return true;
}

void SkinnedMeshRenderer::PassSkinToCloth(bool readBackNow)
{
    SkinDeformJob* job = m_ClothSkin;
    if (job == nullptr || m_Cloth == nullptr)
        return;
    job->Run();
    std::uint8_t* vertices = m_CpuSkinnedVertices.data();
    auto* normals = job->hasNormals ? reinterpret_cast<float*>(vertices + job->normalOffset) : nullptr;
    auto* tangents =
        job->hasTangents ? reinterpret_cast<float*>(vertices + job->tangentOffset) : nullptr;
    if (ICloth* module = GetIClothInterface())
        module->SkinningDone(*m_Cloth, reinterpret_cast<float*>(vertices), normals, tangents,
                             int(job->destinationStride), readBackNow);
    ReleaseClothSkin();
}

void SkinnedMeshRenderer::UploadClothVertices()
{
    m_HasClothRootPose = false;
    if (m_Cloth == nullptr || m_CachedMesh == nullptr || m_CpuSkinnedVertices.empty() ||
        GetGfxDevicePointer() == nullptr)
        return;
    SharedGfxBuffer* buffer = EnsureSkinnedBuffer();
    if (buffer == nullptr || buffer->GetBuffer() == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    const std::uint32_t size =
        std::min<std::uint32_t>(buffer->GetDesc().size, std::uint32_t(m_CpuSkinnedVertices.size()));
    if (void* target = device.BeginBufferWrite(buffer->GetBuffer(), 0, size))
    {
        std::memcpy(target, m_CpuSkinnedVertices.data(), size);
        device.UnmapGfxBuffer(buffer->GetBuffer(), 0, size);
    }
    if (const Transform* root = GetActualRootBone())
    {
        m_AABB = TransformAABB(m_Cloth->GetWorldBounds(), root->WorldToLocalMatrix());
        m_DirtyAABB = false;
        MarkTransformDirty();
    }
}

void SkinnedMeshRenderer::ReskinForCloth()
{
    FinishClothStep();
    if (PrepareClothSkin())
        PassSkinToCloth(true);
    m_HasClothRootPose = false;
}
