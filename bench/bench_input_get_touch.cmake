# The script-side input class and the input internal calls it binds to.
target_link_libraries(bench_input_get_touch PRIVATE velta_scriptapi velta_scripting velta_quenix)
