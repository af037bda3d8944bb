#include "Runtime/Physics3D/PhysicsFuzzInput.h"

#include "Platform/PhysicsKit/KitGeometryQuery.h"
#include "Platform/PhysicsKit/KitHeightField.h"
#include "Platform/PhysicsKit/KitMaterial.h"
#include "Platform/PhysicsKit/KitMesh.h"
#include "Platform/PhysicsKit/KitShape.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Physics3D/BasicJoints.h"
#include "Runtime/Physics3D/CharacterController.h"
#include "Runtime/Physics3D/Cloth.h"
#include "Runtime/Physics3D/MeshCollider.h"
#include "Runtime/Physics3D/PhysicMaterial.h"
#include "Runtime/Physics3D/PhysicsManager.h"
#include "Runtime/Physics3D/PrimitiveColliders.h"
#include "Runtime/Physics3D/Rigidbody.h"
#include "Runtime/Physics3D/WheelCollider.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Storage/Cache/ObjectMemoryStreams.h"

#include <cstring>
#include <memory>

namespace
{
// An object outside the registry, with a destructor the input may call.
template <class T>
class Loose final : public T
{
public:
    Loose() : T(kMemDefault, kCreateObjectDefault) {}
    ~Loose() override = default;
};

using ObjectMemoryStreams::Read;
using ObjectMemoryStreams::Write;

template <class T>
PhysicsFuzzResult RoundTrip(dynamic_array<std::uint8_t>& bytes)
{
    {
        Loose<T> swapped;
        Read(swapped, bytes, &Object::TransferReadSwapped);
    }
    Loose<T> first;
    Read(first, bytes, &Object::TransferRead);
    dynamic_array<std::uint8_t> written = Write(first);
    Loose<T> second;
    Read(second, written, &Object::TransferRead);
    const bool same = ObjectMemoryStreams::SameBytes(written, Write(second));
    return same ? kPhysicsFuzzStable : kPhysicsFuzzRewriteDiffers;
}

template <class T>
std::vector<std::uint8_t> DefaultBytes()
{
    Loose<T> object;
    const dynamic_array<std::uint8_t> bytes = Write(object);
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

// Stored collision meshes: the first byte's bit 0 asks for a convex mesh, the rest are cooked
// bytes. A mesh they make, cooked again, must make a mesh of the same size.
PhysicsFuzzResult CookedMeshRoundTrip(dynamic_array<std::uint8_t>& bytes)
{
    using namespace Velta::Kit;
    if (bytes.empty())
        return kPhysicsFuzzStable;
    const bool convex = (bytes[0] & 1) != 0;
    std::unique_ptr<KitMeshBase, void (*)(KitMeshBase*)> first(
        KitCreateMeshFromBytes(convex, bytes.data() + 1, bytes.size() - 1),
        [](KitMeshBase* mesh) { mesh->release(); });
    if (!first)
        return kPhysicsFuzzStable;
    const std::vector<std::uint8_t> cooked = KitCookMeshToBytes(*first);
    std::unique_ptr<KitMeshBase, void (*)(KitMeshBase*)> second(
        KitCreateMeshFromBytes(convex, cooked.data(), cooked.size()),
        [](KitMeshBase* mesh) { mesh->release(); });
    if (!second)
        return kPhysicsFuzzRewriteDiffers;
    return KitCookMeshToBytes(*second).size() == cooked.size() ? kPhysicsFuzzStable
                                                               : kPhysicsFuzzRewriteDiffers;
}

std::vector<std::uint8_t> CookedMeshDefaults()
{
    std::vector<std::uint8_t> bytes = Velta::Kit::KitCookTriangleMeshToBytes(
        {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {0, 1, 2, 0, 3, 1, 0, 2, 3, 1, 3, 2});
    bytes.insert(bytes.begin(), 0);
    return bytes;
}

// A height field's description as a terrain hands it over: rows and columns (32 bits each),
// thickness, row, height and column scales (floats), then four bytes per sample (a 16-bit
// height and two material bytes). The field made from it must give back its samples, and a
// shape with valid scales must have finite bounds.
constexpr std::size_t kHeightFieldHeader = 24;

PhysicsFuzzResult HeightFieldRoundTrip(dynamic_array<std::uint8_t>& bytes)
{
    using namespace Velta::Kit;
    if (bytes.size() < kHeightFieldHeader)
        return kPhysicsFuzzStable;
    KitHeightFieldDesc desc;
    float scales[3];
    std::memcpy(&desc.nbRows, bytes.data(), 4);
    std::memcpy(&desc.nbColumns, bytes.data() + 4, 4);
    std::memcpy(&desc.thickness, bytes.data() + 8, 4);
    std::memcpy(scales, bytes.data() + 12, 12);
    desc.samples.resize((bytes.size() - kHeightFieldHeader) / 4);
    for (std::size_t i = 0; i < desc.samples.size(); ++i)
    {
        const std::uint8_t* sample = bytes.data() + kHeightFieldHeader + 4 * i;
        std::memcpy(&desc.samples[i].height, sample, 2);
        desc.samples[i].materialIndex0 = sample[2];
        desc.samples[i].materialIndex1 = sample[3];
    }
    std::unique_ptr<KitHeightField, void (*)(KitHeightField*)> field(
        KitHeightField::create(desc), [](KitHeightField* made) { made->release(); });
    if (!field)
        return kPhysicsFuzzStable;
    for (std::uint32_t row = 0; row < desc.nbRows; ++row)
        for (std::uint32_t column = 0; column < desc.nbColumns; ++column)
            if (field->getHeight(row, column) !=
                desc.samples[std::size_t(row) * desc.nbColumns + column].height)
                return kPhysicsFuzzRewriteDiffers;
    const KitGeometry geometry =
        KitGeometry::HeightField(field.get(), scales[1], scales[0], scales[2]);
    if (!geometry.isValid())
        return kPhysicsFuzzStable;
    KitMaterial material;
    KitShape* shape = new KitShape(geometry, material, kKitShapeSimulation | kKitShapeSceneQuery);
    const KitBounds3 bounds = KitGeometryQuery::getWorldBounds(*shape, KitTransform());
    shape->release();
    return KitIsFinite(bounds.minimum) && KitIsFinite(bounds.maximum) ? kPhysicsFuzzStable
                                                                      : kPhysicsFuzzRewriteDiffers;
}

std::vector<std::uint8_t> HeightFieldDefaults()
{
    const std::uint32_t size[2] = {3, 3};
    const float header[4] = {-1, 1, 0.5f, 1};
    std::vector<std::uint8_t> bytes(kHeightFieldHeader);
    std::memcpy(bytes.data(), size, 8);
    std::memcpy(bytes.data() + 8, header, 16);
    for (std::int16_t height = 0; height < 9; ++height)
    {
        const std::uint8_t* raw = reinterpret_cast<const std::uint8_t*>(&height);
        bytes.insert(bytes.end(), {raw[0], raw[1], 0, 0});
    }
    return bytes;
}

struct FuzzClass
{
    PhysicsFuzzResult (*roundTrip)(dynamic_array<std::uint8_t>&);
    std::vector<std::uint8_t> (*defaults)();
};

template <class T>
constexpr FuzzClass Entry()
{
    return {&RoundTrip<T>, &DefaultBytes<T>};
}

constexpr FuzzClass kClasses[] = {
    Entry<PhysicsManager>(),      Entry<PhysicMaterial>(),
    Entry<Rigidbody>(),           Entry<BoxCollider>(),
    Entry<SphereCollider>(),      Entry<CapsuleCollider>(),
    Entry<CharacterController>(), Entry<Velta::HingeJoint>(),
    Entry<Velta::FixedJoint>(),   Entry<Velta::SpringJoint>(),
    Entry<WheelCollider>(),       {&CookedMeshRoundTrip, &CookedMeshDefaults},
    Entry<MeshCollider>(),        Entry<Velta::Cloth>(),
    {&HeightFieldRoundTrip, &HeightFieldDefaults},
};
constexpr std::size_t kClassCount = sizeof(kClasses) / sizeof(kClasses[0]);
} // namespace

PhysicsFuzzResult ReadPhysicsFuzzInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return kPhysicsFuzzStable;
    dynamic_array<std::uint8_t> bytes(kMemDefault);
    bytes.Reserve(size - 1);
    for (std::size_t i = 1; i < size; ++i)
        bytes.PushBack(data[i]);
    return kClasses[data[0] % kClassCount].roundTrip(bytes);
}

std::size_t PhysicsFuzzClassCount()
{
    return kClassCount;
}

std::vector<std::uint8_t> PhysicsFuzzDefaultInput(std::size_t classIndex)
{
    std::vector<std::uint8_t> input = kClasses[classIndex % kClassCount].defaults();
    input.insert(input.begin(), static_cast<std::uint8_t>(classIndex % kClassCount));
    return input;
}
