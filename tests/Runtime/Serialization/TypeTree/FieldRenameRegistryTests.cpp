#include "Runtime/Serialization/TypeTree/FieldRenameRegistry.h"

#include "Runtime/Objects/TypeRegistry.h"

#include <gtest/gtest.h>

namespace
{
TEST(FieldRenameRegistry, KeepsEveryFormerNameOfAField)
{
    FieldRenameRegistry registry;
    registry.Register("Camera", "is ortho graphic", "orthographic");
    registry.Register("PhysicsManager", "m_SolverVelocityIterationCount",
                      "m_DefaultSolverVelocityIterations");
    registry.Register("PhysicsManager", "m_SolverVelocityIterations",
                      "m_DefaultSolverVelocityIterations");

    const FieldRenameRegistry::FormerNames* formerNames =
        registry.Find("PhysicsManager", "m_DefaultSolverVelocityIterations");
    ASSERT_NE(formerNames, nullptr);
    EXPECT_EQ(formerNames->size(), 2u);
    EXPECT_EQ(formerNames->count("m_SolverVelocityIterations"), 1u);
    EXPECT_EQ(registry.Find("Camera", "m_SolverVelocityIterations"), nullptr);
    // Keys compare by text, not by pointer.
    const std::string typeName = "Camera";
    EXPECT_NE(registry.Find(typeName.c_str(), "orthographic"), nullptr);
}

TypeRecord s_JointRecord;
TypeRecord s_HingeJointRecord;
TypeRecord s_UnrelatedRecord;

void RegisterRecord(TypeRecord& record, const TypeRecord* base, const char* name, int id)
{
    ClassRegistrationDescriptor descriptor;
    descriptor.fields.base = base;
    descriptor.fields.className = name;
    descriptor.fields.persistentTypeId = id;
    descriptor.fields.isAbstract = true;
    descriptor.record = &record;
    GetTypeRegistry()->Register(descriptor);
}

TEST(FieldRenameRegistry, RenamesInDerivedClassesReachEveryDescendant)
{
    ASSERT_EQ(GetTypeRegistry(), nullptr) << "another test left a type registry behind";
    CreateTypeRegistry();
    RegisterRecord(s_JointRecord, nullptr, "RenameTestJoint", 91001);
    RegisterRecord(s_HingeJointRecord, &s_JointRecord, "RenameTestHingeJoint", 91002);
    RegisterRecord(s_UnrelatedRecord, nullptr, "RenameTestUnrelated", 91003);
    GetTypeRegistry()->AssignRuntimeTypeIndices();

    RegisterRenamedFieldInDerivedClasses("RenameTestJoint", "m_CollideConnected",
                                         "m_EnableCollision");
    const FieldRenameRegistry* registry = FieldRenameRegistryInstance();
    ASSERT_NE(registry, nullptr);
    EXPECT_NE(registry->Find("RenameTestJoint", "m_EnableCollision"), nullptr);
    EXPECT_NE(registry->Find("RenameTestHingeJoint", "m_EnableCollision"), nullptr);
    EXPECT_EQ(registry->Find("RenameTestUnrelated", "m_EnableCollision"), nullptr);

    // An unknown class registers nothing.
    RegisterRenamedFieldInDerivedClasses("NoSuchClass", "m_A", "m_B");
    EXPECT_EQ(registry->Find("NoSuchClass", "m_B"), nullptr);
    DestroyTypeRegistry();
}
} // namespace
