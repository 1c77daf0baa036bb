# Test programs, fuzz targets and benchmark programs. The scripts find them through the two lists written here.

include(GoogleTest)

set(HALVANE_TEST_SECONDS 300)
set(HALVANE_TEST_LIST ${PROJECT_BINARY_DIR}/test_programs.txt)
set(HALVANE_FUZZER_LIST ${PROJECT_BINARY_DIR}/fuzzers.txt)
file(WRITE ${HALVANE_TEST_LIST} "")
file(WRITE ${HALVANE_FUZZER_LIST} "")

# halvane_program(NAME SOURCES file... [USES layer...] [LIBRARIES name...] [NEEDS target...])
function(halvane_program name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;USES;LIBRARIES;NEEDS")
  halvane_keep_this_platform(arg_SOURCES)
  list(TRANSFORM arg_USES PREPEND halvane_)
  add_executable(${name} ${arg_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${arg_LIBRARIES} ${arg_USES})
  if(arg_NEEDS)
    add_dependencies(${name} ${arg_NEEDS})
  endif()
endfunction()

# halvane_test(NAME [REAL_REGISTRY] ...as halvane_program)
#
# Each test is a process of its own and, on Windows, sees a registry of its own. A program that shares the registry
# with other processes or with COM says REAL_REGISTRY; such tests run one at a time.
function(halvane_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg REAL_REGISTRY "" "")
  halvane_program(${name} ${arg_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE test_main test_support)
  # Test bodies are most of the build's time, and none of the time of a run.
  target_compile_options(${name} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-O0>)
  set(properties LABELS ${name} TIMEOUT ${HALVANE_TEST_SECONDS})
  if(arg_REAL_REGISTRY)
    list(APPEND properties RESOURCE_LOCK registry)
  elseif(WIN32)
    target_link_libraries(${name} PRIVATE test_isolated_registry)
  endif()
  if(WIN32)
    # scripts/with-wine starts it before the tests.
    add_dependencies(${name} desktop_keeper)
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120 NO_PRETTY_VALUES PROPERTIES ${properties})
  file(APPEND ${HALVANE_TEST_LIST} "${name}\n")
endfunction()

# halvane_fuzzer(NAME [SEEDS glob under the corpus...] ...as halvane_program)
#
# A libFuzzer target of the sanitize build. Its test replays the files of tests/fuzz/inputs/NAME/.
function(halvane_fuzzer name)
  if(NOT HALVANE_FUZZING)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SEEDS;SOURCES;USES;LIBRARIES")
  halvane_program(${name} SOURCES ${arg_SOURCES} USES ${arg_USES} LIBRARIES ${arg_LIBRARIES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)

  file(GLOB inputs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/fuzz/inputs/${name}/*)
  add_test(NAME ${name}.Replay COMMAND ${name} -runs=1 -timeout=60 ${inputs})
  set_tests_properties(${name}.Replay PROPERTIES LABELS ${name} TIMEOUT ${HALVANE_TEST_SECONDS})
  list(JOIN arg_SEEDS " " seeds)
  file(APPEND ${HALVANE_FUZZER_LIST} "${name} ${seeds}\n")
  file(APPEND ${HALVANE_TEST_LIST} "${name}\n")
endfunction()

# halvane_benchmark(NAME ...as halvane_program): a program of the native build that scripts/bench runs.
function(halvane_benchmark name)
  if(NOT WIN32 AND NOT HALVANE_SANITIZERS)
    halvane_program(${name} ${ARGN})
    target_link_libraries(${name} PRIVATE benchmark_main benchmark)
  endif()
endfunction()
