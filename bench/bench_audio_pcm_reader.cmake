# The engine's read of a script-fed clip, the script clip's callback and the runtime it runs in.
target_link_libraries(bench_audio_pcm_reader PRIVATE velta_bench_behaviour_support velta_scriptapi velta_scripting velta_quenix velta_audio)
