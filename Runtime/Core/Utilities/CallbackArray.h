#pragma once

// A fixed-capacity list of hooks for one global engine event. Each hook is a plain function
// pointer, optionally bound to a user-data pointer that it then receives first. Registration,
// removal and invocation touch only the inline array: nothing is allocated, nothing is locked.

inline constexpr unsigned kMaxCallback = 64;

struct CallbackEntry
{
    void (*function)() = nullptr; // the hook, cast back to its own type when called
    void* userData = nullptr;
    bool takesUserData = false;
};

// Logs "Callback registration failed. Increase kMaxCallback.".
void ReportCallbackArrayFull();

template <class... Args>
class CallbackArray
{
public:
    using Function = void (*)(Args...);
    using FunctionWithUserData = void (*)(void* userData, Args...);

    constexpr CallbackArray() = default;

    // Appends one entry: the plain function when it is non-null, else the function with user
    // data. The user data is stored in both cases. A full array logs an error and adds nothing.
    // A call without any function adds nothing either: there would be nothing to call.
    void Register(Function function, FunctionWithUserData functionWithUserData = nullptr,
                  void* userData = nullptr)
    {
        if (function == nullptr && functionWithUserData == nullptr)
            return;
        if (m_Count >= kMaxCallback)
        {
            ReportCallbackArrayFull();
            return;
        }
        CallbackEntry& entry = m_Entries[m_Count];
        entry.takesUserData = function == nullptr;
        entry.function = function != nullptr ? reinterpret_cast<void (*)()>(function)
                                             : reinterpret_cast<void (*)()>(functionWithUserData);
        entry.userData = userData;
        ++m_Count;
    }

    // The registration of hooks that come in a plain and a user-data form: the plain one wins
    // when both are given.
    void RegisterTwoFunctions(Function function, FunctionWithUserData functionWithUserData,
                              void* userData)
    {
        Register(function, functionWithUserData, userData);
    }
    void UnregisterTwoFunctions(FunctionWithUserData function, void* userData)
    {
        Unregister(function, userData);
    }

    // Removes the first entry with this function and user data, keeping the order of the rest.
    void Unregister(Function function, void* userData = nullptr)
    {
        RemoveEntry(reinterpret_cast<void (*)()>(function), userData);
    }
    void Unregister(FunctionWithUserData function, void* userData)
    {
        RemoveEntry(reinterpret_cast<void (*)()>(function), userData);
    }

    bool IsRegistered(Function function, void* userData = nullptr) const
    {
        return IndexOf(reinterpret_cast<void (*)()>(function), userData) >= 0;
    }
    bool IsRegistered(FunctionWithUserData function, void* userData) const
    {
        return IndexOf(reinterpret_cast<void (*)()>(function), userData) >= 0;
    }

    // Calls the entries in index order. The count is read before every call, so a hook
    // registered during the pass is called in the same pass; when a hook removes an entry at
    // or before the current one, the entry that moves into the current place is skipped.
    void Invoke(Args... args)
    {
        for (unsigned i = 0; i < m_Count; ++i)
        {
            const CallbackEntry& entry = m_Entries[i];
            if (entry.takesUserData)
                reinterpret_cast<FunctionWithUserData>(entry.function)(entry.userData, args...);
            else
                reinterpret_cast<Function>(entry.function)(args...);
        }
    }

    unsigned GetCount() const { return m_Count; }

private:
    int IndexOf(void (*function)(), void* userData) const
    {
        for (unsigned i = 0; i < m_Count; ++i)
        {
            if (m_Entries[i].function == function && m_Entries[i].userData == userData)
                return int(i);
        }
        return -1;
    }

    void RemoveEntry(void (*function)(), void* userData)
    {
        const int index = IndexOf(function, userData);
        if (index < 0)
            return;
        for (unsigned i = unsigned(index) + 1; i < m_Count; ++i)
            m_Entries[i - 1] = m_Entries[i];
        --m_Count;
        m_Entries[m_Count] = CallbackEntry();
    }

    CallbackEntry m_Entries[kMaxCallback] = {};
    unsigned m_Count = 0;
};
