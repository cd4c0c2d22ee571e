# The packaged folder (build/package): what the game reads at run time.
# data/ is copied from the source tree; tools/ adds the generated art, sound and map.
set(TAVRI_PACKAGE_DIR ${CMAKE_BINARY_DIR}/package CACHE INTERNAL "")
file(GLOB_RECURSE TAVRI_DATA_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*)
# tools/ registers one target per generated group in TAVRI_CONTENT_TARGETS.
set(TAVRI_CONTENT_TARGETS "" CACHE INTERNAL "")

add_custom_command(
  OUTPUT ${TAVRI_PACKAGE_DIR}/.data_stamp
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TAVRI_PACKAGE_DIR}/data
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/data ${TAVRI_PACKAGE_DIR}/data
  COMMAND ${CMAKE_COMMAND} -E touch ${TAVRI_PACKAGE_DIR}/.data_stamp
  DEPENDS ${TAVRI_DATA_FILES}
  COMMENT "Copying packaged data tables")

if(EXISTS ${CMAKE_SOURCE_DIR}/tools/CMakeLists.txt)
  add_subdirectory(tools)
endif()

add_custom_target(tavri_content ALL DEPENDS ${TAVRI_PACKAGE_DIR}/.data_stamp)
if(TAVRI_CONTENT_TARGETS)
  add_dependencies(tavri_content ${TAVRI_CONTENT_TARGETS})
endif()
