#include "Platform/PhysicsKit/KitPhysics.h"

#include "Platform/PhysicsKit/KitErrors.h"
#include "Platform/PhysicsKit/KitFoundation.h"
#include "Platform/PhysicsKit/KitMaterial.h"
#include "Platform/PhysicsKit/KitScene.h"

#include <algorithm>
#include <cmath>

namespace Velta::Kit
{
namespace
{
KitPhysics* g_Physics = nullptr;
}

KitPhysics::KitPhysics(KitFoundation& foundation, const KitTolerancesScale& scale)
    : m_Foundation(foundation), m_Scale(scale)
{
    g_Physics = this;
}

KitPhysics::~KitPhysics()
{
    for (KitMaterial* material : m_Materials)
        material->release();
    g_Physics = nullptr;
}

KitMaterial* KitPhysics::createMaterial(float staticFriction, float dynamicFriction,
                                        float restitution)
{
    if (m_Materials.size() >= kMaxMaterials)
    {
        KitReportError(kKitInvalidOperation, __FILE__, __LINE__,
                       "PxPhysics::createMaterial: limit of 64K materials reached.");
        return nullptr;
    }
    if (!(staticFriction >= 0) || !(dynamicFriction >= 0) ||
        !(restitution >= 0 && restitution <= 1) || !std::isfinite(staticFriction) ||
        !std::isfinite(dynamicFriction))
    {
        VELTA_KIT_INVALID_PARAMETER("PxPhysics::createMaterial: invalid material values");
        return nullptr;
    }
    auto* material = new KitMaterial;
    material->setStaticFriction(staticFriction);
    material->setDynamicFriction(dynamicFriction);
    material->setRestitution(restitution);
    m_Materials.push_back(material);
    return material;
}

void KitPhysics::releaseMaterial(KitMaterial& material)
{
    auto found = std::find(m_Materials.begin(), m_Materials.end(), &material);
    if (found == m_Materials.end())
        return;
    m_Materials.erase(found);
    material.release();
}

unsigned KitPhysics::getMaterials(KitMaterial** buffer, unsigned bufferSize,
                                  unsigned startIndex) const
{
    unsigned written = 0;
    for (unsigned i = startIndex; i < m_Materials.size() && written < bufferSize; ++i)
        buffer[written++] = m_Materials[i];
    return written;
}

KitScene* KitPhysics::createScene(const KitSceneDesc& desc)
{
    return new KitScene(desc);
}

KitPhysics* KitCreateBasePhysics(unsigned version, KitFoundation* foundation,
                                 const KitTolerancesScale& scale)
{
    if (!foundation || version != kKitVersion || g_Physics)
    {
        if (foundation)
            foundation->getErrorCallback().reportError(
                kKitInvalidOperation, "PxCreatePhysics: cannot create the physics object", __FILE__,
                __LINE__);
        return nullptr;
    }
    return new KitPhysics(*foundation, scale);
}
} // namespace Velta::Kit
