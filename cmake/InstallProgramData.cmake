# Copies the shipped data into the program folder without clobbering the user's files.
file(MAKE_DIRECTORY ${DST}/Profiles)
file(GLOB profiles ${SRC}/Profiles/*.apf)
foreach(profile IN LISTS profiles)
    get_filename_component(name ${profile} NAME)
    if(NOT EXISTS ${DST}/Profiles/${name} OR ${profile} IS_NEWER_THAN ${DST}/Profiles/${name})
        file(COPY ${profile} DESTINATION ${DST}/Profiles)
    endif()
endforeach()
# The shipped profiles' original content, read-only, from which the settings dialog brings a
# shipped profile's values back. Always the set this build ships: the user never changes it.
file(REMOVE_RECURSE "${DST}/Original Profiles")
file(COPY ${profiles} DESTINATION "${DST}/Original Profiles"
     FILE_PERMISSIONS OWNER_READ GROUP_READ WORLD_READ)
if(NOT EXISTS ${DST}/Preferences.ini AND EXISTS ${SRC}/Preferences.ini)
    file(COPY ${SRC}/Preferences.ini DESTINATION ${DST})
endif()
foreach(extra Vantrel.chm)
    if(EXISTS ${SRC}/${extra})
        file(COPY ${SRC}/${extra} DESTINATION ${DST})
    endif()
endforeach()
