#include "Runtime/Objects/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

#include <gtest/gtest.h>

namespace
{
int NativeIsPlaying()
{
    return 1;
}

int NativeIsPlayingReplacement()
{
    return 2;
}

TEST(InternalCalls, AreFoundByFullNameAndALaterRegistrationWins)
{
    RegisterAllInternalCalls();
    ScriptingInternalCallTable& table = ScriptingInternalCallTable::Instance();
    const std::size_t before = table.Count();

    ScriptingAddInternalCall("VeltaEngine.Animation::IsPlaying",
                             reinterpret_cast<const void*>(&NativeIsPlaying));
    EXPECT_EQ(table.Find("VeltaEngine.Animation::IsPlaying"),
              reinterpret_cast<const void*>(&NativeIsPlaying));
    ScriptingAddInternalCall("VeltaEngine.Animation::IsPlaying",
                             reinterpret_cast<const void*>(&NativeIsPlayingReplacement));
    EXPECT_EQ(table.Find("VeltaEngine.Animation::IsPlaying"),
              reinterpret_cast<const void*>(&NativeIsPlayingReplacement));
    EXPECT_EQ(table.Count(), before + 1);

    ScriptingAddInternalCall(nullptr, reinterpret_cast<const void*>(&NativeIsPlaying));
    ScriptingAddInternalCall("VeltaEngine.Animation::Stop", nullptr);
    EXPECT_EQ(table.Count(), before + 1);
    EXPECT_EQ(table.Find("VeltaEngine.Animation::Stop"), nullptr);
    EXPECT_EQ(table.Find(nullptr), nullptr);
}
} // namespace
