# Where the programs and their files go, for cmake --install and for the
# Debian package that CPack makes (cmake --build BUILD --target package writes
# vostrel_<version>_<arch>.deb into the build folder): both programs in bin/,
# their desktop entries, the icon in the hicolor theme (drawn at every size
# from data/vostrel.svg at build time, and scalable), the three manual pages,
# the AppStream description, the copyright file and the changelog.
include(GNUInstallDirs)

# The project's public addresses and the maintainer the package names.
set(VOSTREL_HOMEPAGE "https://vostrel.example.org/" CACHE STRING
  "The project's home page, named by the package and the AppStream description")
set(VOSTREL_SCREENSHOT_URL "${VOSTREL_HOMEPAGE}main-window.png" CACHE STRING
  "Where software centres find the screenshot docs/main-window.png")
set(VOSTREL_MAINTAINER
  "Vostrel maintainers <maintainers@users.noreply.c-seed-b7c8ca4e.example>" CACHE STRING
  "The package's maintainer")
set(VOSTREL_APPSTREAM_ID "org.example.vostrel" CACHE STRING "The AppStream component id")

install(TARGETS vostrel vostrel-panel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(VOSTREL_SHARED_LIBS)
  # The project's libraries are the programs' own: they go to a folder of
  # their own under the multiarch library folder (lib/x86_64-linux-gnu/vostrel/,
  # where Debian keeps a program's private libraries, and where the linker's
  # cache, ldconfig, has nothing to do), and the programs, and the libraries
  # among themselves, find them there.
  set(private_libdir lib/vostrel)
  if(CMAKE_LIBRARY_ARCHITECTURE)
    set(private_libdir lib/${CMAKE_LIBRARY_ARCHITECTURE}/vostrel)
  endif()
  set_target_properties(vostrel vostrel-panel PROPERTIES
    INSTALL_RPATH "$ORIGIN/../${private_libdir}")
  set(program_libraries ${vostrel_libraries})
  list(REMOVE_ITEM program_libraries support demo)
  set_target_properties(${program_libraries} PROPERTIES INSTALL_RPATH "$ORIGIN")
  install(TARGETS ${program_libraries} LIBRARY DESTINATION ${private_libdir})
endif()

install(FILES data/vostrel.desktop data/vostrel-panel.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# The icon at the hicolor theme's usual sizes, drawn with Qt SVG (a library the
# program links anyway), and the drawing itself for any other size.
set(icon_sizes 16 22 24 32 48 64 128 256 512)
set(icon_root ${CMAKE_BINARY_DIR}/icons)
set(icon_files)
foreach(size ${icon_sizes})
  list(APPEND icon_files ${icon_root}/${size}x${size}/apps/vostrel.png)
endforeach()
add_executable(vostrel-render-icon tools/render-icon.cpp)
target_link_libraries(vostrel-render-icon PRIVATE Qt6::Gui Qt6::Svg)
set_target_properties(vostrel-render-icon PROPERTIES AUTOMOC OFF)
add_custom_command(OUTPUT ${icon_files}
  COMMAND vostrel-render-icon ${CMAKE_SOURCE_DIR}/data/vostrel.svg ${icon_root} vostrel
          ${icon_sizes}
  DEPENDS vostrel-render-icon ${CMAKE_SOURCE_DIR}/data/vostrel.svg
  COMMENT "Drawing the icon at ${icon_sizes} pixels")
foreach(size ${icon_sizes})
  install(FILES ${icon_root}/${size}x${size}/apps/vostrel.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES data/vostrel.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The manual pages with this version in them, compressed as Debian keeps them
# (gzip -n: no name or time in the header, so the same page gives the same file).
set(man_files)
foreach(page vostrel vostrel-sheet vostrel-panel)
  configure_file(docs/${page}.1.in ${CMAKE_BINARY_DIR}/man/${page}.1 @ONLY)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/man/${page}.1.gz
    COMMAND gzip -9nf -k ${CMAKE_BINARY_DIR}/man/${page}.1
    DEPENDS ${CMAKE_BINARY_DIR}/man/${page}.1)
  list(APPEND man_files ${CMAKE_BINARY_DIR}/man/${page}.1.gz)
endforeach()
install(FILES ${man_files} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

configure_file(data/vostrel.metainfo.xml.in
  ${CMAKE_BINARY_DIR}/${VOSTREL_APPSTREAM_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/${VOSTREL_APPSTREAM_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The package's documents: the copyright file as it is, the changelog compressed.
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/changelog.gz
  COMMAND gzip -9n < ${CMAKE_SOURCE_DIR}/data/changelog > ${CMAKE_BINARY_DIR}/changelog.gz
  DEPENDS ${CMAKE_SOURCE_DIR}/data/changelog)
install(FILES data/copyright ${CMAKE_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

add_custom_target(vostrel-data ALL DEPENDS ${icon_files} ${man_files} ${CMAKE_BINARY_DIR}/changelog.gz)

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vostrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VOSTREL_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${VOSTREL_HOMEPAGE}")
# The libraries the programs link come from dpkg-shlibdeps; these are what
# they load by name at run time: Qt's platform plug-ins (the windows), its
# image plug-ins (TIFF, WebP, TGA and more pictures) and the MIME database
# that names the types of files. The user interface's Japanese texts want the
# IPA fonts.
# FFmpeg's libraries, too, are opened by name, at the first video
# (platform/ffmpeg), and so is the player's (platform/player/MpvLibrary.h):
# the packages of the major versions the build compiled for.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-image-formats-plugins, shared-mime-info")
foreach(lib avutil swscale avcodec avformat avfilter)
  string(REGEX MATCH "^[0-9]+" major "${FFMPEG_lib${lib}_VERSION}")
  if(NOT major)
    message(FATAL_ERROR "No version of lib${lib} for the package's dependencies")
  endif()
  string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", lib${lib}${major}")
endforeach()
string(REGEX MATCH "^[0-9]+" mpv_major "${MPV_VERSION}")
if(NOT mpv_major)
  message(FATAL_ERROR "No version of libmpv for the package's dependencies")
endif()
string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", libmpv${mpv_major}")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-ipafont-gothic")
# The synopsis, then the description below it.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "capture still frames from DVDs and videos, make contact sheets")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Vostrel plays a DVD title, a video file or a stream, captures the frame on
screen as a time-stamped bitmap and tiles ten captures into a contact sheet.

Its command line, vostrel sheet, makes the same sheets for whole video
libraries without a window, many videos at once and on many machines. The
thumbnail panel of its captures also comes as a program of its own,
vostrel-panel: a folder viewer that shows pictures, photos, camera RAW files,
drawings, documents and videos as thumbnails and shares them with the
desktop's other programs through the shared thumbnail cache.")
include(CPack)
