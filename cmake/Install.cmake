# What `cmake --install` puts in place and what the Debian package holds: the commands
# in bin/, the component in lib/countwell/ with the report files it looks for beside
# it. A new command or report file is one more line in its list.
include(GNUInstallDirs)

set(COUNTWELL_COMMANDS countwell-count countwell-db countwell-host countwell-register
    countwell-report)
# What each one is, in one line, for its manual page.
set(COUNTWELL_SUMMARY_countwell-count "count sheets and counted sheets of a location's stock-take")
set(COUNTWELL_SUMMARY_countwell-db "make, upgrade and grant rights on the Countwell inventory database")
set(COUNTWELL_SUMMARY_countwell-host "demo host that opens the Adjust Physical Count window")
set(COUNTWELL_SUMMARY_countwell-register "register a component library in the component registry")
set(COUNTWELL_SUMMARY_countwell-report "write the correction report as .xls, .rtf or .pdf")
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
    set_target_properties(${command} PROPERTIES
      COUNTWELL_SUMMARY "${COUNTWELL_SUMMARY_${command}}")
  endif()
endforeach()
include(ManPages)
countwell_man_pages(DESTINATION ${CMAKE_INSTALL_MANDIR} COMMANDS ${COUNTWELL_COMMANDS})
set_target_properties(Countwell ${COUNTWELL_SHARED_LAYERS} PROPERTIES INSTALL_RPATH "$ORIGIN")
# Libraries are loaded, not run.
install(TARGETS Countwell ${COUNTWELL_SHARED_LAYERS}
        LIBRARY DESTINATION ${COUNTWELL_COMPONENT_DIR}
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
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

# The documents every package carries: the licence, the history, how to use it.
set(COUNTWELL_MAINTAINER "Countwell maintainers <maintainers@countwell.example>"
    CACHE STRING "The package's maintainer, name and address")
set(COUNTWELL_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/countwell)
include(PackageChangelog)
countwell_package_changelog(${CMAKE_BINARY_DIR}/packaging/changelog.gz ${COUNTWELL_VERSION}
                            "${COUNTWELL_MAINTAINER}")
install(FILES ${CMAKE_SOURCE_DIR}/packaging/debian/copyright
              ${CMAKE_BINARY_DIR}/packaging/changelog.gz ${CMAKE_SOURCE_DIR}/README.md
        DESTINATION ${COUNTWELL_DOC_DIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME countwell)
set(CPACK_PACKAGE_VENDOR Countwell)
set(CPACK_PACKAGE_CONTACT "${COUNTWELL_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Physical stock count corrections for hospital pharmacy and supply stores")
set(CPACK_PACKAGE_DESCRIPTION
    "Countwell is the component a hospital information system loads so that pharmacy
and supply staff can correct recorded stock after a physical count. Its Adjust
Physical Count window lets a clerk pick a location, scan or type a product, see
the computer count, type the count and a justification, and save it as one
transaction: the correction history, the stock row, the stock card and the
activity log.

The package holds the component (registered for every user in the system-wide
component registry), its report files, and the commands countwell-host (a demo
host), countwell-db (makes, upgrades and grants rights on the SQLite or
PostgreSQL inventory database), countwell-report (the correction report as a
file), countwell-count (count sheets and counted-sheet imports) and
countwell-register.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Reports print names in any script the site's data holds: the Noto family covers them.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-core, fonts-noto-cjk")
# The build keeps its debugging symbols; the package goes without (3 MB installed, not 115).
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${CMAKE_BINARY_DIR}/packaging/postinst ${CMAKE_BINARY_DIR}/packaging/prerm
    ${CMAKE_BINARY_DIR}/packaging/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
