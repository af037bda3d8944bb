#pragma once

#include <cstdint>
#include <cstring>

struct TypeRecord;

// The argument record of an engine message, built by the sender on its stack: the argument's
// type and 64 bits holding it (a pointer, an integer or a float).
struct MessageData
{
    const TypeRecord* parameterType = nullptr;
    std::uint64_t value = 0;
    std::uint64_t secondWord = 0;

    template <class T>
    void SetData(T argument, const TypeRecord* type)
    {
        static_assert(sizeof(T) <= sizeof(value), "a message argument fits in 64 bits");
        parameterType = type;
        value = 0;
        std::memcpy(&value, &argument, sizeof(T));
    }

    template <class T>
    T GetData() const
    {
        static_assert(sizeof(T) <= sizeof(value), "a message argument fits in 64 bits");
        T argument;
        std::memcpy(&argument, &value, sizeof(T));
        return argument;
    }
};
