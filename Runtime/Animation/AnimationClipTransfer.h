#pragma once

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationClipCurves.h"
#include "Runtime/Animation/QuaternionCurve.h"
#include "Runtime/Objects/TypeRecord.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Serialization/AnimationCurveSerializeTraits.h"
#include "Runtime/Serialization/SerializeTraits.h"
#include "Runtime/Serialization/TransferMetaFlags.h"

// A curve's bound class as stored: the persistent class id, -1 for none.
struct StoredCurveClass
{
    std::int32_t classId = -1;
};

template <>
struct SerializeTraits<StoredCurveClass>
{
    static constexpr bool kIsBasicData = false;
    static constexpr bool kMightContainReferences = false;
    static const char* TypeName() { return "Type*"; }
    template <class TransferFunction>
    static void Transfer(StoredCurveClass& data, TransferFunction& transfer)
    {
        transfer.TransferBasicData(data.classId);
    }
};

// A curve's bound class as its stored persistent id: -1 for none; an id no registered class
// has is kept through the registry's placeholder record.
template <class TransferFunction>
void TransferCurveClass(const TypeRecord*& type, TransferFunction& transfer)
{
    StoredCurveClass reference;
    if (type != nullptr)
        reference.classId = type->persistentTypeId;
    transfer.Transfer(reference, "classID");
    if constexpr (TransferFunction::IsReading())
    {
        type = nullptr;
        if (reference.classId != -1)
            if (TypeRegistry* registry = GetTypeRegistry())
            {
                type = registry->FindTypeByPersistentId(reference.classId);
                if (type == nullptr)
                    type = registry->FindOrCreateUnregisteredType(reference.classId);
            }
    }
}

template <class TransferFunction>
void QuaternionCurve::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(curve, "curve");
    transfer.Transfer(path, "path");
}

template <class TransferFunction>
void Vector3Curve::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(curve, "curve");
    transfer.Transfer(path, "path");
}

template <class TransferFunction>
void FloatCurve::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(curve, "curve");
    transfer.Transfer(attribute, "attribute");
    transfer.Transfer(path, "path");
    TransferCurveClass(classID, transfer);
    transfer.Transfer(script, "script", TransferMetaFlags(1));
}

template <class TransferFunction>
void PPtrCurve::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(curve, "curve");
    transfer.Transfer(attribute, "attribute");
    transfer.Transfer(path, "path");
    TransferCurveClass(classID, transfer);
    transfer.Transfer(script, "script", TransferMetaFlags(1));
}

// A binding: "path", "attribute", "script", "typeID", "customType", "isPPtrCurve", class
// version 2. Data of version 1 names the bound class by "classID".
template <>
struct SerializeTraits<GenericBinding>
{
    static constexpr bool kIsBasicData = false;
    static constexpr bool kMightContainReferences = true;
    static const char* TypeName() { return "GenericBinding"; }
    template <class TransferFunction>
    static void Transfer(GenericBinding& data, TransferFunction& transfer)
    {
        transfer.SetClassVersion(2);
        transfer.Transfer(data.path, "path");
        transfer.Transfer(data.attribute, "attribute");
        PPtr<Object> script(data.script);
        transfer.Transfer(script, "script");
        data.script = script.GetInstanceID();
        bool oldClass = false;
        if constexpr (TransferFunction::IsSafeRead())
            oldClass = transfer.VersionAtMost(1);
        if (oldClass)
        {
            const TypeRecord* type = nullptr;
            TransferCurveClass(type, transfer);
            data.typeID = type != nullptr ? type->persistentTypeId : -1;
        }
        else
            transfer.Transfer(data.typeID, "typeID");
        transfer.Transfer(data.customType, "customType");
        transfer.Transfer(data.isPPtrCurve, "isPPtrCurve");
        transfer.Align();
    }
};

template <class TransferFunction>
void AnimationClipBindingConstant::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(genericBindings, "genericBindings");
    transfer.Transfer(pptrCurveMapping, "pptrCurveMapping");
}
