# moc, as AUTOMOC runs it, without the compiler's own include folders (see
# moc-project-headers.sh.in): a clean build spent more time in moc than in compiling the tests.
option(VANTREL_MOC_PROJECT_HEADERS "Run moc on Qt's and the program's headers only" ON)

# vantrel_moc_project_headers(<directory>): every target of that directory and the ones below it.
function(vantrel_moc_project_headers dir)
    if(NOT VANTREL_MOC_PROJECT_HEADERS OR NOT UNIX OR NOT TARGET Qt6::moc)
        return()
    endif()
    set(wrapper ${CMAKE_BINARY_DIR}/moc-project-headers)
    get_target_property(VANTREL_MOC Qt6::moc IMPORTED_LOCATION)
    set(VANTREL_MOC_IMPLICIT_DIRS)
    foreach(implicit IN LISTS CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES)
        string(APPEND VANTREL_MOC_IMPLICIT_DIRS " \"${implicit}\"")
    endforeach()
    configure_file(${CMAKE_SOURCE_DIR}/cmake/moc-project-headers.sh.in ${wrapper} @ONLY
                   FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                    WORLD_READ WORLD_EXECUTE)
    vantrel_use_moc_wrapper(${dir} ${wrapper})
endfunction()

function(vantrel_use_moc_wrapper dir wrapper)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(automoc ${target} AUTOMOC)
        if(automoc)
            set_target_properties(${target} PROPERTIES AUTOMOC_EXECUTABLE ${wrapper})
        endif()
    endforeach()
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(subdir IN LISTS subdirs)
        vantrel_use_moc_wrapper(${subdir} ${wrapper})
    endforeach()
endfunction()
