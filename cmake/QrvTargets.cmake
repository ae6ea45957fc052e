# Helpers shared by every folder's CMakeLists.txt. Sources are found by
# globbing, so adding a file needs no edit here:
#   *_test.cpp  GoogleTest cases, under tests/ only
#   *_fuzz.cpp  libFuzzer targets     *_bench.cpp  benchmarks, under bench/
#   *_main.cpp  a program's main(), kept out of the libraries

function(qrv_glob_sources out dir)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
  list(FILTER found EXCLUDE REGEX "_(test|fuzz|bench|main)\\.(cpp|c)$")
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# The layers, lowest first, above the platform library (docs/LAYERS.md).
# The top CMakeLists.txt adds the folders of this list that exist, in this
# order. A layer may use the layers below it and never one above: each
# subsystem library links the libraries below it, nearest first, and the
# programs link them all from the top down without a rescan, so that a call
# upward is left undefined at link time.
set(QRV_LAYERS core graphics shell stack script text paint host program)

# One static library per subsystem folder, named qrv_<folder>, over every
# layer below it that has a library. The folder must be a name of QRV_LAYERS.
function(qrv_subsystem name)
  list(FIND QRV_LAYERS ${name} position)
  if(position LESS 0)
    message(FATAL_ERROR "qrv_subsystem(${name}): ${name} is not a layer; add it to QRV_LAYERS "
      "in cmake/QrvTargets.cmake and to docs/LAYERS.md")
  endif()
  qrv_glob_sources(srcs ${CMAKE_CURRENT_SOURCE_DIR})
  if(NOT srcs)
    return()
  endif()
  add_library(qrv_${name} STATIC ${srcs})
  target_include_directories(qrv_${name} PUBLIC ${CMAKE_SOURCE_DIR})
  set(below "")
  foreach(index RANGE ${position})
    if(index EQUAL position)
      break()
    endif()
    list(GET QRV_LAYERS ${index} layer)
    if(TARGET qrv_${layer})
      list(PREPEND below qrv_${layer})
    endif()
  endforeach()
  target_link_libraries(qrv_${name} PUBLIC ${below} qrv_platform)
  set_property(GLOBAL APPEND PROPERTY QRV_PROGRAM_LIBS qrv_${name})
endfunction()

# Links every subsystem library of the program into TARGET, the highest
# layer first.
function(qrv_link_program target)
  get_property(libs GLOBAL PROPERTY QRV_PROGRAM_LIBS)
  list(REVERSE libs)
  target_link_libraries(${target} PRIVATE ${libs} qrv_platform)
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
endfunction()

# A plug-in library: bin/objects/<NAME>.KBX. It reaches the program only
# through the host interface table, so it links against the platform alone
# and must resolve every symbol at link time.
function(qrv_plugin name)
  qrv_glob_sources(srcs ${CMAKE_CURRENT_SOURCE_DIR})
  add_library(${name} MODULE ${srcs})
  set_target_properties(${name} PROPERTIES
    PREFIX "" SUFFIX ".KBX" OUTPUT_NAME ${name}
    LIBRARY_OUTPUT_DIRECTORY ${QRV_OBJECTS_DIR})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE qrv_platform)
  target_link_options(${name} PRIVATE -Wl,--no-undefined)
endfunction()

# A library that tests load as a plug-in would be loaded. It lands in
# tests/objects, apart from bin/objects, which the program scans for its
# plug-ins.
function(qrv_test_library name)
  qrv_plugin(${name})
  set_target_properties(${name} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/objects)
endfunction()

# A library whose hot paths call many small functions in other files (the
# script engine's scanner and evaluator, the core's sends and arrays) is
# linked with link-time optimisation in a release build, so that those
# calls can be inlined across files. Other build types are left as they are.
include(CheckIPOSupported)
check_ipo_supported(RESULT QRV_IPO_SUPPORTED LANGUAGES CXX)
function(qrv_link_time_optimised target)
  if(QRV_IPO_SUPPORTED AND TARGET ${target})
    set_property(TARGET ${target} PROPERTY INTERPROCEDURAL_OPTIMIZATION_RELEASE ON)
  endif()
endfunction()
