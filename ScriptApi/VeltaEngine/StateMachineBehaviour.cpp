#include "ScriptApi/VeltaEngine/StateMachineBehaviour.h"

#include "Platform/Quenix/Describe.h"
#include "ScriptApi/VeltaEngine/Animator.h"
#include "ScriptApi/VeltaEngine/Experimental/Director/AnimatorControllerPlayable.h"

namespace VeltaEngine
{
using Quenix::Ref;

void StateMachineBehaviour::OnStateEnter(const Ref<Animator>&, AnimatorStateInfo, std::int32_t)
{
}

void StateMachineBehaviour::OnStateEnter(const Ref<Animator>&, AnimatorStateInfo, std::int32_t, const Ref<Controller>&)
{
}

void StateMachineBehaviour::OnStateUpdate(const Ref<Animator>&, AnimatorStateInfo, std::int32_t)
{
}

void StateMachineBehaviour::OnStateUpdate(const Ref<Animator>&, AnimatorStateInfo, std::int32_t, const Ref<Controller>&)
{
}

void StateMachineBehaviour::OnStateExit(const Ref<Animator>&, AnimatorStateInfo, std::int32_t)
{
}

void StateMachineBehaviour::OnStateExit(const Ref<Animator>&, AnimatorStateInfo, std::int32_t, const Ref<Controller>&)
{
}

void StateMachineBehaviour::OnStateMove(const Ref<Animator>&, AnimatorStateInfo, std::int32_t)
{
}

void StateMachineBehaviour::OnStateMove(const Ref<Animator>&, AnimatorStateInfo, std::int32_t, const Ref<Controller>&)
{
}

void StateMachineBehaviour::OnStateIK(const Ref<Animator>&, AnimatorStateInfo, std::int32_t)
{
}

void StateMachineBehaviour::OnStateIK(const Ref<Animator>&, AnimatorStateInfo, std::int32_t, const Ref<Controller>&)
{
}

void StateMachineBehaviour::OnStateMachineEnter(const Ref<Animator>&, std::int32_t)
{
}

void StateMachineBehaviour::OnStateMachineEnter(const Ref<Animator>&, std::int32_t, const Ref<Controller>&)
{
}

void StateMachineBehaviour::OnStateMachineExit(const Ref<Animator>&, std::int32_t)
{
}

void StateMachineBehaviour::OnStateMachineExit(const Ref<Animator>&, std::int32_t, const Ref<Controller>&)
{
}

namespace
{
using Self = StateMachineBehaviour;
using StateHook = void (Self::*)(const Ref<Animator>&, AnimatorStateInfo, std::int32_t);
using ControllerStateHook = void (Self::*)(const Ref<Animator>&, AnimatorStateInfo, std::int32_t,
                                           const Ref<Self::Controller>&);
using MachineHook = void (Self::*)(const Ref<Animator>&, std::int32_t);
using ControllerMachineHook = void (Self::*)(const Ref<Animator>&, std::int32_t, const Ref<Self::Controller>&);
constexpr std::uint32_t kHook = Quenix::kMethodPublic | Quenix::kMethodVirtual;
} // namespace

const Quenix::ClassInfo& StateMachineBehaviour::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {
        DescribeMethod<static_cast<StateHook>(&Self::OnStateEnter)>("OnStateEnter", kHook),
        DescribeMethod<static_cast<ControllerStateHook>(&Self::OnStateEnter)>("OnStateEnter", kHook),
        DescribeMethod<static_cast<StateHook>(&Self::OnStateUpdate)>("OnStateUpdate", kHook),
        DescribeMethod<static_cast<ControllerStateHook>(&Self::OnStateUpdate)>("OnStateUpdate", kHook),
        DescribeMethod<static_cast<StateHook>(&Self::OnStateExit)>("OnStateExit", kHook),
        DescribeMethod<static_cast<ControllerStateHook>(&Self::OnStateExit)>("OnStateExit", kHook),
        DescribeMethod<static_cast<StateHook>(&Self::OnStateMove)>("OnStateMove", kHook),
        DescribeMethod<static_cast<ControllerStateHook>(&Self::OnStateMove)>("OnStateMove", kHook),
        DescribeMethod<static_cast<StateHook>(&Self::OnStateIK)>("OnStateIK", kHook),
        DescribeMethod<static_cast<ControllerStateHook>(&Self::OnStateIK)>("OnStateIK", kHook),
        DescribeMethod<static_cast<MachineHook>(&Self::OnStateMachineEnter)>("OnStateMachineEnter", kHook),
        DescribeMethod<static_cast<ControllerMachineHook>(&Self::OnStateMachineEnter)>("OnStateMachineEnter", kHook),
        DescribeMethod<static_cast<MachineHook>(&Self::OnStateMachineExit)>("OnStateMachineExit", kHook),
        DescribeMethod<static_cast<ControllerMachineHook>(&Self::OnStateMachineExit)>("OnStateMachineExit", kHook),
    };
    static const ClassInfo info = DescribeClass<StateMachineBehaviour>("VeltaEngine", "StateMachineBehaviour", methods);
    return info;
}

const Quenix::ClassInfo& SharedBetweenAnimatorsAttribute::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info = [] {
        Quenix::ClassInfo attribute = Quenix::DescribeClass<SharedBetweenAnimatorsAttribute>(
            "VeltaEngine", "SharedBetweenAnimatorsAttribute", Quenix::Flags(Quenix::kClassSealed));
        attribute.parent = &Quenix::Corlib::Attribute();
        return attribute;
    }();
    return info;
}
} // namespace VeltaEngine
