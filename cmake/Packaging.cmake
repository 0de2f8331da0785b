# Install rules, and the Windows zip from CPack. The Debian package is made by
# debian/ (dpkg-buildpackage), which installs with these rules; the Windows
# installer comes from packaging/windows/vorlantis.nsi. Included at the end of
# the top-level CMakeLists.txt so that every target exists by the time the
# rules below look for it.
include(GNUInstallDirs)

set(VORLANTIS_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)

if(WIN32)
  # The Windows zip: the screen saver and its install note side by side at the top.
  if(TARGET vorlantis_scr)
    install(TARGETS vorlantis_scr RUNTIME DESTINATION .)
  endif()
  install(FILES ${VORLANTIS_PACKAGING_DIR}/INSTALL-windows.txt DESTINATION .)

  set(CPACK_PACKAGE_NAME vorlantis)
  set(CPACK_PACKAGE_VENDOR "Vorlantis developers")
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "point-pattern screen saver")
  set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win32)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
  include(CPack)

  # The installer, vorlantis-<version>-setup.exe, when NSIS is at hand: it
  # puts the saver into the system folder, makes it the user's screen saver
  # and registers its uninstaller.
  find_program(VORLANTIS_MAKENSIS makensis)
  if(VORLANTIS_MAKENSIS AND TARGET vorlantis_scr)
    set(nsi ${VORLANTIS_PACKAGING_DIR}/windows/vorlantis.nsi)
    set(setup ${PROJECT_BINARY_DIR}/vorlantis-${PROJECT_VERSION}-setup.exe)
    add_custom_command(
      OUTPUT ${setup}
      COMMAND ${VORLANTIS_MAKENSIS} -V2 -WX -DVERSION=${PROJECT_VERSION}
              -DSCR=$<TARGET_FILE:vorlantis_scr> -DOUTFILE=${setup} ${nsi}
      DEPENDS ${nsi} vorlantis_scr
      COMMENT "Making the installer vorlantis-${PROJECT_VERSION}-setup.exe"
      VERBATIM)
    add_custom_target(vorlantis_setup DEPENDS ${setup})
  endif()
else()
  if(TARGET vorlantis)
    install(TARGETS vorlantis RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()

  # Debian wants manual pages compressed with gzip -9n (no name or time
  # stamp, so the package is reproducible).
  find_program(VORLANTIS_GZIP gzip REQUIRED)
  set(man_page ${PROJECT_BINARY_DIR}/packaging/vorlantis.6)
  set(VERSION ${PROJECT_VERSION})
  configure_file(${VORLANTIS_PACKAGING_DIR}/vorlantis.6 ${man_page} @ONLY)
  add_custom_command(
    OUTPUT ${man_page}.gz
    COMMAND ${VORLANTIS_GZIP} -9nf -k ${man_page}
    DEPENDS ${man_page}
    COMMENT "Compressing the manual page")
  add_custom_target(vorlantis_package_docs ALL DEPENDS ${man_page}.gz)

  install(FILES ${man_page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
  install(FILES ${VORLANTIS_PACKAGING_DIR}/xscreensaver.example
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/vorlantis)

  # The registrations a package may make for the screen-saver hosts: a theme
  # for MATE and Xfce, the wrapper it runs from the directory those hosts
  # trust, and the entry XScreenSaver's settings read for the mode.
  install(FILES ${VORLANTIS_PACKAGING_DIR}/vorlantis.desktop
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications/screensavers)
  install(PROGRAMS ${VORLANTIS_PACKAGING_DIR}/vorlantis-hosted
          DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver)
  install(FILES ${VORLANTIS_PACKAGING_DIR}/vorlantis.xml
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/xscreensaver/config)
endif()
