# Both configurations compile each target's sources in batches of eight, one
# compiler run per batch (the presets set CMAKE_UNITY_BUILD): a compiler run
# pays for loading the precompiled header and for the templates every file
# instantiates again, and with GCC that costs more than most files' own code.
#
# The files below are compiled on their own: a file-local name of theirs
# (constant, helper, fixture) is also one of a neighbour's in the same target,
# or two headers they and a neighbour include declare one name of the system
# differently (netprobe's upload verb: the imaging progress event beside the
# mail one). A file-local name says what it is in its file, so that a new
# file rarely needs to join this list.
set(lumora_unity_alone
  browser/tests/thumbnailbuild_test.cpp
  formats/gifpicture/tests/gifpainter_test.cpp
  formats/gifpicture/tests/gifreduce_test.cpp
  imaging/io/tests/rasterio_metafile_test.cpp
  mail/tests/pop3hostile_test.cpp
  mail/tests/smtpsession_test.cpp
  platform/net/tests/socks_test.cpp
  tools/imgprobe/tests/imgprobe_proc_test.cpp
  tools/imgprobe/tests/imgprobe_timing_verbs_test.cpp
  tools/imgprobe/tests/imgprobe_write_test.cpp
  tools/netprobe/uploadverb.cpp
)

# lumora_keep_unity_alone(DIR): applies the list to every target under DIR.
function(lumora_keep_unity_alone dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t ${targets})
    get_target_property(sources ${t} SOURCES)
    get_target_property(source_dir ${t} SOURCE_DIR)
    foreach(src ${sources})
      cmake_path(ABSOLUTE_PATH src BASE_DIRECTORY ${source_dir})
      cmake_path(RELATIVE_PATH src BASE_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE rel)
      if(rel IN_LIST lumora_unity_alone)
        set_source_files_properties(${src} TARGET_DIRECTORY ${t} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endforeach()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    lumora_keep_unity_alone(${sub})
  endforeach()
endfunction()

# The list names only files that exist: a new file under an old name would
# otherwise be compiled alone for no reason.
foreach(rel ${lumora_unity_alone})
  if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${rel})
    message(FATAL_ERROR "cmake/UnityBuild.cmake: ${rel} does not exist; take it off lumora_unity_alone")
  endif()
endforeach()
