#pragma once

// Start-up and shutdown registration. Modules that own process-wide state register an init
// function and a cleanup function with an order value instead of relying on static
// constructors and destructors. The runtime start runs the init functions sorted by order
// (lower first); the runtime shutdown runs the cleanup functions in reverse table order.

using InitCleanupFunction = void (*)(void* context);

// The table's fixed capacity; one more registration ends the process with exit status -1.
inline constexpr int kMaxInitCleanupPairs = 400;

// Appends a pair with its done flag clear. Either function may be null.
void RegisterInitCleanupPair(InitCleanupFunction initFunction, InitCleanupFunction cleanupFunction,
                             int order, void* context);

// Sorts the table by order and runs every init function that has not run yet, once. Pairs
// registered by an init function during the pass run in the same pass, after the others.
void RunInitFunctions();

// Runs every cleanup function present, from the last entry to the first.
void RunCleanupFunctions();

// Registers its pair while the platform runs the static initializers: declare one as a static
// object of the module.
class StaticInitCleanupRegistrar
{
public:
    StaticInitCleanupRegistrar(InitCleanupFunction initFunction,
                               InitCleanupFunction cleanupFunction, int order = 0,
                               void* context = nullptr)
    {
        RegisterInitCleanupPair(initFunction, cleanupFunction, order, context);
    }
};
