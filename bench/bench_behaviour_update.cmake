# Script behaviours over the script runtime and the script API.
target_link_libraries(bench_behaviour_update PRIVATE velta_bench_behaviour_support velta_quenix_runtime velta_scriptapi velta_scripting velta_quenix)
