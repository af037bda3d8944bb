# The script-side resource and preference calls, the bridge and the runtime they go through.
target_link_libraries(bench_scriptapi_resources_prefs PRIVATE velta_bench_behaviour_support velta_scriptapi velta_scripting velta_quenix)
