# make package: a Debian package of the programs, with the documents as Debian policy wants
# them: the manual pages, the README and a changelog compressed by gzip -9n (no name, no time:
# two builds give the same bytes), and a machine-readable copyright file in place of the
# LICENSE. They are made at build time from the files they come from, so that they never
# drift, and belong to the component "deb", which only the package installs: cmake --install
# keeps the plain files.
find_program(GZIP_PROGRAM gzip)
if(NOT GZIP_PROGRAM)
  message(FATAL_ERROR "gzip is needed for the package's compressed pages")
endif()

set(CPACK_PACKAGE_NAME zux-launcher)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# The maintainer: the project's own address, the one its commits carry.
set(CPACK_PACKAGE_CONTACT "ZUX Launcher contributors <maintainers@users.noreply.c-seed-c1f59a92.example>")
set(deb_docs ${CMAKE_BINARY_DIR}/debian)

# The changelog's date: SOURCE_DATE_EPOCH when the packager sets it, else that of the commit
# configured (make package configures every time), so that one commit gives one changelog;
# outside a git checkout, the time of configuring.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
      OUTPUT_VARIABLE commit_time OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE git_status)
    if(git_status EQUAL 0 AND commit_time MATCHES "^[0-9]+$")
      set(ENV{SOURCE_DATE_EPOCH} ${commit_time})  # string(TIMESTAMP) reads it
      set(commit_time_set TRUE)
    endif()
  endif()
endif()
string(TIMESTAMP deb_changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
if(commit_time_set)
  unset(ENV{SOURCE_DATE_EPOCH})
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${deb_docs}/changelog @ONLY)

# The copyright file holds the LICENSE's own notice and text, under the format's name for this
# MIT licence, Expat (the format calls a bare "MIT" ambiguous); a field's continuation lines
# begin with a blank, and an empty one is a lone dot.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/LICENSE)
file(READ ${CMAKE_SOURCE_DIR}/LICENSE license)
if(NOT license MATCHES "\nCopyright \\(c\\) ([^\n]+)\n+(.+)$")
  message(FATAL_ERROR "LICENSE has no line \"Copyright (c) YEAR HOLDER\" before its text")
endif()
set(deb_copyright "${CMAKE_MATCH_1}")
string(STRIP "${CMAKE_MATCH_2}" deb_license)
string(REGEX REPLACE "\n\n" "\n.\n" deb_license "${deb_license}")
string(REPLACE "\n" "\n " deb_license " ${deb_license}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/copyright.in ${deb_docs}/copyright @ONLY)

set(deb_pages)
set(deb_docfiles ${deb_docs}/copyright)
foreach(source ${CMAKE_SOURCE_DIR}/man/zuxl.1 ${CMAKE_SOURCE_DIR}/man/zuxinv.1
    ${CMAKE_SOURCE_DIR}/man/zuxalias.1 ${CMAKE_SOURCE_DIR}/man/zuxcodes.1
    ${CMAKE_SOURCE_DIR}/README.md ${deb_docs}/changelog)
  get_filename_component(name ${source} NAME)
  set(copy ${deb_docs}/gz/${name})
  add_custom_command(OUTPUT ${copy}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${copy}
    COMMAND ${GZIP_PROGRAM} -9nf ${copy}
    DEPENDS ${source} VERBATIM)
  if(name MATCHES "\\.1$")
    list(APPEND deb_pages ${copy}.gz)
  else()
    list(APPEND deb_docfiles ${copy}.gz)
  endif()
endforeach()
add_custom_target(deb_documents ALL DEPENDS ${deb_pages} ${deb_docfiles})
install(FILES ${deb_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT deb EXCLUDE_FROM_ALL)
install(FILES ${deb_docfiles} DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT deb EXCLUDE_FROM_ALL)

# One package of the programs and those documents, its dependencies found by dpkg-shlibdeps
# from the programs themselves. Section utils, programs in /usr/bin: they manage and start a
# collection (an inventory, DOS names, codes, a launcher) and are no game themselves; /usr/games would
# also take them off root's PATH and want their pages in section 6.
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL programs deb)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "full-screen terminal launcher for a Game Boy emulator")
set(CPACK_PACKAGE_DESCRIPTION "\
zuxl lists the Game Boy cartridges of a folder on an 80 x 24 text screen,
keeps descriptions and Game Genie codes for each, edits the emulator's
options and starts it: a DOS emulator through DOSBox, mGBA, or any other
program.

zuxinv writes an inventory report of the cartridges of a folder; zuxalias
gives long-named cartridges DOS names; zuxcodes checks the Game Genie codes
against their cartridges and imports and exports them as RetroArch and mGBA
cheat files.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "mgba-sdl | mgba-qt, dosbox")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
