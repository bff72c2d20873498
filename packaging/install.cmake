# Install layout (GNUInstallDirs, any prefix) and the Debian package (CPack).
#
#   <bindir>/vornelt                   launcher: changes to the data folder, execs the program
#   <libexecdir>/vornelt/vornelt       the program
#   <datadir>/vornelt/font.bmp         its glyph sheet, read from the working directory
#   <datadir>/applications/vornelt.desktop, <datadir>/icons/hicolor/<N>x<N>/apps/vornelt.png
#   <datadir>/metainfo/org.example.vornelt.metainfo.xml   the software-centre listing
#   <mandir>/man6/vornelt.6.gz, <docdir>/ (README and the pages it links to, licence,
#   copyright, changelog)

# The package's name, not the project's, names the documentation folder.
set(CMAKE_INSTALL_DOCDIR share/doc/vornelt CACHE PATH "Documentation (DATAROOTDIR/doc/vornelt)")
include(GNUInstallDirs)

set(VORNELT_PACKAGING ${CMAKE_SOURCE_DIR}/packaging)
set(VORNELT_PACKAGING_OUT ${CMAKE_BINARY_DIR}/packaging)

# The launcher finds the program and the data folder relative to its own folder, so that
# the installed tree works wherever it is put (another prefix, an unpacked package).
# Folders given as absolute paths are used as they are.
function(vornelt_path_from_bindir out dir)
  if(IS_ABSOLUTE "${dir}")
    set(${out} "${dir}" PARENT_SCOPE)
  elseif(IS_ABSOLUTE "${CMAKE_INSTALL_BINDIR}")
    set(${out} "${CMAKE_INSTALL_PREFIX}/${dir}" PARENT_SCOPE)
  else()
    file(RELATIVE_PATH relative "/prefix/${CMAKE_INSTALL_BINDIR}" "/prefix/${dir}")
    set(${out} "\$bindir/${relative}" PARENT_SCOPE)
  endif()
endfunction()
vornelt_path_from_bindir(VORNELT_LAUNCH_PROGRAM "${CMAKE_INSTALL_LIBEXECDIR}/vornelt/vornelt")
vornelt_path_from_bindir(VORNELT_LAUNCH_DATA "${CMAKE_INSTALL_DATADIR}/vornelt")
configure_file(${VORNELT_PACKAGING}/vornelt.sh.in ${VORNELT_PACKAGING_OUT}/vornelt @ONLY)

# Compressed as Debian ships them (gzip -n: no name or time stamp, the same bytes each time).
configure_file(${VORNELT_PACKAGING}/changelog.in ${VORNELT_PACKAGING_OUT}/changelog @ONLY)
configure_file(${VORNELT_PACKAGING}/vornelt.6.in ${VORNELT_PACKAGING_OUT}/vornelt.6 @ONLY)
find_program(VORNELT_GZIP gzip REQUIRED)
foreach(name vornelt.6 changelog)
  set(source ${VORNELT_PACKAGING_OUT}/${name})
  add_custom_command(OUTPUT ${VORNELT_PACKAGING_OUT}/${name}.gz
    COMMAND ${VORNELT_GZIP} -9 -n -c ${source} > ${VORNELT_PACKAGING_OUT}/${name}.gz
    DEPENDS ${source}
    VERBATIM)
endforeach()
add_custom_target(vornelt_packaging_files ALL
  DEPENDS ${VORNELT_PACKAGING_OUT}/vornelt.6.gz ${VORNELT_PACKAGING_OUT}/changelog.gz)

install(TARGETS vornelt RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/vornelt)
install(PROGRAMS ${VORNELT_PACKAGING_OUT}/vornelt DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/assets/font.bmp DESTINATION ${CMAKE_INSTALL_DATADIR}/vornelt)
install(FILES ${VORNELT_PACKAGING}/vornelt.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${VORNELT_PACKAGING}/org.example.vornelt.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 48 128 256)
  install(FILES ${VORNELT_PACKAGING}/icons/vornelt-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME vornelt.png)
endforeach()
install(FILES ${VORNELT_PACKAGING_OUT}/vornelt.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/NOTICE
              ${VORNELT_PACKAGING}/copyright ${VORNELT_PACKAGING_OUT}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The pages the README links to, beside it as in the source tree.
install(FILES ${CMAKE_SOURCE_DIR}/docs/benchmarks.md ${CMAKE_SOURCE_DIR}/docs/contributing.md
              ${CMAKE_SOURCE_DIR}/docs/desktop.md ${CMAKE_SOURCE_DIR}/docs/install.md
              ${CMAKE_SOURCE_DIR}/docs/testing.md
  DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)

# The Debian package: `cpack -G DEB` in the build folder (configured with
# -DCMAKE_INSTALL_PREFIX=/usr) makes vornelt_<version>_<arch>.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vornelt)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Vornelt developers <vornelt@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "full-screen 3-D particle animation")
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_PACKAGE_NAME vornelt)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Run-time dependencies come from the libraries the program links (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The summary is the first line of the description, this file the rest.
file(READ ${VORNELT_PACKAGING}/description.txt CPACK_PACKAGE_DESCRIPTION)
string(STRIP "${CPACK_PACKAGE_DESCRIPTION}" CPACK_PACKAGE_DESCRIPTION)
include(CPack)
