# ./mq package: a Debian package of the installed files, made by CPack. The package's dependencies
# are computed from the libraries the binaries link (dpkg-shlibdeps); what the program loads at
# run time without linking it (Qt's platform and SVG icon plug-ins) is named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mindquill-prime)
set(CPACK_PACKAGE_VENDOR "Halvarn's Software")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Halvarn's Software <support@halvarn.example.com>")
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://halvarn.example.com/)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6svg6")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "tango-icon-theme, xdg-utils")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "notes organiser: a tree of notes with rich text, pictures and tasks")
# The extended description: CPack puts the summary before it as the synopsis and indents its
# lines; an empty line separates paragraphs.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Mindquill Prime keeps a notebook of titled notes in a single file. Every
note has a rich text page, a picture, a task list with a stopwatch and a
sheet page. Paragraph styles, boilerplate texts with macros, notebook
templates, a spell checker, find and replace, and import and export of RTF,
JPEG and spreadsheet files come with it.

The package holds the program mindquill and its command-line companion
mqnote.")

# The Debian documentation files every package carries.
set(MQ_DEBIAN_DOC_DIR ${CMAKE_BINARY_DIR}/debian-doc)
file(MAKE_DIRECTORY ${MQ_DEBIAN_DOC_DIR})
add_custom_command(OUTPUT ${MQ_DEBIAN_DOC_DIR}/changelog.gz
    COMMAND ${MQ_GZIP} -9 -n -c ${PROJECT_SOURCE_DIR}/resources/debian/changelog
            > ${MQ_DEBIAN_DOC_DIR}/changelog.gz
    DEPENDS ${PROJECT_SOURCE_DIR}/resources/debian/changelog)
add_custom_target(mq_debian_changelog ALL DEPENDS ${MQ_DEBIAN_DOC_DIR}/changelog.gz)
install(FILES ${PROJECT_SOURCE_DIR}/resources/debian/copyright ${MQ_DEBIAN_DOC_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/mindquill-prime)

include(CPack)
