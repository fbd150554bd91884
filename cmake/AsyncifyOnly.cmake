# nl_asyncify_only(TARGET): Asyncify instruments only the functions of TARGET (a WebAssembly
# program linked with -sASYNCIFY=1) that can be on the stack when it waits, instead of every
# function that makes an indirect call. Call it once TARGET's sources, libraries and link options
# are set.
#
# The list is found in TARGET linked once more as it is, with its functions' names and Asyncify
# left to main (TARGET_calls): the optimiser runs before Asyncify, so that link holds the very
# functions that Asyncify meets in TARGET's link. programs/web/asyncify_only_list.py reads its
# call graph, with the functions that this build's objects define, and writes the list, which
# TARGET's link hands to binaryen as a file, as emcc would pass a long list in one argument
# longer than Linux allows.
find_program(NL_PYTHON python3 REQUIRED)

function(nl_asyncify_only target)
  set(calls ${target}_calls)
  get_target_property(sources ${target} SOURCES)
  get_target_property(libraries ${target} LINK_LIBRARIES)
  get_target_property(options ${target} LINK_OPTIONS)
  add_executable(${calls} EXCLUDE_FROM_ALL ${sources})
  target_link_libraries(${calls} PRIVATE ${libraries})
  target_link_options(${calls} PRIVATE ${options} --profiling-funcs "-sASYNCIFY_ONLY=[main]")
  set(calls_folder ${CMAKE_CURRENT_BINARY_DIR}/${calls})
  set_target_properties(${calls} PROPERTIES SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${calls_folder})

  set(list ${CMAKE_CURRENT_BINARY_DIR}/${target}-asyncify-only)
  set(script ${PROJECT_SOURCE_DIR}/programs/web/asyncify_only_list.py)
  add_custom_command(
    OUTPUT ${list}
    COMMAND ${NL_PYTHON} ${script} ${calls_folder}/${calls}.wasm $<TARGET_FILE:${calls}>
            ${CMAKE_BINARY_DIR} ${CMAKE_NM} ${list}
    DEPENDS ${calls} ${script}
    COMMENT "The functions of ${target} that can wait")
  add_custom_target(${target}_asyncify_only DEPENDS ${list})
  add_dependencies(${target} ${target}_asyncify_only)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${list})

  # emcc reads a dot in a list's item as a space, so the file is named from the folder the link
  # runs in: the target's folder, or the top one under Ninja.
  if(CMAKE_GENERATOR MATCHES "Ninja")
    file(RELATIVE_PATH list_argument ${CMAKE_BINARY_DIR} ${list})
  else()
    file(RELATIVE_PATH list_argument ${CMAKE_CURRENT_BINARY_DIR} ${list})
  endif()
  if(list_argument MATCHES "[.#?]")
    message(FATAL_ERROR "nl_asyncify_only: emcc would misread the list's path ${list_argument}")
  endif()
  target_link_options(${target} PRIVATE "-sASYNCIFY_ONLY=[\"@${list_argument}\"]")
endfunction()
