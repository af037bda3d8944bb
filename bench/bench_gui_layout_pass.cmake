# The immediate-mode GUI's automatic layout in script code, against placing the same rectangles by hand.
target_link_libraries(bench_gui_layout_pass PRIVATE velta_bench_behaviour_support velta_scriptapi velta_scripting velta_quenix velta_text velta_imgui velta_player)
