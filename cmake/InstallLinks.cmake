# Part of the install step (Install.cmake): the links of the installed tree, made relative so they
# hold under any prefix and DESTDIR. Needs VANTREL_INSTALL_DIR and VANTREL_FFMPEG.
set(prefix "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(folder "${CMAKE_INSTALL_PREFIX}/${VANTREL_INSTALL_DIR}")

if(VANTREL_FFMPEG)
    file(RELATIVE_PATH encoder "${folder}" "${VANTREL_FFMPEG}")
    message(STATUS "Installing: ${prefix}/${VANTREL_INSTALL_DIR}/vezizi.dll -> ${encoder}")
    file(CREATE_LINK "${encoder}" "${prefix}/${VANTREL_INSTALL_DIR}/vezizi.dll" SYMBOLIC)
endif()

file(MAKE_DIRECTORY "${prefix}/bin")
file(RELATIVE_PATH programs "${CMAKE_INSTALL_PREFIX}/bin" "${folder}")
foreach(program vantrel vantrel-cli)
    message(STATUS "Installing: ${prefix}/bin/${program} -> ${programs}/${program}")
    file(CREATE_LINK "${programs}/${program}" "${prefix}/bin/${program}" SYMBOLIC)
endforeach()
