# mq_embed_version(TARGET [MAJOR MINOR PATCH BUILD]): puts the version record into the section
# ".mq_version" of TARGET, where the version reader finds it. Without numbers it is the project
# version and MQ_BUILD_NUMBER.
if(NOT MQ_BUILD_NUMBER MATCHES "^[0-9]+$" OR MQ_BUILD_NUMBER GREATER 65535)
    message(FATAL_ERROR "MQ_BUILD_NUMBER must be a number from 0 to 65535, not \"${MQ_BUILD_NUMBER}\"")
endif()
set(MQ_VERSION_STRING "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.${MQ_BUILD_NUMBER}")

function(mq_embed_version target)
    if(ARGC EQUAL 5)
        set(MQ_RECORD_PARTS "${ARGV1}, ${ARGV2}, ${ARGV3}, ${ARGV4}")
    elseif(ARGC EQUAL 1)
        set(MQ_RECORD_PARTS "${PROJECT_VERSION_MAJOR}, ${PROJECT_VERSION_MINOR}, ${PROJECT_VERSION_PATCH}, ${MQ_BUILD_NUMBER}")
    else()
        message(FATAL_ERROR "mq_embed_version(${target}): give no version or all four parts")
    endif()
    set(source ${CMAKE_CURRENT_BINARY_DIR}/${target}_version_record.cpp)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/VersionRecord.cpp.in ${source} @ONLY)
    target_sources(${target} PRIVATE ${source})
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src/exchange)
endfunction()
