# The baseline decodes the blocks with liblz4 directly.
target_link_libraries(bench_archive_read PRIVATE lz4)
