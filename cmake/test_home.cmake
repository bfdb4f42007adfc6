# The empty home the tests run with (see tw_test_home in Tarnwick.cmake).
#   cmake -D STEP=make -D FOLDER=<folder> -P test_home.cmake    makes it afresh, empty
#   cmake -D STEP=check -D FOLDER=<folder> -P test_home.cmake   fails, naming what is there,
#                                                                unless it is still empty
if(STEP STREQUAL "make")
    file(REMOVE_RECURSE ${FOLDER})
    file(MAKE_DIRECTORY ${FOLDER})
    file(CHMOD ${FOLDER} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
elseif(STEP STREQUAL "check")
    if(NOT IS_DIRECTORY ${FOLDER})
        message(FATAL_ERROR "The tests' home ${FOLDER} is gone")
    endif()
    file(GLOB_RECURSE found LIST_DIRECTORIES true RELATIVE ${FOLDER} ${FOLDER}/*)
    if(found)
        list(JOIN found "\n  " listed)
        message(FATAL_ERROR "The tests wrote into their home ${FOLDER}:\n  ${listed}")
    endif()
else()
    message(FATAL_ERROR "test_home.cmake: STEP is make or check")
endif()
