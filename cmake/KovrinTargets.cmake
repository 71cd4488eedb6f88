# Helpers that give every folder of the project the same shape of target.


# A stand-in platform library: shared, so the host and every module see one instance. With ARCHIVE its sources
# (and ARCHIVE_SOURCES) are built a second time into the static archive <name>_archive, for a program that carries
# its platform inside it, as the installer links its MFC statically; such a program names the archives of LINKS too.
function(gc_platform_library name)
  cmake_parse_arguments(ARG "ARCHIVE" "" "SOURCES;LINKS;PRIVATE_LINKS;ARCHIVE_SOURCES" ${ARGN})
  add_library(${name} SHARED ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/platform)
  target_link_libraries(${name} PUBLIC ${ARG_LINKS} PRIVATE ${ARG_PRIVATE_LINKS})
  target_link_options(${name} PRIVATE -Wl,-Bsymbolic-functions -Wl,-z,defs)
  if(ARG_ARCHIVE)
    add_library(${name}_archive STATIC ${ARG_SOURCES} ${ARG_ARCHIVE_SOURCES})
    target_include_directories(${name}_archive PUBLIC ${PROJECT_SOURCE_DIR}/platform)
    # The include folders of its links, without linking them: the program names their archives.
    foreach(lib ${ARG_LINKS})
      target_include_directories(${name}_archive PRIVATE $<TARGET_PROPERTY:${lib},INTERFACE_INCLUDE_DIRECTORIES>)
    endforeach()
    target_link_libraries(${name}_archive PRIVATE ${ARG_PRIVATE_LINKS})
  endif()
endfunction()

# A subsystem of the plug-in: an object library compiled once and linked into both module builds.
function(kv_subsystem name)
  cmake_parse_arguments(ARG "" "" "SOURCES" ${ARGN})
  add_library(kv_${name} OBJECT ${ARG_SOURCES})
  target_include_directories(kv_${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/platform)
  target_link_libraries(kv_${name} PUBLIC gcad gcmfc gcwin gcplothost)
  set_property(GLOBAL APPEND PROPERTY KV_SUBSYSTEMS kv_${name})
endfunction()

# A library one subsystem's objects need: compiled against there, linked wherever the objects are linked.
function(kv_subsystem_link name library)
  target_link_libraries(kv_${name} PRIVATE ${library})
  set_property(GLOBAL APPEND PROPERTY KV_SUBSYSTEM_LINKS ${library})
endfunction()

# One module build: the entry file is compiled against the given SDK generation, the rest is shared.
function(kv_plugin_module name sdk)
  get_property(subsystems GLOBAL PROPERTY KV_SUBSYSTEMS)
  set(objects "")
  foreach(lib ${subsystems})
    list(APPEND objects $<TARGET_OBJECTS:${lib}>)
  endforeach()
  add_library(${name} MODULE ${PROJECT_SOURCE_DIR}/plugin/module_entry.cpp ${objects})
  set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".grx")
  target_compile_definitions(${name} PRIVATE GCAD_SDK_VERSION=${sdk})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/platform)
  get_property(links GLOBAL PROPERTY KV_SUBSYSTEM_LINKS)
  target_link_libraries(${name} PRIVATE gcad gcmfc gcwin gcplothost ${links})
  # Bind the module's own symbols inside it; its file name is its soname, so a module that needs it (the test
  # module) finds the copy already loaded.
  target_link_options(${name} PRIVATE -Wl,-Bsymbolic-functions -Wl,-z,defs -Wl,-soname,${name}.grx)
endfunction()
