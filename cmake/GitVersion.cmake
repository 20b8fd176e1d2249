# countwell_git_version(<var> <source dir>): the version of the tree, so that every build
# of a later commit is a later version. A tag vA.B gives A.B.<commits since the tag>;
# without a tag it is 6.0.<commits in the history>, the build number. A tree with
# uncommitted changes adds "+dirty". Outside a git checkout: 6.0.0.
function(countwell_git_version var dir)
  set(version 6.0.0)
  execute_process(COMMAND git describe --tags --match "v[0-9]*" --long --dirty
                  WORKING_DIRECTORY ${dir} RESULT_VARIABLE rc OUTPUT_VARIABLE described
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(rc EQUAL 0 AND described MATCHES "^v([0-9]+(\\.[0-9]+)*)-([0-9]+)-g[0-9a-f]+(-dirty)?$")
    set(version ${CMAKE_MATCH_1}.${CMAKE_MATCH_3})
    set(dirty ${CMAKE_MATCH_4})
  else()
    execute_process(COMMAND git rev-list --count HEAD WORKING_DIRECTORY ${dir}
                    RESULT_VARIABLE rc OUTPUT_VARIABLE count
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(rc EQUAL 0 AND count MATCHES "^[0-9]+$")
      set(version 6.0.${count})
      execute_process(COMMAND git describe --always --dirty WORKING_DIRECTORY ${dir}
                      OUTPUT_VARIABLE described OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
      if(described MATCHES "-dirty$")
        set(dirty -dirty)
      endif()
    endif()
  endif()
  if(dirty)
    string(APPEND version "+dirty")
  endif()
  set(${var} ${version} PARENT_SCOPE)
endfunction()
