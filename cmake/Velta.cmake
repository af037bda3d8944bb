# Helpers that give every subsystem folder the same shape: one static library built from
# the sources of its folder, one test executable built from the mirrored folder under tests/.

# velta_library(<name> FOLDER <dir> [EXTRA_SOURCES ...] [EXCLUDE ...] [DEPS ...])
# Sources are found by glob so that adding a file needs no list edit; CONFIGURE_DEPENDS makes
# the build notice new files. A folder without sources yet makes no library.
function(velta_library name)
  cmake_parse_arguments(ARG "" "FOLDER" "EXTRA_SOURCES;EXCLUDE;DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       "${PROJECT_SOURCE_DIR}/${ARG_FOLDER}/*.cpp")
  if(ARG_EXCLUDE)
    list(REMOVE_ITEM sources ${ARG_EXCLUDE})
  endif()
  set(existing_extra "")
  foreach(extra IN LISTS ARG_EXTRA_SOURCES)
    if(EXISTS "${extra}")
      list(APPEND existing_extra "${extra}")
    endif()
  endforeach()
  if(NOT sources AND NOT existing_extra)
    return()
  endif()
  add_library(${name} STATIC ${sources} ${existing_extra})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# velta_test(<name> FOLDER <dir> LIBS ... [ENVIRONMENT VAR=value ...])
# One GoogleTest executable per library; tests are discovered when CTest runs, which keeps
# the build itself from starting every test binary. ENVIRONMENT is set for every test.
function(velta_test name)
  cmake_parse_arguments(ARG "" "FOLDER" "LIBS;ENVIRONMENT" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       "${PROJECT_SOURCE_DIR}/${ARG_FOLDER}/*.cpp")
  # VELTA_TEST_SUBSET (a list of folders under the repository root) limits every test
  # executable to the tests under those folders, for a quick build of one area's tests.
  if(VELTA_TEST_SUBSET)
    set(subset "")
    foreach(source IN LISTS sources)
      foreach(folder IN LISTS VELTA_TEST_SUBSET)
        if(source MATCHES "^${PROJECT_SOURCE_DIR}/${folder}/")
          list(APPEND subset "${source}")
          break()
        endif()
      endforeach()
    endforeach()
    set(sources ${subset})
  endif()
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE
      VELTA_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data")
  # The environment reaches every test through a launcher: a list-valued ENVIRONMENT property
  # does not survive discovery at test time, which kept all but its first entry.
  if(ARG_ENVIRONMENT)
    set_property(TARGET ${name} PROPERTY CROSSCOMPILING_EMULATOR
                 "${CMAKE_COMMAND}" -E env ${ARG_ENVIRONMENT})
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES TIMEOUT 300)
endfunction()

# velta_benchmark(<name> SOURCES ... LIBS ...)
function(velta_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
endfunction()

# velta_existing_targets(<out> <target>...): the given targets that exist, so that a folder
# can link the libraries below it while some of them have no sources yet.
function(velta_existing_targets out)
  set(found "")
  foreach(target IN LISTS ARGN)
    if(TARGET ${target})
      list(APPEND found ${target})
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()
include(${CMAKE_CURRENT_LIST_DIR}/ClassRegistration.cmake)
