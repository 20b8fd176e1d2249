# countwell_man_pages(DESTINATION dir COMMANDS name...): the manual pages of each command
# and of its subcommands (cmake/WriteManPages.cmake), made by help2man from their --help
# and --version, compressed and installed in <dir>/man1. A command's one-line summary
# (its page's NAME) is its target property COUNTWELL_SUMMARY.
function(countwell_man_pages)
  cmake_parse_arguments(M "" "DESTINATION" "COMMANDS" ${ARGN})
  find_program(HELP2MAN help2man)
  find_program(GZIP gzip)
  if(NOT HELP2MAN OR NOT GZIP)
    message(WARNING "help2man or gzip is missing: no manual pages (scripts/install-deps)")
    return()
  endif()
  set(folder ${CMAKE_BINARY_DIR}/man)
  set(stamps)
  foreach(command ${M_COMMANDS})
    if(NOT TARGET ${command})
      continue()
    endif()
    get_target_property(summary ${command} COUNTWELL_SUMMARY)
    if(NOT summary)
      message(FATAL_ERROR "${command} has no COUNTWELL_SUMMARY for its manual page")
    endif()
    add_custom_command(OUTPUT ${folder}/${command}.stamp
      COMMAND ${CMAKE_COMMAND} -DCOMMAND=$<TARGET_FILE:${command}> -DNAME=${command}
              -DSUMMARY=${summary} -DOUT=${folder} -DHELP2MAN=${HELP2MAN} -DGZIP=${GZIP}
              -P ${CMAKE_SOURCE_DIR}/cmake/WriteManPages.cmake
      DEPENDS ${command} ${CMAKE_SOURCE_DIR}/cmake/WriteManPages.cmake
      COMMENT "Manual pages of ${command}"
      VERBATIM)
    list(APPEND stamps ${folder}/${command}.stamp)
  endforeach()
  add_custom_target(countwell_man_pages ALL DEPENDS ${stamps})
  install(DIRECTORY ${folder}/ DESTINATION ${M_DESTINATION}/man1
          FILES_MATCHING PATTERN "*.1.gz")
endfunction()
