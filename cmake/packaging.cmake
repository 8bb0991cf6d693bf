# Packages made by `cpack` in the build tree: a Debian package on Linux, a zip for Windows, a
# zip of the web page for the browser build.

set(CPACK_PACKAGE_NAME threadfind)
set(CPACK_PACKAGE_VENDOR "the threadfind authors")
# Whoever builds a package for others to install names themselves here: the Debian package's
# Maintainer field and its changelog's sign-off. The default is a placeholder, and says so.
set(THREADFIND_MAINTAINER "threadfind placeholder maintainer <placeholder@users.noreply.example.org>"
    CACHE STRING "the packages' maintainer, as \"Name <address>\"")
set(CPACK_PACKAGE_CONTACT "${THREADFIND_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${THREADFIND_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "look up screw threads by diameter or pitch")
# Lines of at most 80 characters, as Debian's description field wants them.
set(CPACK_PACKAGE_DESCRIPTION
    "threadfind lists the screw threads of a table whose diameter or pitch lies
within an allowable error of a typed value. It ships a table of the standard
series (Unified inch, ISO metric, BSW, BSF, BSP, NPT, BA, ACME, metric
trapezoidal, PG), a second one of everyday threads (hose, faucet, pipe
threads under other names, camera, bicycle, tyre valve) and runs on a
terminal, one key per choice, or scripted through pipes.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_CHECKSUM SHA256)
set(CPACK_STRIP_FILES ON) # the packaged program without its debugging information

if(EMSCRIPTEN)
  # The page's folder as web/ gathers it: index.html, the program with its table inside, the
  # terminal library, the page's script and style, the texts and licences it links to. Strip
  # knows nothing of a script, and the build links none of its debugging information into it.
  set(CPACK_STRIP_FILES OFF)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME threadfind-${PROJECT_VERSION}-web)
  if(TARGET page)
    install(DIRECTORY ${THREADFIND_PAGE_DIR}/ DESTINATION .)
  else()
    # Without the page (web/ says why) a zip would hold the program alone, which no browser
    # can open: the packaging fails instead.
    install(CODE "message(FATAL_ERROR \"The web page was left out at configure time (its npm \"
                 \"packages were not found): run npm ci at the top of the tree and configure \"
                 \"again; no web zip is made.\")")
  endif()
elseif(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME threadfind-${PROJECT_VERSION}-win64)
  install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
                ${PROJECT_SOURCE_DIR}/CHANGELOG.md DESTINATION ${THREADFIND_DOC_DEST})
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT) # threadfind_<version>_<arch>.deb
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # The static program needs no library at run time; the dynamic one is asked of dpkg-shlibdeps.
  if(NOT THREADFIND_LINKS_STATIC)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  else()
    # Linked -static-pie, the program is a position-independent ELF object that names no
    # library, which lintian takes for a shared library without its prerequisites; it is an
    # executable that needs none, so the override says so where lintian reads it.
    file(WRITE ${PROJECT_BINARY_DIR}/lintian-overrides
"# Linked -static-pie: a position-independent executable that needs no shared library, not a
# shared library lacking its prerequisites.
threadfind: shared-library-lacks-prerequisites [usr/bin/threadfind]
")
    install(FILES ${PROJECT_BINARY_DIR}/lintian-overrides
            DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME threadfind)
  endif()

  # Debian's machine-readable copyright file, its license text taken from LICENSE.
  file(READ ${PROJECT_SOURCE_DIR}/LICENSE license)
  string(REGEX REPLACE "^MIT License\n\nCopyright \\(c\\) [^\n]*\n\n" "" license "${license}")
  string(REGEX REPLACE "\n+$" "" license "${license}")
  string(REPLACE "\n\n" "\n.\n" license "${license}")
  string(REPLACE "\n" "\n " license "${license}")
  file(WRITE ${PROJECT_BINARY_DIR}/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: threadfind

Files: *
Copyright: 2026 the threadfind authors
License: Expat
 ${license}
")
  install(FILES ${PROJECT_BINARY_DIR}/copyright DESTINATION ${THREADFIND_DOC_DEST})
  install(FILES ${PROJECT_SOURCE_DIR}/CHANGELOG.md DESTINATION ${THREADFIND_DOC_DEST})

  # Debian's changelog, written from CHANGELOG.md: one entry for each "## VERSION - DATE"
  # heading, one item for each of its "- " lines, continued on the lines indented under it.
  include(${CMAKE_CURRENT_LIST_DIR}/debchangelog.cmake)
  debchangelog(${PROJECT_SOURCE_DIR}/CHANGELOG.md ${PROJECT_BINARY_DIR}/changelog
               "${CPACK_PACKAGE_CONTACT}")
  if(GZIP_EXECUTABLE)
    add_custom_command(OUTPUT changelog.gz
      COMMAND ${GZIP_EXECUTABLE} -9n -c changelog > changelog.gz
      DEPENDS ${PROJECT_BINARY_DIR}/changelog VERBATIM)
    add_custom_target(debchangelog ALL DEPENDS changelog.gz)
    install(FILES ${PROJECT_BINARY_DIR}/changelog.gz DESTINATION ${THREADFIND_DOC_DEST})
  endif()
endif()

include(CPack)
