#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/Image.h"
#include "Runtime/Audio/ScriptCallbackTable.h"
#include "Runtime/Scripting/ScriptingMethod.h"
#include "tests/ScriptApi/Bridge/ScriptingBridgeFixture.h"

#include <algorithm>

namespace VeltaEngine
{
// Stand for the script classes of the audio API, which is not written yet.
class AudioClip : public Quenix::Object
{
    QUENIX_CLASS(AudioClip, Quenix::Object);

public:
    static void InvokePCMReaderCallback_Internal() {}
    static void InvokePCMSetPositionCallback_Internal() {}
};

const Quenix::ClassInfo& AudioClip::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {
        DescribeMethod<&AudioClip::InvokePCMReaderCallback_Internal>(
            "InvokePCMReaderCallback_Internal"),
        DescribeMethod<&AudioClip::InvokePCMSetPositionCallback_Internal>(
            "InvokePCMSetPositionCallback_Internal"),
    };
    static const ClassInfo info = DescribeClass<AudioClip>("VeltaEngine", "AudioClip", methods);
    return info;
}
} // namespace VeltaEngine

namespace
{
bool AnyEntryContains(const std::vector<LoggedEntry>& entries, const char* text)
{
    return std::any_of(entries.begin(), entries.end(), [text](const LoggedEntry& entry) {
        return entry.text.find(text) != std::string::npos;
    });
}

// A missing method is reported and left empty; the lookups after it still run. After the
// domain reloads, the table holds the newly registered methods.
TEST_F(ScriptingBridgeTest, ScriptCallbackTableFollowsDomainReloads)
{
    ResetScriptCallbackTable();
    Logged().clear();
    ScriptCallbackTable& table = GetScriptCallbackTable();
    EXPECT_EQ(&GetScriptCallbackTable(), &table);
    EXPECT_EQ(table.pcmReaderCallback, nullptr);
    EXPECT_TRUE(AnyEntryContains(
        Logged(), "Unable to find method InvokePCMReaderCallback_Internal in "
                  "[VeltaEngine.dll]VeltaEngine.AudioClip"));
    EXPECT_TRUE(AnyEntryContains(
        Logged(), "Unable to find method InvokeOnAudioConfigurationChanged in "
                  "[VeltaEngine.dll]VeltaEngine.AudioSettings"));

    Quenix::Image& engine = Quenix::RegisterImage("VeltaEngine.dll");
    engine.AddClass(VeltaEngine::AudioClip::StaticClass());
    m_Manager->ActivateAfterLoad(0);

    const ScriptCallbackTable& reloaded = GetScriptCallbackTable();
    ASSERT_NE(reloaded.pcmReaderCallback, nullptr);
    EXPECT_STREQ(ScriptingMethodName(reloaded.pcmReaderCallback),
                 "InvokePCMReaderCallback_Internal");
    EXPECT_NE(reloaded.pcmSetPositionCallback, nullptr);
    EXPECT_EQ(reloaded.audioConfigurationChangedCallback, nullptr);
    ResetScriptCallbackTable();
}
} // namespace
