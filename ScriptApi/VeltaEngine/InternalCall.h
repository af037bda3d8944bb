#pragma once

#include <cstddef>

namespace VeltaEngine
{
// The signature text of an internal call as a compile-time constant: namespace and class,
// "::", the member and its parameter types in parentheses ("VeltaEngine.Object::get_name()",
// "VeltaEngine.Transform::INTERNAL_get_position(VeltaEngine.Vector3&)").
template <std::size_t N>
struct InternalCallSignature
{
    char text[N];

    constexpr InternalCallSignature(const char (&signature)[N])
    {
        for (std::size_t i = 0; i < N; ++i)
            text[i] = signature[i];
    }

    // "Class::Member(...)": a "::" with text on both sides, then a parameter list that closes
    // the text, and no blank anywhere.
    constexpr bool IsWellFormed() const
    {
        std::size_t separator = 0;
        std::size_t open = 0;
        for (std::size_t i = 0; i + 1 < N; ++i)
        {
            if (text[i] == ' ')
                return false;
            if (separator == 0 && i + 2 < N && text[i] == ':' && text[i + 1] == ':')
                separator = i;
            if (open == 0 && text[i] == '(')
                open = i;
        }
        return N >= 2 && text[N - 1] == '\0' && separator > 0 && open > separator + 2 &&
               text[N - 2] == ')';
    }
};

// The first call of a wrapper: resolves its signature text through the runtime's table (the
// whole text, then the text before "("). When nothing is registered it raises
// System.MissingMethodException whose message is the signature text, and does not return.
const void* BindInternalCall(const char* signature);

namespace InternalCallDetail
{
template <typename... Parameters>
struct LastPointee;
template <typename Value>
struct LastPointee<Value*>
{
    using Type = Value;
};
template <typename First, typename... Rest>
struct LastPointee<First, Rest...> : LastPointee<Rest...>
{
};
} // namespace InternalCallDetail

// The script-side wrapper of one internal call: its signature text and its cache slot, one
// per wrapper, zero until the first successful call and never cleared. After that a call is
// one load, a test and an indirect call. A failed bind is not cached: each later call tries
// again and raises again until the call is registered.
//
// The slot is read and written as one pointer-sized word without a lock; two threads binding
// at once store the same pointer.
//
// The forms of the script API, each one line in the public member:
//   plain:           return InternalCall<"VeltaEngine.Object::get_name()",
//                                        String*(Object*)>::Invoke(this);
//   INTERNAL_CALL_:  value-type arguments by the address of the member's own copies, and a
//                    value result through the last pointer, zero-filled before the call:
//                    return InternalCall<"VeltaEngine.Quaternion::INTERNAL_CALL_Inverse("
//                                        "VeltaEngine.Quaternion&,VeltaEngine.Quaternion&)",
//                                        void(Quaternion*, Quaternion*)>::
//                        InvokeReturningValue(&rotation);
//   INTERNAL_get_:   return InternalCall<"...::INTERNAL_get_position(VeltaEngine.Vector3&)",
//                                        void(Transform*, Vector3*)>::Get(this);
//   INTERNAL_set_:   InternalCall<"...::INTERNAL_set_position(VeltaEngine.Vector3&)",
//                                 void(Transform*, Vector3*)>::Set(this, value);
template <InternalCallSignature Signature, typename Function>
class InternalCall;

template <InternalCallSignature Signature, typename Result, typename... Parameters>
class InternalCall<Signature, Result(Parameters...)>
{
    static_assert(
        Signature.IsWellFormed(),
        "an internal-call signature is \"Namespace.Class::Member(Types)\" without blanks");

public:
    using Native = Result (*)(Parameters...);
    static constexpr const char* kSignature = Signature.text;

    // The arguments go to the native function unchanged and in order; so does its result.
    static Result Invoke(Parameters... arguments)
    {
        Native native = __atomic_load_n(&s_Native, __ATOMIC_RELAXED);
        if (native == nullptr) [[unlikely]]
            native = Bind();
        return native(static_cast<Parameters&&>(arguments)...);
    }

    // The value-type result of the native function's last parameter, a pointer: the local it
    // points at is zero-filled first, so a native side that writes nothing gives zero.
    template <typename... Arguments>
    static auto InvokeReturningValue(Arguments... arguments)
    {
        typename InternalCallDetail::LastPointee<Parameters...>::Type result{};
        Invoke(static_cast<Arguments&&>(arguments)..., &result);
        return result;
    }

    // An INTERNAL_get_ property: (receiver, out value).
    template <typename Self>
    static auto Get(Self self)
    {
        return InvokeReturningValue(self);
    }

    // An INTERNAL_set_ property: the value is copied into a local whose address the native
    // side receives, so the caller's value stays untouched.
    template <typename Self, typename Value>
    static void Set(Self self, const Value& value)
    {
        Value local = value;
        Invoke(self, &local);
    }

    // The bound function, null until the first successful call.
    static Native Bound() { return __atomic_load_n(&s_Native, __ATOMIC_RELAXED); }

private:
    [[gnu::noinline]] static Native Bind()
    {
        const Native native = reinterpret_cast<Native>(const_cast<void*>(BindInternalCall(kSignature)));
        __atomic_store_n(&s_Native, native, __ATOMIC_RELAXED);
        return native;
    }

    static inline Native s_Native = nullptr;
};
} // namespace VeltaEngine
