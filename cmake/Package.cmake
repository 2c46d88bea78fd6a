# The Debian package: `cpack -G DEB` in the build folder makes lectoria_<version>_amd64.deb of
# what `cmake --install` puts under /usr. Its dependencies on shared libraries are computed with
# dpkg-shlibdeps; the plugins that Qt loads at run time (the SVG pictures) are named by hand.
install(FILES ${CMAKE_SOURCE_DIR}/data/desktop/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/lectoria)
set(CHANGELOG_GZ ${CMAKE_BINARY_DIR}/doc/changelog.gz)
add_custom_command(
  OUTPUT ${CHANGELOG_GZ}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/doc
  COMMAND sh -c "gzip -9nc '${CMAKE_SOURCE_DIR}/data/desktop/changelog' > '${CHANGELOG_GZ}'"
  DEPENDS ${CMAKE_SOURCE_DIR}/data/desktop/changelog
  VERBATIM)
add_custom_target(lectoria_changelog ALL DEPENDS ${CHANGELOG_GZ})
install(FILES ${CHANGELOG_GZ} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/lectoria)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lectoria)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The Lectoria developers <dev@lectoria.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Bible reader with a study note on every verse")
# The long description under the summary, which cpack puts on the first line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Lectoria pages through the King James Version and keeps a free-text study
note on every verse, saved as it is typed. It finds verses by a text, by up
to seven coloured query words, by book, chapter and verse and by the text of
the notes, lists what it found, prints, exports or mails it, and lets the
user choose fonts and colours.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://lectoria.invalid/)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, fonts-urw-base35")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
