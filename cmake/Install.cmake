# What `cmake --install` puts under the prefix, and the Debian package that cpack makes of it.
#
#   bin/lectoria, bin/lectoria-import
#   share/lectoria/            the pristine verse database, report files, help file and pictures:
#                              the program copies the first three into a new user's data folder
#   share/applications/, share/metainfo/, share/icons/hicolor/, share/man/man1/
include(GNUInstallDirs)

set(LECTORIA_APP_ID org.lectoria.Lectoria)
set(LECTORIA_SHARE ${CMAKE_INSTALL_DATADIR}/lectoria)

install(TARGETS lectoria RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET lectoria-import)
  install(TARGETS lectoria-import RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

file(GLOB LECTORIA_REPORTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*.rpt)
file(GLOB LECTORIA_PICTURES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/icons/*.svg)
install(FILES ${LECTORIA_REPORTS} ${CMAKE_SOURCE_DIR}/data/lectoria.hlp DESTINATION ${LECTORIA_SHARE})
# The pristine verse database, unless one is there already: under a prefix of ~/.local,
# share/lectoria is the user's data folder, and its bible.mdb holds the user's notes.
install(CODE "
  set(db \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${LECTORIA_SHARE}/bible.mdb\")
  if(EXISTS \"\${db}\")
    message(STATUS \"Kept: \${db} (an install never overwrites a verse database)\")
  else()
    file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${LECTORIA_SHARE}\" TYPE FILE
         FILES \"${CMAKE_BINARY_DIR}/bible.mdb\")
  endif()")
install(FILES ${LECTORIA_PICTURES} DESTINATION ${LECTORIA_SHARE}/icons)

install(FILES ${CMAKE_SOURCE_DIR}/data/desktop/${LECTORIA_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/data/desktop/${LECTORIA_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The icon: the SVG as it is, and PNGs drawn from it at build time.
set(ICON_SVG ${CMAKE_SOURCE_DIR}/data/icons/lectoria.svg)
set(HICOLOR ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${ICON_SVG} DESTINATION ${HICOLOR}/scalable/apps RENAME ${LECTORIA_APP_ID}.svg)
find_program(RSVG_CONVERT rsvg-convert)
if(RSVG_CONVERT)
  set(ICON_PNGS)
  foreach(size 16 32 48 64 128 256)
    set(png ${CMAKE_BINARY_DIR}/icons/${size}x${size}/${LECTORIA_APP_ID}.png)
    add_custom_command(
      OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}
      COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${ICON_SVG}
      DEPENDS ${ICON_SVG}
      VERBATIM)
    list(APPEND ICON_PNGS ${png})
    install(FILES ${png} DESTINATION ${HICOLOR}/${size}x${size}/apps)
  endforeach()
  add_custom_target(lectoria_icons ALL DEPENDS ${ICON_PNGS})
else()
  message(WARNING "rsvg-convert (librsvg2-bin) is missing: the install has the SVG icon only")
endif()

# Manual pages, compressed as Debian keeps them.
set(MAN_PAGES)
foreach(page lectoria lectoria-import)
  set(gz ${CMAKE_BINARY_DIR}/man/${page}.1.gz)
  add_custom_command(
    OUTPUT ${gz}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND sh -c "gzip -9nc '${CMAKE_SOURCE_DIR}/data/desktop/${page}.1' > '${gz}'"
    DEPENDS ${CMAKE_SOURCE_DIR}/data/desktop/${page}.1
    VERBATIM)
  list(APPEND MAN_PAGES ${gz})
endforeach()
add_custom_target(lectoria_man ALL DEPENDS ${MAN_PAGES})
install(FILES ${MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
include(cmake/Package.cmake)
