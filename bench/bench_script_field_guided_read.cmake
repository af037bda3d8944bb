# Script fields read through the stored type tree of an older class version, over the script runtime.
target_link_libraries(bench_script_field_guided_read PRIVATE velta_scriptapi velta_scripting velta_quenix)
