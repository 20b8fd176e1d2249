# countwell_man_pages(DESTINATION dir COMMANDS name...): a manual page for each command,
# made by help2man from its --help and --version, compressed and installed in
# <dir>/man1. A command's one-line summary (the page's NAME) is its target property
# COUNTWELL_SUMMARY.
function(countwell_man_pages)
  cmake_parse_arguments(M "" "DESTINATION" "COMMANDS" ${ARGN})
  find_program(HELP2MAN help2man)
  find_program(GZIP gzip)
  if(NOT HELP2MAN OR NOT GZIP)
    message(WARNING "help2man or gzip is missing: no manual pages (scripts/install-deps)")
    return()
  endif()
  set(pages)
  foreach(command ${M_COMMANDS})
    if(NOT TARGET ${command})
      continue()
    endif()
    get_target_property(summary ${command} COUNTWELL_SUMMARY)
    if(NOT summary)
      message(FATAL_ERROR "${command} has no COUNTWELL_SUMMARY for its manual page")
    endif()
    set(page ${CMAKE_BINARY_DIR}/man/${command}.1)
    add_custom_command(OUTPUT ${page}.gz
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
      COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
              ${HELP2MAN} --no-info --section=1 --name=${summary} --output=${page}
              $<TARGET_FILE:${command}>
      COMMAND ${GZIP} -9nf ${page}
      DEPENDS ${command}
      COMMENT "Manual page of ${command}"
      VERBATIM)
    list(APPEND pages ${page}.gz)
    install(FILES ${page}.gz DESTINATION ${M_DESTINATION}/man1)
  endforeach()
  add_custom_target(countwell_man_pages ALL DEPENDS ${pages})
endfunction()
