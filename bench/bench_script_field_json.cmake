# Script fields to JSON and back through their command lists, over the script runtime and its API.
target_link_libraries(bench_script_field_json PRIVATE velta_scriptapi velta_scripting velta_quenix)
