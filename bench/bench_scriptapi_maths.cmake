# The script-side value types, and the maths internal calls their composition binds to.
target_link_libraries(bench_scriptapi_maths PRIVATE velta_scriptapi velta_scripting velta_quenix)
