# oneTBB's task_group is the baseline of the job-system benchmark.
find_package(TBB REQUIRED)
target_link_libraries(bench_jobs PRIVATE TBB::tbb)
