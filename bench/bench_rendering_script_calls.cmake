# The rendering script classes over the script runtime, against the engine calls they reach.
target_link_libraries(bench_rendering_script_calls PRIVATE velta_bench_behaviour_support velta_scriptapi velta_scripting velta_quenix)
