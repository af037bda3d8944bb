#include "Runtime/Audio/ScriptCallbackTable.h"
#include "Runtime/Scripting/ScriptingMethod.h"
#include "tests/ScriptApi/Bridge/ScriptingBridgeFixture.h"

#include <algorithm>

namespace
{
bool AnyEntryContains(const std::vector<LoggedEntry>& entries, const char* text)
{
    return std::any_of(entries.begin(), entries.end(), [text](const LoggedEntry& entry) {
        return entry.text.find(text) != std::string::npos;
    });
}

// The table finds the audio callbacks and the camera device class of the script API, and is built again after the domain
// reloads.
TEST_F(ScriptingBridgeTest, ScriptCallbackTableFollowsDomainReloads)
{
    ResetScriptCallbackTable();
    Logged().clear();
    ScriptCallbackTable& table = GetScriptCallbackTable();
    EXPECT_EQ(&GetScriptCallbackTable(), &table);
    ASSERT_NE(table.pcmReaderCallback, nullptr);
    EXPECT_STREQ(ScriptingMethodName(table.pcmReaderCallback), "InvokePCMReaderCallback_Internal");
    ASSERT_NE(table.pcmSetPositionCallback, nullptr);
    EXPECT_STREQ(ScriptingMethodName(table.pcmSetPositionCallback),
                 "InvokePCMSetPositionCallback_Internal");
    ASSERT_NE(table.audioConfigurationChangedCallback, nullptr);
    EXPECT_NE(table.webCamDeviceClass, nullptr);
    EXPECT_FALSE(AnyEntryContains(Logged(), "Unable to find method"));

    table.pcmReaderCallback = nullptr;
    m_Manager->ActivateAfterLoad(0);
    EXPECT_NE(GetScriptCallbackTable().pcmReaderCallback, nullptr);
    ResetScriptCallbackTable();
}
} // namespace
