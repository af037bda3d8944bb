# The loopback server of the tests serves the downloads.
if(NOT TARGET velta_test_servers)
  add_subdirectory("${PROJECT_SOURCE_DIR}/tests/Support/Servers"
                   "${CMAKE_BINARY_DIR}/tests/Support/Servers")
endif()
find_package(CURL REQUIRED)
target_link_libraries(bench_web_download PRIVATE velta_test_servers CURL::libcurl)
