cmake_minimum_required(VERSION 3.25)
# cmake -DSOURCE_DIR=... -DOUTPUT=... -P WriteVersion.cmake: writes the header that
# holds the build's version, touching it only when the version changed.
include(${CMAKE_CURRENT_LIST_DIR}/GitVersion.cmake)
countwell_git_version(COUNTWELL_VERSION ${SOURCE_DIR})
file(CONFIGURE OUTPUT ${OUTPUT}
     CONTENT "#pragma once\n#define COUNTWELL_VERSION \"@COUNTWELL_VERSION@\"\n" @ONLY)
