# The script-side physics queries, the bridge and both physics engines they reach.
target_link_libraries(bench_physics_script_queries PRIVATE velta_bench_behaviour_support velta_scriptapi velta_scripting velta_quenix velta_physics3d velta_physics2d)
