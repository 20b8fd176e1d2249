# What `cmake --install` puts in place and what the Debian package holds: the commands
# in bin/, the component in lib/countwell/ with the report files it looks for beside
# it. A new command or report file is one more line in its list.
include(GNUInstallDirs)

set(COUNTWELL_COMMANDS countwell-count countwell-db countwell-host countwell-register
    countwell-report)
set(COUNTWELL_REPORT_FILES reports/rptCorrection.rpt reports/rptCountSheet.rpt)
set(COUNTWELL_COMPONENT_DIR lib/countwell)

# The layers the commands share with the component as shared libraries; private to
# the package, so they lie beside the component and are found through the run path.
set(COUNTWELL_SHARED_LAYERS cw_value cw_db)

foreach(command ${COUNTWELL_COMMANDS})
  if(TARGET ${command})
    set_target_properties(${command} PROPERTIES
      INSTALL_RPATH "$ORIGIN/../${COUNTWELL_COMPONENT_DIR}")
    install(TARGETS ${command} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()
set_target_properties(Countwell ${COUNTWELL_SHARED_LAYERS} PROPERTIES INSTALL_RPATH "$ORIGIN")
install(TARGETS Countwell ${COUNTWELL_SHARED_LAYERS}
        LIBRARY DESTINATION ${COUNTWELL_COMPONENT_DIR})
foreach(report ${COUNTWELL_REPORT_FILES})
  install(FILES ${CMAKE_SOURCE_DIR}/${report} DESTINATION ${COUNTWELL_COMPONENT_DIR})
endforeach()

# The package registers the component for every user, in the system-wide registry that
# every user's lookup falls back to, and unregisters it before it goes.
set(COUNTWELL_SYSTEM_REGISTRY /etc/xdg/cw-com/registry.json)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(COUNTWELL_INSTALLED_COMPONENT
    ${CPACK_PACKAGING_INSTALL_PREFIX}/${COUNTWELL_COMPONENT_DIR}/libCountwell.so)
set(COUNTWELL_INSTALLED_REGISTER
    ${CPACK_PACKAGING_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/countwell-register)
foreach(script postinst prerm postrm)
  configure_file(${CMAKE_SOURCE_DIR}/packaging/debian/${script}.in
                 ${CMAKE_BINARY_DIR}/packaging/${script} @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
                                  GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endforeach()

# Each build of a later commit is a later version, so that installing it upgrades.
include(GitVersion)
countwell_git_version(COUNTWELL_VERSION ${CMAKE_SOURCE_DIR})
set(CPACK_PACKAGE_VERSION ${COUNTWELL_VERSION})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME countwell)
set(CPACK_PACKAGE_VENDOR Countwell)
set(CPACK_PACKAGE_CONTACT "Countwell developers <countwell@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Physical stock count corrections for hospital pharmacy and supply stores")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The build keeps its debugging symbols; the package goes without (3 MB installed, not 115).
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${CMAKE_BINARY_DIR}/packaging/postinst ${CMAKE_BINARY_DIR}/packaging/prerm
    ${CMAKE_BINARY_DIR}/packaging/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
