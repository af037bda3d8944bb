#include "ScriptApi/VeltaEngineInternal/FloatLimits.h"

#include "Platform/Quenix/Describe.h"

#include <atomic>
#include <bit>
#include <cstdint>
#include <mutex>

namespace VeltaEngineInternal
{
void FloatLimits::EnsureStatics()
{
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       std::atomic_thread_fence(std::memory_order_seq_cst);
                       s_MinNormal = std::bit_cast<float>(std::uint32_t{0x00800000});
                       std::atomic_thread_fence(std::memory_order_seq_cst);
                       s_MinDenormal = std::bit_cast<float>(std::uint32_t{0x00000001});
                       s_FlushesToZero = true;
                   });
}

float FloatLimits::MinNormal()
{
    EnsureStatics();
    return s_MinNormal;
}

float FloatLimits::MinDenormal()
{
    EnsureStatics();
    return s_MinDenormal;
}

bool FloatLimits::FlushesToZero()
{
    EnsureStatics();
    return s_FlushesToZero;
}

const Quenix::ClassInfo& FloatLimits::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeStaticField(&FloatLimits::s_MinNormal, "MinNormal", kFieldPublic),
        DescribeStaticField(&FloatLimits::s_MinDenormal, "MinDenormal", kFieldPublic),
        DescribeStaticField(&FloatLimits::s_FlushesToZero, "FlushesToZero", kFieldPublic),
    };
    static const ClassInfo info = DescribeClass<FloatLimits>(
        "VeltaEngineInternal", "FloatLimits", fields, Flags(kClassSealed | kClassAbstract));
    return info;
}
} // namespace VeltaEngineInternal
