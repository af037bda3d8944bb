#pragma once

#include <vector>

namespace Velta::Kit
{
class KitFoundation;
class KitMaterial;
class KitScene;
struct KitSceneDesc;

struct KitTolerancesScale
{
    float length = 1;
    float mass = 1000;
    float speed = 10;
};

// The kit's factory of shared objects. It keeps its materials in creation order, so the first
// material made is the first that getMaterials returns; at most 65535 exist at once.
class KitPhysics
{
public:
    static constexpr unsigned kMaxMaterials = 65535;

    KitPhysics(KitFoundation& foundation, const KitTolerancesScale& scale);
    ~KitPhysics();
    KitPhysics(const KitPhysics&) = delete;
    KitPhysics& operator=(const KitPhysics&) = delete;

    const KitTolerancesScale& getTolerancesScale() const { return m_Scale; }
    // Null (with an error report) beyond the limit or for invalid values.
    KitMaterial* createMaterial(float staticFriction, float dynamicFriction, float restitution);
    void releaseMaterial(KitMaterial& material);
    unsigned getNbMaterials() const { return static_cast<unsigned>(m_Materials.size()); }
    unsigned getMaterials(KitMaterial** buffer, unsigned bufferSize, unsigned startIndex = 0) const;
    KitScene* createScene(const KitSceneDesc& desc);
    void release() { delete this; }

private:
    KitFoundation& m_Foundation;
    KitTolerancesScale m_Scale;
    std::vector<KitMaterial*> m_Materials;
};

// Null when no foundation is given, the version is wrong or a physics object exists already.
KitPhysics* KitCreateBasePhysics(unsigned version, KitFoundation* foundation,
                                 const KitTolerancesScale& scale);
} // namespace Velta::Kit
