#pragma once

#include "Platform/Quenix/SystemExceptions.h"

#include <cstdint>

namespace System::Threading
{
// System.Threading.SynchronizationLockException: a monitor operation by a thread that does not
// hold the object's lock.
QUENIX_EXCEPTION_CLASS(SynchronizationLockException, SystemException)

// System.Threading.Monitor: every object's lock, re-entrant for the thread that holds it, with
// waiting and pulsing. A null object raises ArgumentNullException.
class Monitor final : public Quenix::Object
{
    QUENIX_CLASS(Monitor, Quenix::Object);

public:
    static void Enter(const Quenix::Ref<Quenix::Object>& obj);
    // Takes the lock within the time (milliseconds; -1 for ever, below -1 raises
    // ArgumentOutOfRangeException); false when it did not.
    static bool TryEnter(const Quenix::Ref<Quenix::Object>& obj, std::int32_t millisecondsTimeout = 0);
    // Not holding the lock raises SynchronizationLockException.
    static void Exit(const Quenix::Ref<Quenix::Object>& obj);
    static bool IsEntered(const Quenix::Ref<Quenix::Object>& obj);
    // Gives the lock up wholly, waits for a pulse (or the time) and takes it back as it was;
    // false when the time ran out.
    static bool Wait(const Quenix::Ref<Quenix::Object>& obj, std::int32_t millisecondsTimeout = -1);
    static void Pulse(const Quenix::Ref<Quenix::Object>& obj);
    static void PulseAll(const Quenix::Ref<Quenix::Object>& obj);
};
} // namespace System::Threading
