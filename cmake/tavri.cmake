# tavri_library(NAME DIR PUBLIC deps...): every .cpp of DIR (and its subfolders) in one
# static library. A folder with no sources yet becomes an interface library, so the
# dependency chain stays the same while the tree grows.
set(TAVRI_LIBS "" CACHE INTERNAL "")
function(tavri_library name dir)
  cmake_parse_arguments(ARG "" "" "PUBLIC" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_PUBLIC})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_PUBLIC})
  endif()
  set(TAVRI_LIBS ${TAVRI_LIBS} ${name} CACHE INTERNAL "")
endfunction()

# Everything a program needs, in one name.
function(tavri_all_target)
  add_library(tavri_all INTERFACE)
  target_link_libraries(tavri_all INTERFACE ${TAVRI_LIBS})
endfunction()
