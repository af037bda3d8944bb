# The invocation record of script calls, over the script runtime.
target_link_libraries(bench_managed_invocation PRIVATE velta_scripting velta_quenix)
