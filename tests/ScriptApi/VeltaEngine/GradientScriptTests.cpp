#include "Platform/Quenix/Heap.h"
#include "Runtime/Core/Math/Color/Gradient.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingObjectFields.h"
#include "ScriptApi/VeltaEngine/Gradient.h"
#include "tests/ScriptApi/Bridge/ScriptingBridgeFixture.h"

// The Gradient script class owns one native gradient record from construction to its end.
namespace
{
using Quenix::Ref;
using ScriptGradient = VeltaEngine::Gradient;

class GradientScriptTest : public ScriptingBridgeTest
{
};

TEST_F(GradientScriptTest, EachGradientOwnsADefaultRecordInItsFirstField)
{
    Ref<ScriptGradient> first = Quenix::New<ScriptGradient>();
    Ref<ScriptGradient> second = Quenix::New<ScriptGradient>();
    const auto* record = static_cast<const Gradient*>(first->NativeRecord());
    ASSERT_NE(record, nullptr);
    EXPECT_NE(second->NativeRecord(), record);
    // The engine finds the record where it looks for it.
    EXPECT_EQ(ScriptingObjectFirstField<Gradient*>(first.Get()), record);

    EXPECT_EQ(record->m_NumColorKeys, 2);
    EXPECT_EQ(record->m_NumAlphaKeys, 2);
    EXPECT_EQ(record->m_ColorTimes[1], Gradient::kMaxTime);
    EXPECT_EQ(record->m_Keys[0].r, 1.0f);
    EXPECT_EQ(record->m_Keys[1].a, 1.0f);
    EXPECT_EQ(record->m_Mode, 0);
    // Dropping the handles frees both records (the leak checker of the sanitizer build sees it
    // otherwise).
}

TEST_F(GradientScriptTest, TheEngineKnowsTheClass)
{
    EXPECT_EQ(GetCoreScriptingClasses().gradient, &ScriptGradient::StaticClass());
}
} // namespace
