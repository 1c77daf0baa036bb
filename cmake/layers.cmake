# One static library, halvane_NAME, for each layer. The link step refuses a call that points up the layers, and
# tools/check_layers.py, which reads the list written here, refuses such an include.

set(HALVANE_GENERATED ${PROJECT_BINARY_DIR}/generated)
set(HALVANE_LAYER_LIST ${PROJECT_BINARY_DIR}/layers.txt)
file(WRITE ${HALVANE_LAYER_LIST} "")

# halvane_layer(NAME FOLDERS folder... [USES layer...] [LIBRARIES dep::name...])
function(halvane_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "FOLDERS;USES;LIBRARIES")
  file(APPEND ${HALVANE_LAYER_LIST} "${name}|${arg_FOLDERS}|${arg_USES}\n")
  set_property(GLOBAL APPEND PROPERTY HALVANE_FOLDERS ${arg_FOLDERS})

  add_library(halvane_${name} STATIC)
  target_include_directories(halvane_${name} PUBLIC ${PROJECT_SOURCE_DIR} ${HALVANE_GENERATED})
  list(TRANSFORM arg_USES PREPEND halvane_)
  target_link_libraries(halvane_${name} PUBLIC ${arg_USES} PRIVATE ${arg_LIBRARIES})
  if(HALVANE_FUZZING)
    target_compile_options(halvane_${name} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
endfunction()

function(halvane_add_layer_folders)
  get_property(folders GLOBAL PROPERTY HALVANE_FOLDERS)
  foreach(folder IN LISTS folders)
    add_subdirectory(${folder})
  endforeach()
endfunction()

# Drops the *_win.cpp or *_posix.cpp files of the other platform from a list.
macro(halvane_keep_this_platform sources)
  if(WIN32)
    list(FILTER ${sources} EXCLUDE REGEX "_posix(_test)?\\.cpp$")
  else()
    list(FILTER ${sources} EXCLUDE REGEX "_win(_test)?\\.cpp$")
  endif()
endmacro()

# halvane_sources(LAYER file...) adds files of the current folder to a layer.
function(halvane_sources layer)
  set(sources ${ARGN})
  halvane_keep_this_platform(sources)
  target_sources(halvane_${layer} PRIVATE ${sources})
endfunction()

# halvane_system_libraries(LAYER name...) names Windows' own libraries that a layer calls.
function(halvane_system_libraries layer)
  if(WIN32)
    target_link_libraries(halvane_${layer} PUBLIC ${ARGN})
  endif()
endfunction()

# halvane_generate(LAYER SCRIPT tools/x.py OUTPUTS file... [ARGUMENTS text...] [DEPENDS file...] [PINNED])
#
# Runs `SCRIPT OUTPUTS... ARGUMENTS...` at build time. The outputs lie under generated/ at the current folder's path,
# so they are included from the root like any other file; those that end in .cpp are compiled into the layer.
# PINNED outputs are made from data of the build host, which another host may hold in another version: each must match
# the SHA-256 digest in OUTPUT.sha256 beside the CMakeLists.txt, or the build fails.
function(halvane_generate layer)
  cmake_parse_arguments(PARSE_ARGV 1 arg "PINNED" SCRIPT "OUTPUTS;ARGUMENTS;DEPENDS")
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  file(MAKE_DIRECTORY ${HALVANE_GENERATED}/${folder})
  list(GET arg_OUTPUTS 0 first)
  string(MAKE_C_IDENTIFIER generate_${folder}_${first} target)
  set(checks)
  if(arg_PINNED)
    foreach(output IN LISTS arg_OUTPUTS)
      list(APPEND checks COMMAND ${CMAKE_COMMAND} -DTABLE=${HALVANE_GENERATED}/${folder}/${output}
           -DDIGEST=${CMAKE_CURRENT_SOURCE_DIR}/${output}.sha256 -DSCRIPT=${arg_SCRIPT}
           -P ${PROJECT_SOURCE_DIR}/cmake/check_pinned_table.cmake)
      list(APPEND arg_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${output}.sha256)
    endforeach()
  endif()
  list(TRANSFORM arg_OUTPUTS PREPEND ${HALVANE_GENERATED}/${folder}/)

  add_custom_command(OUTPUT ${arg_OUTPUTS}
    COMMAND ${HALVANE_PYTHON} -B ${PROJECT_SOURCE_DIR}/${arg_SCRIPT} ${arg_OUTPUTS} ${arg_ARGUMENTS}
    ${checks}
    DEPENDS ${PROJECT_SOURCE_DIR}/${arg_SCRIPT} ${arg_DEPENDS}
    VERBATIM)
  add_custom_target(${target} DEPENDS ${arg_OUTPUTS})
  add_dependencies(halvane_${layer} ${target})
  list(FILTER arg_OUTPUTS INCLUDE REGEX "\\.cpp$")
  target_sources(halvane_${layer} PRIVATE ${arg_OUTPUTS})
endfunction()
