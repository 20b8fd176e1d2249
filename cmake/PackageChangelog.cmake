# countwell_package_changelog(<output .gz> <version> <maintainer>): the package's
# changelog, one entry for this build naming the commit it was built from (git log
# tells the changes), dated by that commit so that the same tree gives the same file.
function(countwell_package_changelog output version maintainer)
  execute_process(COMMAND git log -1 "--date=format:%a, %d %b %Y %H:%M:%S %z" --format=%ad
                  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} OUTPUT_VARIABLE date
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  execute_process(COMMAND git rev-parse --short=12 HEAD
                  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} OUTPUT_VARIABLE commit
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(NOT date)
    string(TIMESTAMP date "%a, %d %b %Y %H:%M:%S +0000" UTC)
  endif()
  set(text "countwell (${version}) unstable; urgency=medium\n\n")
  if(commit)
    string(APPEND text "  * Countwell ${version}, built from commit ${commit}.\n")
  else()
    string(APPEND text "  * Countwell ${version}.\n")
  endif()
  string(APPEND text "\n -- ${maintainer}  ${date}\n")
  get_filename_component(plain ${output} NAME_WLE)
  get_filename_component(folder ${output} DIRECTORY)
  file(WRITE ${folder}/${plain} "${text}")
  execute_process(COMMAND gzip -9nf ${folder}/${plain} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "gzip could not compress ${folder}/${plain}")
  endif()
endfunction()
