# Resources of a module, compiled from the text sources of resources/<dir>/
# (format: resources/README.md) by tools/rescomp (qrvrc) into one C++ source
# that defines the module's exported directory qrvModuleResources.
#
#   qrv_module_resources(TARGET <target> MODULE <dir under resources/>)
#
# The sources are the *.qrc files of the folder, read in name order; any file
# of the folder (a BMP a source names, say) rebuilds them when it changes. An
# executable target gets its symbols exported, since the platform finds the
# program's directory with dlsym on dlopen(NULL).
function(qrv_module_resources)
  cmake_parse_arguments(arg "" "TARGET;MODULE" "" ${ARGN})
  if(NOT arg_TARGET OR NOT arg_MODULE)
    message(FATAL_ERROR "qrv_module_resources needs TARGET and MODULE")
  endif()
  set(dir ${CMAKE_SOURCE_DIR}/resources/${arg_MODULE})
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.qrc)
  if(NOT sources)
    message(FATAL_ERROR "qrv_module_resources: no .qrc sources in ${dir}")
  endif()
  list(SORT sources)
  file(GLOB inputs CONFIGURE_DEPENDS ${dir}/*)
  set(out ${CMAKE_BINARY_DIR}/resources/${arg_TARGET}_resources.cpp)
  add_custom_command(OUTPUT ${out}
    COMMAND qrvrc -o ${out} --label "${arg_TARGET} (resources/${arg_MODULE})" ${sources}
    DEPENDS qrvrc ${inputs}
    COMMENT "Compiling the resources of ${arg_TARGET} from resources/${arg_MODULE}"
    VERBATIM)
  # A target of its own runs the compiler, so that a target defined in
  # another folder than this call's can still take the output.
  add_custom_target(${arg_TARGET}_resources DEPENDS ${out})
  add_dependencies(${arg_TARGET} ${arg_TARGET}_resources)
  set_source_files_properties(${out} TARGET_DIRECTORY ${arg_TARGET} PROPERTIES GENERATED TRUE)
  target_sources(${arg_TARGET} PRIVATE ${out})
  target_include_directories(${arg_TARGET} PRIVATE ${CMAKE_SOURCE_DIR})
  get_target_property(type ${arg_TARGET} TYPE)
  if(type STREQUAL "EXECUTABLE")
    set_target_properties(${arg_TARGET} PROPERTIES ENABLE_EXPORTS ON)
  endif()
endfunction()

# A test program stands in for the program: the resources of
# resources/<name>_tests/ go into the test program <name>_tests, once every
# folder has made its targets.
function(qrv_test_program_resources)
  file(GLOB dirs LIST_DIRECTORIES true ${CMAKE_SOURCE_DIR}/resources/*_tests)
  foreach(dir ${dirs})
    get_filename_component(name ${dir} NAME)
    if(IS_DIRECTORY ${dir} AND TARGET ${name})
      qrv_module_resources(TARGET ${name} MODULE ${name})
    endif()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL qrv_test_program_resources)
