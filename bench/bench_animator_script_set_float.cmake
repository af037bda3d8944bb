# The script-side Animator, the bridge and the animation engine it reaches.
target_link_libraries(bench_animator_script_set_float PRIVATE velta_bench_behaviour_support velta_scriptapi velta_scripting velta_quenix velta_animation velta_director)
