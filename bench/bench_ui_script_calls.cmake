# The UI and text script classes over the script runtime, against the engine work they reach.
target_link_libraries(bench_ui_script_calls PRIVATE velta_bench_behaviour_support velta_scriptapi velta_scripting velta_quenix velta_text velta_ui)
