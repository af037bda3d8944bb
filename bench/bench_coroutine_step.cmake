# Script behaviours' coroutines over the script runtime and the script API.
target_link_libraries(bench_coroutine_step PRIVATE velta_bench_behaviour_support velta_quenix_runtime velta_scriptapi velta_scripting velta_quenix)
