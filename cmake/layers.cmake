# The layers of the code, bottom up. Each library sees only its own headers and those of the
# layers below it, always spelt "layer/file.h": ruk_layer(TARGET LAYER) gives TARGET an include
# folder of the build tree, layers/LAYER, that holds LAYER and the layers below it and nothing
# else, so that an include that runs back up does not compile (tests/layers_test.cmake checks
# it). The folder holds a symbolic link to each of those layers' source folders or, where links
# cannot be made (Windows without the right to make them) or with RUK_LAYER_FORWARDING_HEADERS,
# one forwarding header for each of their headers.
set(RUK_LAYERS platform analysis report app ui)
option(RUK_LAYER_FORWARDING_HEADERS
       "Forwarding headers instead of symbolic links in the layers' include folders" OFF)

# Makes `name` in `folder` show the source folder of the same name: a link, or forwarders.
function(_ruk_layer_entry folder name)
  set(entry ${folder}/${name})
  set(source ${PROJECT_SOURCE_DIR}/${name})
  if(NOT RUK_LAYER_FORWARDING_HEADERS)
    if(IS_SYMLINK ${entry})
      file(READ_SYMLINK ${entry} points_to)
      if(points_to STREQUAL source)
        return()
      endif()
      file(REMOVE ${entry})
    elseif(IS_DIRECTORY ${entry})
      file(REMOVE_RECURSE ${entry}) # forwarders of an earlier configure
    endif()
    file(CREATE_LINK ${source} ${entry} RESULT failed SYMBOLIC)
    if(NOT failed)
      return()
    endif()
  endif()
  if(IS_SYMLINK ${entry})
    file(REMOVE ${entry}) # the link itself, never what it points to
  endif()
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE ${source} ${source}/*.h)
  set(wanted "")
  foreach(header ${headers})
    set(line "#include \"${source}/${header}\"")
    file(CONFIGURE OUTPUT ${entry}/${header} CONTENT "@line@\n" @ONLY)
    list(APPEND wanted ${entry}/${header})
  endforeach()
  file(GLOB_RECURSE present ${entry}/*.h)
  foreach(header ${present})
    if(NOT header IN_LIST wanted)
      file(REMOVE ${header}) # a header that is gone from the source
    endif()
  endforeach()
endfunction()

function(ruk_layer target layer)
  list(FIND RUK_LAYERS ${layer} top)
  if(top EQUAL -1)
    message(FATAL_ERROR "${layer} is not a layer (${RUK_LAYERS})")
  endif()
  set(folder ${PROJECT_BINARY_DIR}/layers/${layer})
  file(MAKE_DIRECTORY ${folder})
  foreach(i RANGE ${top})
    list(GET RUK_LAYERS ${i} below)
    _ruk_layer_entry(${folder} ${below})
  endforeach()
  target_include_directories(${target} PUBLIC ${folder})
endfunction()

# ruk_layer_checks(HEADER...): one header of each layer, in the order of RUK_LAYERS. For each
# layer whose library is built, an object library that includes the headers of that layer and of
# those below it, which must compile, and one for each header of a layer above, which must not;
# each sees what the layer's library sees, and is built by tests/layers_test.cmake only. Their
# names, and what each must do, go to layer_checks/cases.cmake in the current build folder.
function(ruk_layer_checks)
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/layer_checks)
  set(cases "")
  list(LENGTH RUK_LAYERS count)
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    list(GET RUK_LAYERS ${i} layer)
    if(NOT TARGET ruk_${layer})
      continue()
    endif()
    set(allowed "")
    foreach(j RANGE ${last})
      list(GET ARGN ${j} header)
      if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${header})
        message(FATAL_ERROR "ruk_layer_checks: no ${header} in the source")
      endif()
      if(j LESS_EQUAL i)
        string(APPEND allowed "#include \"${header}\"\n")
      else()
        list(GET RUK_LAYERS ${j} above)
        _ruk_layer_check(${folder} ${layer}_sees_no_${above} ${layer} "#include \"${header}\"\n")
        list(APPEND cases "layer_check_${layer}_sees_no_${above}|fails|${header}")
      endif()
    endforeach()
    _ruk_layer_check(${folder} ${layer}_sees_itself_and_below ${layer} "${allowed}")
    list(APPEND cases "layer_check_${layer}_sees_itself_and_below|compiles|")
  endforeach()
  file(CONFIGURE OUTPUT ${folder}/cases.cmake CONTENT "set(cases \"@cases@\")\n" @ONLY)
endfunction()

function(_ruk_layer_check folder name layer includes)
  file(CONFIGURE OUTPUT ${folder}/${name}.cpp CONTENT "@includes@" @ONLY)
  add_library(layer_check_${name} OBJECT ${folder}/${name}.cpp)
  set_target_properties(layer_check_${name} PROPERTIES EXCLUDE_FROM_ALL TRUE)
  target_link_libraries(layer_check_${name} PRIVATE ruk_${layer})
endfunction()
