# Installing the program the way Linux programs are installed:
#     cmake --install build [--prefix /usr/local]      (DESTDIR honoured)
#     cd build && cpack -G DEB                          (the Debian package, prefix /usr)
#
# <prefix>/lib/vantrel/           the program folder, laid out as the build's bin/, marked as
#                                 installed: each user's settings live in the user's own folders
# <prefix>/bin/vantrel, vantrel-cli   links into the program folder
# <prefix>/share/applications, icons/hicolor, metainfo, man/man1, bash-completion, doc/vantrel

set(VANTREL_INSTALL_DIR lib/vantrel)
set(VANTREL_APP_ID example.vantrel.converter)
set(VANTREL_INSTALL_STAGE ${CMAKE_BINARY_DIR}/install-files)
file(MAKE_DIRECTORY ${VANTREL_INSTALL_STAGE})

# The programs and their libraries. The libraries are the program's own, found through $ORIGIN,
# and no one else links them. The build's program folder carries the same search path as the
# installed one, exactly: a search path padded for rewriting at install time would hold empty
# entries, which the loader reads as the current folder.
set_target_properties(vantrel vantrel-cli vantrelcore vantrelgui PROPERTIES
    INSTALL_RPATH "$ORIGIN" BUILD_WITH_INSTALL_RPATH ON)
install(TARGETS vantrel vantrel-cli RUNTIME DESTINATION ${VANTREL_INSTALL_DIR})
install(TARGETS vantrelcore vantrelgui
        LIBRARY DESTINATION ${VANTREL_INSTALL_DIR}
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

# The shipped data: the profiles, their originals for Restore, the factory preferences each user's
# are made from at the first start, and the mark that sends the settings to the users' folders.
file(WRITE ${VANTREL_INSTALL_STAGE}/installed-settings-in-home
     "This program folder is installed for every user of the machine: each user's preferences\n"
     "and profiles live in the user's own folders (~/.config/vantrel, ~/.local/share/vantrel).\n")
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/Profiles/ DESTINATION ${VANTREL_INSTALL_DIR}/Profiles)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/Profiles/
        DESTINATION "${VANTREL_INSTALL_DIR}/Original Profiles")
install(FILES ${CMAKE_SOURCE_DIR}/data/Preferences.ini
              ${VANTREL_INSTALL_STAGE}/installed-settings-in-home
        DESTINATION ${VANTREL_INSTALL_DIR})
install(DIRECTORY ${VANTREL_BIN_DIR}/help DESTINATION ${VANTREL_INSTALL_DIR})
install(FILES ${VANTREL_BIN_DIR}/Vantrel.chm DESTINATION ${VANTREL_INSTALL_DIR} OPTIONAL)

# The links: the encoder as the program folder names it, and the two commands on PATH. Relative,
# so they hold wherever the prefix and DESTDIR put the tree.
install(CODE "set(VANTREL_FFMPEG \"${VANTREL_FFMPEG}\")
    set(VANTREL_INSTALL_DIR \"${VANTREL_INSTALL_DIR}\")")
install(SCRIPT ${CMAKE_CURRENT_LIST_DIR}/InstallLinks.cmake)

# The desktop's entry, icon and software-centre description.
set(VANTREL_DESKTOP_EXEC vantrel)
set(VANTREL_DESKTOP_ICON vantrel)
configure_file(${CMAKE_SOURCE_DIR}/data/vantrel.desktop.in
               ${VANTREL_INSTALL_STAGE}/${VANTREL_APP_ID}.desktop @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/data/vantrel.metainfo.xml.in
               ${VANTREL_INSTALL_STAGE}/${VANTREL_APP_ID}.metainfo.xml @ONLY)
install(FILES ${VANTREL_INSTALL_STAGE}/${VANTREL_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${VANTREL_INSTALL_STAGE}/${VANTREL_APP_ID}.metainfo.xml DESTINATION share/metainfo)
install(DIRECTORY ${VANTREL_BIN_DIR}/icons/hicolor DESTINATION share/icons)

# The manual pages, from the help's pages about the two commands, so that both say the same.
add_executable(vantrel_helptoman ${CMAKE_SOURCE_DIR}/tools/helptoman.cpp)
target_link_libraries(vantrel_helptoman PRIVATE Qt6::Core)
set_target_properties(vantrel_helptoman PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
find_program(VANTREL_GZIP gzip)
set(VANTREL_MAN_DIR ${CMAKE_BINARY_DIR}/man)
set(VANTREL_MAN_PAGES)
foreach(page
        "vantrel|vantrel-cli|commandline.html|convert a batch of video files in a window|[FILE|FOLDER|LIST.tmp]..."
        "vantrel-cli|vantrel|converter.html|convert a batch of video files without a window|[OPTION]... PATH...")
    string(REPLACE "|" ";" page "${page}")
    # The synopsis holds "|" itself: everything after the fourth field.
    list(GET page 0 name)
    list(GET page 1 related)
    list(GET page 2 source)
    list(GET page 3 summary)
    list(SUBLIST page 4 -1 synopsis)
    string(REPLACE ";" "|" synopsis "${synopsis}")
    set(roff ${VANTREL_MAN_DIR}/${name}.1)
    set(commands COMMAND vantrel_helptoman ${CMAKE_SOURCE_DIR}/data/help/${source} ${roff}
                         ${name} ${PROJECT_VERSION} ${summary} ${synopsis} ${related})
    set(output ${roff})
    if(VANTREL_GZIP)
        # No name or time in the header, so the same page compresses to the same bytes.
        list(APPEND commands COMMAND ${VANTREL_GZIP} -9nf ${roff})
        set(output ${roff}.gz)
    endif()
    add_custom_command(OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${VANTREL_MAN_DIR}
        ${commands}
        DEPENDS vantrel_helptoman ${CMAKE_SOURCE_DIR}/data/help/${source}
        VERBATIM)
    list(APPEND VANTREL_MAN_PAGES ${output})
endforeach()
add_custom_target(manpages ALL DEPENDS ${VANTREL_MAN_PAGES})
install(FILES ${VANTREL_MAN_PAGES} DESTINATION share/man/man1)

install(FILES ${CMAKE_SOURCE_DIR}/data/package/vantrel-cli.bash
        DESTINATION share/bash-completion/completions RENAME vantrel-cli)

# What a Debian package carries beside the program: its copyright and its change log.
configure_file(${CMAKE_SOURCE_DIR}/data/package/changelog.in ${VANTREL_INSTALL_STAGE}/changelog
               @ONLY)
set(VANTREL_CHANGELOG ${VANTREL_INSTALL_STAGE}/changelog)
if(VANTREL_GZIP)
    add_custom_command(OUTPUT ${VANTREL_INSTALL_STAGE}/changelog.gz
        COMMAND ${VANTREL_GZIP} -9nkf ${VANTREL_INSTALL_STAGE}/changelog
        DEPENDS ${VANTREL_INSTALL_STAGE}/changelog
        VERBATIM)
    add_custom_target(packagechangelog ALL DEPENDS ${VANTREL_INSTALL_STAGE}/changelog.gz)
    set(VANTREL_CHANGELOG ${VANTREL_INSTALL_STAGE}/changelog.gz)
endif()
install(FILES ${CMAKE_SOURCE_DIR}/data/package/copyright ${VANTREL_CHANGELOG}
        DESTINATION share/doc/vantrel)

# The Debian package. Its dependencies are computed: the libraries the programs link, by
# dpkg-shlibdeps; what they start or load by name, by asking dpkg which package holds the file
# this build uses: the encoder and the toolkit's plug-in for the X display (needed), the media
# framework's plug-ins the preview plays through and the dialog font the layout was made for
# (recommended: the program works without them, with less).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vantrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Vantrel Software")
set(CPACK_PACKAGE_CONTACT "Vantrel Software <support@vantrel.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "batch video converter, in a window and on the command line")
set(CPACK_PACKAGE_DESCRIPTION
    "Collect video files into a task list, pick a conversion profile, adjust its\n"
    "parameters, set an output name and a clip per file, and convert the whole\n"
    "batch through ffmpeg. vantrel-cli converts a batch the same way from a\n"
    "terminal or a script.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://www.vantrel.example/)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${VANTREL_BIN_DIR})

find_program(VANTREL_DPKG_QUERY dpkg-query)
# The packages that hold these files, as installed on this machine.
function(vantrel_owning_packages out)
    set(packages)
    foreach(file IN LISTS ARGN)
        if(NOT VANTREL_DPKG_QUERY OR NOT EXISTS ${file})
            continue()
        endif()
        # dpkg knows a file by the path its package put it at, which links may hide.
        file(REAL_PATH ${file} real)
        foreach(candidate ${file} ${real})
            execute_process(COMMAND ${VANTREL_DPKG_QUERY} -S ${candidate}
                            OUTPUT_VARIABLE owner ERROR_QUIET RESULT_VARIABLE failed)
            if(NOT failed)
                string(REGEX REPLACE "[:,].*" "" owner "${owner}")
                list(APPEND packages ${owner})
                break()
            endif()
        endforeach()
    endforeach()
    list(REMOVE_DUPLICATES packages)
    set(${out} ${packages} PARENT_SCOPE)
endfunction()

# Packages dpkg-shlibdeps names anyway (with their versions) are not named twice.
set(VANTREL_LINKED_FILES)
foreach(library Core Gui Widgets Svg Multimedia MultimediaWidgets)
    get_target_property(location Qt6::${library} LOCATION)
    list(APPEND VANTREL_LINKED_FILES ${location})
endforeach()
vantrel_owning_packages(VANTREL_LINKED_PACKAGES ${VANTREL_LINKED_FILES})

set(VANTREL_NEEDED_FILES ${VANTREL_FFMPEG})
if(QT6_INSTALL_PREFIX AND QT6_INSTALL_PLUGINS)
    list(APPEND VANTREL_NEEDED_FILES
         ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_PLUGINS}/platforms/libqxcb.so)
endif()
vantrel_owning_packages(VANTREL_NEEDED_PACKAGES ${VANTREL_NEEDED_FILES})
list(REMOVE_ITEM VANTREL_NEEDED_PACKAGES ${VANTREL_LINKED_PACKAGES})
string(JOIN ", " CPACK_DEBIAN_PACKAGE_DEPENDS ${VANTREL_NEEDED_PACKAGES})

set(VANTREL_GSTREAMER_PLUGINS /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/gstreamer-1.0)
vantrel_owning_packages(VANTREL_RECOMMENDED_PACKAGES
    ${VANTREL_GSTREAMER_PLUGINS}/libgstplayback.so ${VANTREL_GSTREAMER_PLUGINS}/libgstautodetect.so
    ${VANTREL_GSTREAMER_PLUGINS}/libgstlibav.so /usr/share/wine/fonts/tahoma.ttf)
string(JOIN ", " CPACK_DEBIAN_PACKAGE_RECOMMENDS ${VANTREL_RECOMMENDED_PACKAGES})
include(CPack)
