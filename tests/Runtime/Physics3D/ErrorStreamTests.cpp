#include "Runtime/Physics3D/ErrorStream.h"

#include "Runtime/Core/Log/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

TEST(ErrorStream, KitReportsBecomePrefixedEngineErrorsByCode)
{
    struct Case
    {
        int code;
        size_t logs;
        size_t errors;
    };
    const Case cases[] = {
        {Velta::Kit::kKitInvalidParameter, 0, 1}, {Velta::Kit::kKitDebugInfo, 1, 1},
        {Velta::Kit::kKitDebugWarning, 0, 0},     {Velta::Kit::kKitPerfWarning, 0, 0},
        {Velta::Kit::kKitInternalError, 0, 1},
    };
    for (const Case& c : cases)
    {
        ScopedLogCapture capture;
        GetPhysicsErrorStream().reportError(c.code, "kit text", "kit.cpp", 12);
        EXPECT_EQ(capture.CountOfType(kLogTypeLog), c.logs) << c.code;
        EXPECT_EQ(capture.CountOfType(kLogTypeError), c.errors) << c.code;
        for (const CapturedLogEntry& entry : capture.Entries())
            EXPECT_EQ(entry.message, "[Physics.PhysX] kit text") << c.code;
    }
}

TEST(ErrorStream, LongTextIsCutToTheBuffer)
{
    ScopedLogCapture capture;
    const std::string text(20000, 'x');
    GetPhysicsErrorStream().reportError(Velta::Kit::kKitInvalidParameter, text.c_str(), "", 0);
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Entries()[0].message.size(), 10239u);
}
