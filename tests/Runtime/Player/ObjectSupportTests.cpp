#include "Runtime/Player/ObjectSupport.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/Object.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class RecordingObject : public Object
{
public:
    RecordingObject() : Object(kMemDefault) {}

    void ResetToDefaults() override { calls += "defaults;"; }
    void ResetAfterAdd() override { calls += "after-add;"; }
    void ActivateAfterLoad(std::int32_t awakeMode) override
    {
        calls += "activate " + std::to_string(awakeMode) + ";";
    }

    std::string calls;
};

TEST(ResetAndActivateNewObject, ResetsThenActivatesAsCreatedAtRunTime)
{
    RecordingObject object;
    ResetAndActivateNewObject(object);
    EXPECT_EQ(object.calls, "defaults;after-add;activate 4;");
}

TEST(FindObjectByInstanceId, ZeroIsNull)
{
    EXPECT_EQ(FindObjectByInstanceId(0), nullptr);
}
} // namespace
