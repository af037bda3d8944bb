# The display connection's present lives in the app shell's library.
target_link_libraries(bench_display_present PRIVATE velta_classes)
