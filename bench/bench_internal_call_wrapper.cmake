# The script-side wrapper and the runtime it binds through.
target_link_libraries(bench_internal_call_wrapper PRIVATE velta_scriptapi velta_quenix)
