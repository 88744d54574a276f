# The build holds the layering of the folders. A folder's headers are reached through a folder of
# the build that holds one link, to that source folder alone, at its path below the source root
# (build/include/<folder>/<folder path>). A library's include path is that folder for its own
# source folder only, and reaches those that link it, so a file includes a header of another
# folder only when its target links that folder's library: an undeclared dependency does not
# compile. No target has the source root as its include path.
#
# kvn_folder_library(<target>): the target's own folder, public for a library (interface for a
# header-only one), private for a program.
function(kvn_folder_library target)
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" key "${folder}")
  set(root ${CMAKE_BINARY_DIR}/include/${key})
  set(link ${root}/${folder})
  set(make_link TRUE)
  if(IS_SYMLINK ${link})
    file(READ_SYMLINK ${link} points_to)
    if(points_to STREQUAL CMAKE_CURRENT_SOURCE_DIR)
      set(make_link FALSE)
    else()
      file(REMOVE ${link})
    endif()
  endif()
  if(make_link)
    get_filename_component(parent ${link} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${link} SYMBOLIC)
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  elseif(type STREQUAL "EXECUTABLE")
    target_include_directories(${target} PRIVATE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()
