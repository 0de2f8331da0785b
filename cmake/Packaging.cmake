# Install rules and CPack packages: a Debian package for the X11 build, a zip
# for the Windows build. Included at the end of the top-level CMakeLists.txt so
# that every target exists by the time the rules below look for it.
include(GNUInstallDirs)

set(VORLANTIS_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(VORLANTIS_MAINTAINER "Vorlantis maintainers <maintainers@users.noreply.c-seed-00d5bc9c.example>")

set(CPACK_PACKAGE_NAME vorlantis)
set(CPACK_PACKAGE_VENDOR "Vorlantis developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "point-pattern screen saver")
set(CPACK_PACKAGE_DESCRIPTION
    "Vorlantis draws an endless sequence of point patterns, one pixel at a time:
each is the orbit of a single point under a random map of the plane, a sine
kick followed by a rotation, plotted in a slowly drifting colour. It runs full
screen on its own, as a MATE or Xfce screen saver theme, under xsecurelock, or
as an XScreenSaver display mode (add the line
'vorlantis -p $XSCREENSAVER_WINDOW' to the programs list in ~/.xscreensaver).")
set(CPACK_PACKAGE_CONTACT "${VORLANTIS_MAINTAINER}")
# Release packages ship stripped programs; the build folder keeps the debug info.
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)

if(WIN32)
  # The Windows zip: the screen saver and its install note side by side at the top.
  if(TARGET vorlantis_scr)
    install(TARGETS vorlantis_scr RUNTIME DESTINATION .)
  endif()
  install(FILES ${VORLANTIS_PACKAGING_DIR}/INSTALL-windows.txt DESTINATION .)

  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win32)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
else()
  if(TARGET vorlantis)
    install(TARGETS vorlantis RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()

  # Debian wants manual pages and changelogs compressed with gzip -9n (no name or
  # time stamp, so the package is reproducible).
  find_program(VORLANTIS_GZIP gzip REQUIRED)
  set(man_page ${PROJECT_BINARY_DIR}/packaging/vorlantis.6)
  set(changelog ${PROJECT_BINARY_DIR}/packaging/changelog)
  set(VERSION ${PROJECT_VERSION})
  configure_file(${VORLANTIS_PACKAGING_DIR}/vorlantis.6 ${man_page} @ONLY)
  configure_file(${VORLANTIS_PACKAGING_DIR}/changelog.in ${changelog} @ONLY)
  add_custom_command(
    OUTPUT ${man_page}.gz ${changelog}.gz
    COMMAND ${VORLANTIS_GZIP} -9nf -k ${man_page}
    COMMAND ${VORLANTIS_GZIP} -9nf -k ${changelog}
    DEPENDS ${man_page} ${changelog}
    COMMENT "Compressing the manual page and the changelog")
  add_custom_target(vorlantis_package_docs ALL DEPENDS ${man_page}.gz ${changelog}.gz)

  set(doc_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/vorlantis)
  install(FILES ${man_page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
  install(FILES ${changelog}.gz ${VORLANTIS_PACKAGING_DIR}/copyright DESTINATION ${doc_dir})
  install(FILES ${VORLANTIS_PACKAGING_DIR}/xscreensaver.example DESTINATION ${doc_dir})

  # The registrations a package may make for the screen-saver hosts: a theme
  # for MATE and Xfce, the wrapper it runs from the directory those hosts
  # trust, and the entry XScreenSaver's settings read for the mode.
  install(FILES ${VORLANTIS_PACKAGING_DIR}/vorlantis.desktop
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications/screensavers)
  install(PROGRAMS ${VORLANTIS_PACKAGING_DIR}/vorlantis-hosted
          DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver)
  install(FILES ${VORLANTIS_PACKAGING_DIR}/vorlantis.xml
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/xscreensaver/config)

  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VORLANTIS_MAINTAINER}")
  set(CPACK_DEBIAN_PACKAGE_SECTION x11)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # The dependencies come from the libraries the binary links (dpkg-shlibdeps).
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xscreensaver | mate-screensaver | xfce4-screensaver | xsecurelock")
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
endif()

include(CPack)
