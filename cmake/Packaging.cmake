# Where `cmake --install` puts the game, and the .deb that CPack makes of it.
include(GNUInstallDirs)

install(TARGETS zeltivor RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The licence's holders and its notice, read from LICENSE so that the copies made of them below
# never disagree with it. The notice is indented as Debian's machine-readable copyright format
# wants: every line one space in, an empty line as " .".
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" copyrightLine "${licence}")
set(licenceHolders "${CMAKE_MATCH_1}")
string(REGEX REPLACE "^.*\n\n(Permission)" "\\1" licenceNotice "${licence}")
string(STRIP "${licenceNotice}" licenceNotice)
string(REPLACE "\n\n" "\n.\n" licenceNotice "${licenceNotice}")
string(REPLACE "\n" "\n " licenceNotice " ${licenceNotice}")

configure_file(${PROJECT_SOURCE_DIR}/data/zeltivor.6.in ${PROJECT_BINARY_DIR}/zeltivor.6 @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/zeltivor.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${PROJECT_SOURCE_DIR}/data/zeltivor.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 48 128 256)
  install(FILES ${PROJECT_SOURCE_DIR}/data/icons/${size}x${size}/zeltivor.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

set(CPACK_PACKAGE_NAME zeltivor)
set(CPACK_PACKAGE_VENDOR "The zeltivor developers")
set(CPACK_PACKAGE_CONTACT "The zeltivor developers <zeltivor@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "four in a row against the computer")
set(CPACK_PACKAGE_DESCRIPTION "A game of four in a row on an 8 x 8 board against the computer, \
in a window or in a terminal, with a 320 x 200 four-colour picture and short falling tones. A \
headless mode plays scripted keys on virtual time for tests and tools.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The run-time libraries come from the program's own links, read by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)

# Debian keeps a package's licence in /usr/share/doc/PACKAGE/copyright.
configure_file(${PROJECT_SOURCE_DIR}/data/copyright.in ${PROJECT_BINARY_DIR}/copyright @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

include(CPack)
