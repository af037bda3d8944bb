#include "Platform/Quenix/Runtime.h"

#include <gtest/gtest.h>

namespace
{
// Every test runs on the main thread of a started runtime, whatever subset is selected.
class QuenixRuntimeEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { Quenix::RuntimeInitialize("QUENIX Root Domain"); }
    void TearDown() override { Quenix::RuntimeShutdown(); }
};

::testing::Environment* const g_Environment = ::testing::AddGlobalTestEnvironment(new QuenixRuntimeEnvironment);
} // namespace
