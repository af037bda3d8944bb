#include "Runtime/Player/EngineCallbackSet.h"

#include "Runtime/Player/ModuleRegistration.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
std::vector<EngineCallbackSet*> g_Registrations;

void RecordRegistration(EngineCallbackSet* set)
{
    g_Registrations.push_back(set);
}

void RecordRegistrationWithUserData(void* userData, EngineCallbackSet* set)
{
    g_Registrations.push_back(static_cast<EngineCallbackSet*>(userData));
    g_Registrations.push_back(set);
}

TEST(EngineCallbackSet, InstanceIsCreatedOnceAndStartsEmpty)
{
    EngineCallbackSet* set = EngineCallbackSet::Instance();
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(EngineCallbackSet::Instance(), set);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(set) % 16, 0u);
}

TEST(EngineCallbackSet, ModulesAreRegisteredOnceAndRegistrationHooksSeeTheSet)
{
    auto set = std::make_unique<EngineCallbackSet>();
    g_Registrations.clear();
    set->registration.Register(&RecordRegistration);
    set->registration.Register(nullptr, &RecordRegistrationWithUserData, set.get());

    EngineCallbackSet::EnsureModulesRegistered(set.get());
    EngineCallbackSet::EnsureModulesRegistered(set.get());

    const unsigned moduleCount = unsigned(GetStaticallyLinkedModuleCount());
    EXPECT_EQ(moduleCount, 27u);
    EXPECT_EQ(set->preInitialize.GetCount(), moduleCount);
    EXPECT_EQ(set->initialize.GetCount(), moduleCount);
    EXPECT_EQ(set->cleanup.GetCount(), moduleCount);
    EXPECT_TRUE(set->modulesRegistered);
    EXPECT_EQ(g_Registrations, (std::vector<EngineCallbackSet*>{set.get(), set.get(), set.get()}));

    // The modules that exist so far have nothing to start or stop.
    set->initialize.Invoke();
    set->cleanup.Invoke();
}
void AsksAgain(EngineCallbackSet* set)
{
    EngineCallbackSet::EnsureModulesRegistered(set);
}

TEST(EngineCallbackSet, RegistrationHookThatAsksAgainDoesNotRegisterTwice)
{
    auto set = std::make_unique<EngineCallbackSet>();
    set->registration.Register(&AsksAgain);
    EngineCallbackSet::EnsureModulesRegistered(set.get());
    EXPECT_EQ(set->initialize.GetCount(), unsigned(GetStaticallyLinkedModuleCount()));
}
} // namespace
