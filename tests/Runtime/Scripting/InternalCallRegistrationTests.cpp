#include "Platform/Quenix/InternalCallTable.h"
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Scripting/InternalCallFamily.h"
#include "Runtime/Scripting/InternalCallNames.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
// Name -> family of every internal call the script API has.
std::map<std::string, InternalCallFamily> KnownNames()
{
    std::map<std::string, InternalCallFamily> known;
    for (const InternalCallFamilyNames& family : InternalCallNamesByFamily())
    {
        for (const char* name : family.names)
            known.emplace(name, family.family);
    }
    return known;
}

std::string ClassOf(const std::string& name)
{
    return name.substr(0, name.find("::"));
}

TEST(InternalCallNames, HoldEachOfThe895NamesOnceIn112ClassesWithTheirFamilies)
{
    const auto families = InternalCallNamesByFamily();
    ASSERT_EQ(families.size(), kInternalCallFamilyCount);
    std::size_t total = 0;
    std::map<std::string, std::set<InternalCallFamily>> familiesOfClass;
    InternalCallTable table; // its refusals show malformed or repeated names
    for (std::size_t i = 0; i < families.size(); ++i)
    {
        EXPECT_EQ(static_cast<std::size_t>(families[i].family), i);
        EXPECT_FALSE(families[i].names.empty()) << InternalCallFamilyName(families[i].family);
        for (const char* name : families[i].names)
        {
            ++total;
            EXPECT_EQ(table.Add(name, name), InternalCallRegistration::Added) << name;
            familiesOfClass[ClassOf(name)].insert(families[i].family);
        }
    }
    EXPECT_EQ(total, kInternalCallNameCount);
    EXPECT_EQ(table.Count(), kInternalCallNameCount);
    EXPECT_EQ(familiesOfClass.size(), 112u);
    for (const auto& [className, classFamilies] : familiesOfClass)
        EXPECT_EQ(classFamilies.size(), 1u) << className << " is split between families";

    // A few classes and their counts, across the families.
    const std::map<std::string, std::size_t> someCounts = {
        {"VeltaEngine.Object", 19},
        {"VeltaEngine.Camera", 49},
        {"VeltaEngine.GUIStyle", 54},
        {"VeltaEngine.Experimental.Director.AnimatorControllerPlayable", 41},
        {"VeltaEngine.Networking.VeltaWebRequest", 18},
        {"VeltaEngine.SocialPlatforms.GameCenter.GameCenterPlatform", 18},
        {"VeltaEngine.iOS.LocalNotification", 25},
        {"VeltaEngine.Transform", 29},
        {"VeltaEngine.Vector3", 1},
    };
    std::map<std::string, std::size_t> counts;
    for (const auto& [name, family] : KnownNames())
        ++counts[ClassOf(name)];
    for (const auto& [className, count] : someCounts)
        EXPECT_EQ(counts[className], count) << className;
}

// What the families register, compared with the names of the script API. An open family
// (not written yet) is listed, not failed; a registered name that the API does not have, one
// registered twice or under another family, fails.
TEST(InternalCallRegistration, RegistersOnlyKnownNamesOnceEachAndListsTheOpenFamilies)
{
    const std::map<std::string, InternalCallFamily> known = KnownNames();
    std::set<std::string> registeredByFamilies;
    std::vector<std::string> open;

    for (const InternalCallFamilyNames& family : InternalCallNamesByFamily())
    {
        const char* familyName = InternalCallFamilyName(family.family);
        const InternalCallFamilyRegistration registration =
            RegistrationOfInternalCallFamily(family.family);
        if (registration == nullptr)
        {
            open.push_back(std::string(familyName) + " (" + std::to_string(family.names.size()) +
                           ")");
            continue;
        }
        InternalCallTable table;
        InternalCallTable::ScopedProcessTable scope(table);
        ScopedLogCapture capture;
        registration();
        std::string refusals;
        for (const CapturedLogEntry& entry : capture.Entries())
            refusals += "\n  " + entry.message;
        EXPECT_EQ(table.RefusedCount(), 0u)
            << familyName << " made refused registrations:" << refusals;
        std::size_t missing = 0;
        for (const char* name : table.Names())
        {
            const auto found = known.find(name);
            if (found == known.end())
            {
                ADD_FAILURE() << familyName << " registers '" << name
                              << "', which the script API does not have";
                continue;
            }
            EXPECT_EQ(found->second, family.family)
                << familyName << " registers '" << name << "' of the family "
                << InternalCallFamilyName(found->second);
            EXPECT_TRUE(registeredByFamilies.insert(name).second)
                << "'" << name << "' is registered by two families";
        }
        for (const char* name : family.names)
        {
            if (table.Find(name) == nullptr)
            {
                std::printf("  %s does not register %s yet\n", familyName, name);
                ++missing;
            }
        }
        if (missing != 0)
            open.push_back(std::string(familyName) + " (" + std::to_string(missing) + " of " +
                           std::to_string(family.names.size()) + ")");
    }

    // All at once, as the runtime's start does it.
    InternalCallTable table;
    {
        InternalCallTable::ScopedProcessTable scope(table);
        ScopedLogCapture capture;
        RegisterAllInternalCalls();
        EXPECT_EQ(capture.CountOfType(kLogTypeError), 0u);
    }
    EXPECT_EQ(table.RefusedCount(), 0u);
    EXPECT_EQ(table.Count(), registeredByFamilies.size());

    std::printf("Internal calls registered: %zu of %zu\n", table.Count(), kInternalCallNameCount);
    std::printf("Families still open (names not registered):");
    for (const std::string& family : open)
        std::printf(" %s", family.c_str());
    std::printf("%s\n", open.empty() ? " none" : "");
}

TEST(ScriptingAddInternalCall, RegistersInTheProcessTableAndLogsEachRefusalWithItsReason)
{
    InternalCallTable table;
    InternalCallTable::ScopedProcessTable scope(table);
    ScopedLogCapture capture;
    static int native;

    ScriptingAddInternalCall("VeltaEngine.Object::get_name", &native);
    EXPECT_EQ(capture.Count(), 0u);
    EXPECT_EQ(quenix_resolve_internal_call("VeltaEngine.Object::get_name()"), &native);

    ScriptingAddInternalCall("VeltaEngine.Object::get_name", &native);
    ScriptingAddInternalCall("VeltaEngine.Object::set_name(System.String)", &native);
    ScriptingAddInternalCall(nullptr, &native);
    ScriptingAddInternalCall("VeltaEngine.Object::set_name", nullptr);
    table.Seal();
    ScriptingAddInternalCall("VeltaEngine.Object::ToString", &native);

    EXPECT_EQ(capture.CountOfType(kLogTypeError), 5u);
    EXPECT_TRUE(capture.Contains(
        "Internal call 'VeltaEngine.Object::get_name' was not registered: the name is already "
        "registered"));
    EXPECT_TRUE(capture.Contains("Internal call 'VeltaEngine.Object::set_name(System.String)' was "
                                 "not registered: the name is not of the form"));
    EXPECT_TRUE(capture.Contains("Internal call '(null)' was not registered: the name is null"));
    EXPECT_TRUE(capture.Contains(
        "Internal call 'VeltaEngine.Object::set_name' was not registered: the function is null"));
    EXPECT_TRUE(capture.Contains("Internal call 'VeltaEngine.Object::ToString' was not registered: "
                                 "the runtime has started"));
    EXPECT_EQ(table.Count(), 1u);
}
} // namespace
