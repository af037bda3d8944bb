# The internal-call table and the registry of the script API's names.
target_link_libraries(bench_internal_call_resolve PRIVATE velta_scripting velta_quenix)
