# Compiler and linker settings of the three builds.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
set(CMAKE_SHARED_LIBRARY_PREFIX "")
set(CMAKE_SHARED_MODULE_PREFIX "")
set(CMAKE_SHARED_LIBRARY_PREFIX_CXX "")
set(CMAKE_SHARED_MODULE_PREFIX_CXX "")
# A static library need not wait for the ones that it uses.
set(CMAKE_OPTIMIZE_DEPENDENCIES ON)

set(HALVANE_SANITIZERS "" CACHE STRING "The value of -fsanitize=; with \"address\", the fuzzers are built too")
set(HALVANE_PYTHON /usr/bin/python3 CACHE FILEPATH "The Python that sees Debian's python3-* packages")

find_program(CCACHE ccache)
if(CCACHE)
  # Relative paths let several checkouts share one cache.
  set(CMAKE_CXX_COMPILER_LAUNCHER env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1 ${CCACHE})
endif()

# Without fused multiply-add, every platform computes and writes the same bytes.
add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:-Wall;-Wextra;-Werror;-ffp-contract=off;-pipe>")

if(WIN32)
  add_compile_definitions(UNICODE _UNICODE NOMINMAX _WIN32_WINNT=0x0A00)
  add_link_options(-static LINKER:--dynamicbase,--high-entropy-va,--nxcompat)
endif()

if(HALVANE_SANITIZERS)
  add_compile_options(-fsanitize=${HALVANE_SANITIZERS} -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_definitions(_GLIBCXX_ASSERTIONS)
  add_link_options(-fsanitize=${HALVANE_SANITIZERS} -fuse-ld=lld)
endif()
if(HALVANE_SANITIZERS MATCHES address)
  set(HALVANE_FUZZING ON)
endif()
