#pragma once

#include "Platform/Quenix/StringUtf8.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Scripting/ScriptingObject.h"
#include "Runtime/Web/WebRequestModule.h"
#include "tests/Runtime/Web/WebRequestTestSupport.h"
#include "tests/ScriptApi/Bridge/ScriptingBridgeFixture.h"
#include "tests/Support/RaisedScriptException.h"

#include <string>
#include <utility>

// A script runtime with the engine's job system and web module running; the test's thread is
// the main thread.
class WebScriptTest : public ScriptingBridgeTest
{
public:
    using Raised = std::pair<std::string, std::string>;

    void SetUp() override
    {
        SetMainThreadId(CurrentThreadId());
        CreateJobSystem();
        InitializeWebRequestModuleInterface();
        ScriptingBridgeTest::SetUp();
    }
    void TearDown() override
    {
        ScriptingBridgeTest::TearDown();
        CleanupWebRequestModuleInterface();
        DestroyJobSystem();
    }

    static std::string Text(const Quenix::String& text) { return text.IsNull() ? "(null)" : Quenix::ToUtf8(text); }
    static std::string Text(const Quenix::Array<std::uint8_t>& bytes)
    {
        return bytes.IsNull() ? "(null)" : std::string(bytes.begin(), bytes.end());
    }
    static Quenix::String Script(const std::string& text) { return Quenix::StringFromUtf8(text); }

protected:
};
