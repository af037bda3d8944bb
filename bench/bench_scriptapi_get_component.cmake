# The script-side component queries, the bridge and the runtime they go through.
target_link_libraries(bench_scriptapi_get_component PRIVATE velta_bench_behaviour_support velta_scriptapi velta_scripting velta_quenix)
