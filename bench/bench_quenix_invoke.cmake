# The runtime the invocation runs on.
target_link_libraries(bench_quenix_invoke PRIVATE velta_quenix)
