#include "Runtime/Quenix/QuenixClassRegistration.h"

#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Quenix/QuenixBehaviour.h"
#include "Runtime/Quenix/QuenixScript.h"
#include "Runtime/Quenix/CGProgram.h"
#include "Runtime/Quenix/TextAsset.h"

namespace
{
ClassRegistrationDescriptor Describe(TypeRecord& record, const TypeRecord& base, ObjectFactoryFunction factory,
                                     const char* name, std::int32_t persistentTypeId, std::int32_t size,
                                     bool isSealed)
{
    ClassRegistrationDescriptor descriptor = DescribeClass(record, &base, factory, name, persistentTypeId, size);
    descriptor.fields.isSealed = isSealed;
    return descriptor;
}
} // namespace

void RegisterQuenixClasses()
{
    TypeRegistry* registry = GetTypeRegistry();
    if (registry == nullptr)
        return;
    registry->Register(Describe(TextAsset::s_TypeRecord, NamedObject::s_TypeRecord, &ProduceInstanceOf<TextAsset>,
                                "TextAsset", 49, sizeof(TextAsset), false));
    ClassRegistrationDescriptor behaviour =
        Describe(QuenixBehaviour::s_TypeRecord, Behaviour::s_TypeRecord, &ProduceInstanceOf<QuenixBehaviour>,
                 "QuenixBehaviour", 114, sizeof(QuenixBehaviour), true);
    behaviour.initializeClass = &QuenixBehaviour::InitializeClass;
    behaviour.cleanupClass = &QuenixBehaviour::CleanupClass;
    registry->Register(behaviour);
    registry->Register(Describe(QuenixScript::s_TypeRecord, TextAsset::s_TypeRecord,
                                &ProduceInstanceOf<QuenixScript>, "QuenixScript", 115, sizeof(QuenixScript), false));
    registry->Register(Describe(CGProgram::s_TypeRecord, TextAsset::s_TypeRecord, &ProduceInstanceOf<CGProgram>,
                                "CGProgram", CGProgram::kPersistentTypeId, sizeof(CGProgram), false));
}
