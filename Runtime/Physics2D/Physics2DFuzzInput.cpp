#include "Runtime/Physics2D/Physics2DFuzzInput.h"

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Physics2D/AreaEffector2D.h"
#include "Runtime/Physics2D/BuoyancyEffector2D.h"
#include "Runtime/Physics2D/CompositeCollider2D.h"
#include "Runtime/Physics2D/ConstantForce2D.h"
#include "Runtime/Physics2D/DistanceJoint2D.h"
#include "Runtime/Physics2D/EdgeCollider2D.h"
#include "Runtime/Physics2D/FixedJoint2D.h"
#include "Runtime/Physics2D/FrictionJoint2D.h"
#include "Runtime/Physics2D/HingeJoint2D.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/Physics2D/PlatformEffector2D.h"
#include "Runtime/Physics2D/PointEffector2D.h"
#include "Runtime/Physics2D/PolygonCollider2D.h"
#include "Runtime/Physics2D/PrimitiveColliders2D.h"
#include "Runtime/Physics2D/RelativeJoint2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2D/SliderJoint2D.h"
#include "Runtime/Physics2D/SpringJoint2D.h"
#include "Runtime/Physics2D/SurfaceEffector2D.h"
#include "Runtime/Physics2D/TargetJoint2D.h"
#include "Runtime/Physics2D/WheelJoint2D.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Storage/Cache/ObjectMemoryStreams.h"


namespace
{
// An object outside the registry and outside any world, holding its default values.
template <class T>
class Loose final : public T
{
public:
    Loose() : T(kMemDefault, kCreateObjectDefault) { this->ResetToDefaults(); }
    ~Loose() override = default;
};

// Reads as loading does: the stored values, then the repairs that follow a load.
template <class ReadTransfer>
void Read(Object& object, dynamic_array<std::uint8_t>& bytes, void (Object::*read)(ReadTransfer&))
{
    ObjectMemoryStreams::Read(object, bytes, read);
    object.CheckConsistency();
}

template <class T>
Physics2DFuzzResult RoundTrip(dynamic_array<std::uint8_t>& bytes)
{
    {
        Loose<T> swapped;
        Read(swapped, bytes, &Object::TransferReadSwapped);
    }
    Loose<T> first;
    Read(first, bytes, &Object::TransferRead);
    dynamic_array<std::uint8_t> written = ObjectMemoryStreams::Write(first);
    Loose<T> second;
    Read(second, written, &Object::TransferRead);
    const bool same = ObjectMemoryStreams::SameBytes(written, ObjectMemoryStreams::Write(second));
    return same ? kPhysics2DFuzzStable : kPhysics2DFuzzRewriteDiffers;
}

template <class T>
std::vector<std::uint8_t> DefaultBytes()
{
    Loose<T> object;
    const dynamic_array<std::uint8_t> bytes = ObjectMemoryStreams::Write(object);
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

struct FuzzClass
{
    Physics2DFuzzResult (*roundTrip)(dynamic_array<std::uint8_t>&);
    std::vector<std::uint8_t> (*defaults)();
};

template <class T>
constexpr FuzzClass Entry()
{
    return {&RoundTrip<T>, &DefaultBytes<T>};
}

constexpr FuzzClass kClasses[] = {
    Entry<Physics2DSettings>(), Entry<Rigidbody2D>(),      Entry<PhysicsMaterial2D>(),
    Entry<BoxCollider2D>(),     Entry<CircleCollider2D>(), Entry<CapsuleCollider2D>(),
    Entry<EdgeCollider2D>(),    Entry<ConstantForce2D>(),  Entry<PolygonCollider2D>(),
    Entry<AreaEffector2D>(),    Entry<PlatformEffector2D>(), Entry<SurfaceEffector2D>(),
    Entry<BuoyancyEffector2D>(), Entry<PointEffector2D>(),   Entry<HingeJoint2D>(),
    Entry<DistanceJoint2D>(),    Entry<FixedJoint2D>(),       Entry<SpringJoint2D>(),
    Entry<CompositeCollider2D>(), Entry<SliderJoint2D>(),      Entry<WheelJoint2D>(),
    Entry<FrictionJoint2D>(),     Entry<RelativeJoint2D>(),    Entry<TargetJoint2D>(),
};
constexpr std::size_t kClassCount = sizeof(kClasses) / sizeof(kClasses[0]);
} // namespace

Physics2DFuzzResult ReadPhysics2DFuzzInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return kPhysics2DFuzzStable;
    dynamic_array<std::uint8_t> bytes(kMemDefault);
    bytes.Reserve(size - 1);
    for (std::size_t i = 1; i < size; ++i)
        bytes.PushBack(data[i]);
    return kClasses[data[0] % kClassCount].roundTrip(bytes);
}

std::size_t Physics2DFuzzClassCount()
{
    return kClassCount;
}

std::vector<std::uint8_t> Physics2DFuzzDefaultInput(std::size_t classIndex)
{
    std::vector<std::uint8_t> input = kClasses[classIndex % kClassCount].defaults();
    input.insert(input.begin(), static_cast<std::uint8_t>(classIndex % kClassCount));
    return input;
}
