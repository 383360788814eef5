# What `cmake --install` puts in place, and the Debian package `cpack -G DEB` makes of it: the program, its
# desktop entry, icon and AppStream metadata, and an example of the store settings. Linux has no counterpart of
# the Windows executable's manifest: the toolkit scales the window per monitor by itself, and a program always
# runs with the rights of the user who starts it.
if(NOT TARGET Oskavet)
  return()
endif()

include(GNUInstallDirs)

set(OSKAVET_DATA "${PROJECT_SOURCE_DIR}/data")
install(TARGETS Oskavet RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES "${OSKAVET_DATA}/oskavet.desktop" DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES "${OSKAVET_DATA}/oskavet.png" DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps)
install(FILES "${OSKAVET_DATA}/oskavet.svg" DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES "${OSKAVET_DATA}/io.github.oskavet.Oskavet.metainfo.xml" DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES "${OSKAVET_DATA}/stores.ini.example" DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/oskavet)

# The manual page and the changelog go compressed as Debian wants them: gzip -9, without the file's name and time,
# so that the same sources give the same bytes.
set(OSKAVET_GZIPPED "${CMAKE_CURRENT_BINARY_DIR}/gzipped")
set(oskavet_gzipped_files)
foreach(source "Oskavet.1" "debian/changelog")
  get_filename_component(name "${source}" NAME)
  set(target "${OSKAVET_GZIPPED}/${name}.gz")
  add_custom_command(OUTPUT "${target}"
                     COMMAND ${CMAKE_COMMAND} -E make_directory "${OSKAVET_GZIPPED}"
                     COMMAND gzip -9n -c "${OSKAVET_DATA}/${source}" > "${target}"
                     DEPENDS "${OSKAVET_DATA}/${source}" VERBATIM)
  list(APPEND oskavet_gzipped_files "${target}")
endforeach()
add_custom_target(oskavet_gzipped ALL DEPENDS ${oskavet_gzipped_files})
install(FILES "${OSKAVET_GZIPPED}/Oskavet.1.gz" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# A package whose version has no Debian revision is native: its changelog is changelog.gz.
install(FILES "${OSKAVET_GZIPPED}/changelog.gz" "${OSKAVET_DATA}/debian/copyright"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/oskavet)

set(OSKAVET_MAINTAINER "Oskavet developers <oskavet@example.org>"
    CACHE STRING "Maintainer named by the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME oskavet)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Oskavet")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Stock of a central store and its branches in one list")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${OSKAVET_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Oskavet reads the active products of a central store and the stock on hand at
its three branches (Juazeiro, Crato and Sao Pedro) from the four stores' MySQL
databases, and lists every product with its stock per store, its total stock
and that stock's value at cost and at sale price, with the two grand totals.
It only reads. The stores' servers and passwords come from stores.ini
(/etc/oskavet/stores.ini or ~/.config/oskavet/stores.ini); an example is in
/usr/share/doc/oskavet.")
# The libraries the program links (Qt, MariaDB Connector/C, inih, libxlsxwriter, libcsv) become the package's
# dependencies.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
