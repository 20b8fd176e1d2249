cmake_minimum_required(VERSION 3.25)
# cmake -DCOMMAND=path -DNAME=name -DSUMMARY=text -DOUT=dir -DHELP2MAN=path -DGZIP=path
#       -P WriteManPages.cmake
# The manual page of one command, made by help2man from its --help and --version, and
# one of each of its subcommands: a line of --help that begins with the command's name
# and a word names a subcommand that answers "NAME WORD --help" on its own. A
# subcommand's page is named by the first line of its description.
# help2man names the page after the program; a subcommand's page is named NAME-WORD.
function(page file title summary help_option version_option)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
            ${HELP2MAN} --no-info --section=1 "--name=${summary}" "--help-option=${help_option}"
            "--version-option=${version_option}" --output=${file} ${COMMAND}
    RESULT_VARIABLE rc ERROR_VARIABLE problem)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "help2man could not make ${file}: ${problem}")
  endif()
  if(NOT title STREQUAL NAME)
    file(READ ${file} text)
    string(TOUPPER "${NAME}" upper)
    string(TOUPPER "${title}" upper_title)
    string(REPLACE ".TH ${upper} " ".TH ${upper_title} " text "${text}")
    string(REPLACE ".SH NAME\n${NAME} \\- " ".SH NAME\n${title} \\- " text "${text}")
    file(WRITE ${file} "${text}")
  endif()
  execute_process(COMMAND ${GZIP} -9nf ${file} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "gzip could not compress ${file}")
  endif()
endfunction()

file(MAKE_DIRECTORY ${OUT})
file(GLOB stale ${OUT}/${NAME}.1.gz ${OUT}/${NAME}-*.1.gz)
if(stale)
  file(REMOVE ${stale})
endif()
page(${OUT}/${NAME}.1 ${NAME} "${SUMMARY}" --help --version)

execute_process(COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ${COMMAND} --help
                OUTPUT_VARIABLE help ERROR_QUIET)
string(REGEX MATCHALL "(^|\n)${NAME} [a-z]+ " lines "${help}")
set(seen)
foreach(line ${lines})
  string(REGEX REPLACE "^\n?${NAME} ([a-z]+) $" "\\1" sub "${line}")
  if(sub IN_LIST seen)
    continue()
  endif()
  list(APPEND seen ${sub})
  execute_process(COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ${COMMAND} ${sub} --help
                  OUTPUT_VARIABLE text ERROR_QUIET)
  # The description's first line, up to its first comma or full stop.
  string(REGEX MATCH "\n  ([a-z][^\n]*)" first "${text}")
  set(summary "${CMAKE_MATCH_1}")
  string(REGEX REPLACE "[,.:;].*$" "" summary "${summary}")
  if(NOT summary)
    set(summary "the ${sub} command of ${NAME}")
  endif()
  page(${OUT}/${NAME}-${sub}.1 ${NAME}-${sub} "${summary}" "${sub} --help" "${sub} --version")
endforeach()
file(TOUCH ${OUT}/${NAME}.stamp)
