# Both configurations compile each target's sources in batches of eight, one
# compiler run per batch (the presets set CMAKE_UNITY_BUILD): a compiler run
# pays for loading the precompiled header and for the templates every file
# instantiates again, and with GCC that costs more than most files' own code.
#
# The files below are compiled on their own: a file-local name of theirs
# (constant, helper) is also one of a neighbour's in the same target. A folder
# (ending in "/") names the targets it defines: their files each register
# themselves through a file-local object of the same name.
set(lumora_unity_alone
  browser/tests/thumbnailbuild_test.cpp
  formats/bmp_writer.cpp
  formats/ccittencode.cpp
  formats/gifcodec_read.cpp
  formats/giflzw_decode.cpp
  formats/giflzw_encode.cpp
  formats/gifpicture/gifdecoder.cpp
  formats/gifpicture/gifencoder.cpp
  formats/gifpicture/tests/gifpainter_test.cpp
  formats/gifpicture/tests/gifreduce_test.cpp
  formats/imageformats.cpp
  formats/neuquantlookup.cpp
  formats/pcxrle.cpp
  formats/pngread.cpp
  formats/tests/bmp_test.cpp
  formats/tests/ccitt_test.cpp
  formats/tests/giflzw_test.cpp
  formats/tests/pcx_test.cpp
  formats/tests/png_test.cpp
  formats/tests/tiff_test.cpp
  formats/tests/tiffkinds_test.cpp
  formats/tiffdirectory.cpp
  formats/tiffread.cpp
  imaging/dialogs/previews.cpp
  imaging/dialogs/previews_layout.cpp
  imaging/io/tests/rasterio_metafile_test.cpp
  imaging/processing/tests/rasterproc_colors_test.cpp
  imaging/processing/tests/rotate_test.cpp
  imaging/views/rasterview_layout.cpp
  imaging/views/rasterview_paint.cpp
  imaging/views/tests/rastermview_test.cpp
  imaging/views/tests/rasterview_layout_test.cpp
  mail/sockettalk.cpp
  mail/tests/pop3hostile_test.cpp
  mail/tests/smtpsession_test.cpp
  platform/core/stringlist.cpp
  platform/graphics/region.cpp
  platform/gui/controls/toolbar.cpp
  platform/gui/controls/treeview.cpp
  platform/gui/dialogs/dialogs.cpp
  platform/gui/dialogs/inputquery.cpp
  platform/gui/dialogs/msgbox.cpp
  platform/gui/metafile/metafilewmf.cpp
  platform/gui/system/dragdrop.cpp
  platform/gui/system/fileclipboard.cpp
  platform/gui/system/wallpaper.cpp
  platform/gui/tests/drawdib_test.cpp
  platform/gui/tests/instancewindow_test.cpp
  platform/gui/tests/messageloop_test.cpp
  platform/gui/tests/metafile_test.cpp
  platform/gui/tests/stdctrls_test.cpp
  platform/gui/tests/treerowkeeper_test.cpp
  platform/gui/tests/treeview_test.cpp
  platform/gui/window/messageloop.cpp
  platform/net/tests/socks_test.cpp
  platform/net/unetsocketunit.cpp
  platform/net/winsockerrors.cpp
  platform/net/winsocklookup.cpp
  platform/shell/fileoperations.cpp
  platform/shell/idlist.cpp
  platform/shell/shellapi.cpp
  platform/shell/tests/namespace_test.cpp
  platform/shell/trash.cpp
  platform/shell/waitobjects.cpp
  platform/tests/stretch_test.cpp
  platform/tests/stringlist_test.cpp
  shellctl/scpidllist.cpp
  shellctl/shelllistdrag.cpp
  shellctl/shelllistrefresh.cpp
  shellctl/shelllistwatch.cpp
  shellctl/shelltreedrag.cpp
  shellctl/tests/gui/shelllist_control_test.cpp
  tools/imgprobe/
  tools/imgprobe/tests/imgprobe_proc_test.cpp
  tools/imgprobe/tests/imgprobe_timing_verbs_test.cpp
  tools/imgprobe/tests/imgprobe_write_test.cpp
  tools/netprobe/
  tools/widgetprobe/
  tools/zipprobe/
  widgets/hsvbox.cpp
  widgets/rulerbox.cpp
  widgets/tests/evergauge_test.cpp
  widgets/tests/flatbutton_test.cpp
  widgets/tests/headlabel_test.cpp
  widgets/tests/imagecombo_test.cpp
  widgets/tests/rulerbox_test.cpp
  widgets/tests/scframe_test.cpp
  widgets/tests/wallpaper_test.cpp
  zip/tests/zipdirectory_test.cpp
  zip/tests/zipsfx_test.cpp
  zip/tests/zipspan_test.cpp
  zip/ziprecords.cpp
)

# lumora_keep_unity_alone(DIR): applies the list to every target under DIR.
function(lumora_keep_unity_alone dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  cmake_path(RELATIVE_PATH dir BASE_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE rel_dir)
  foreach(t ${targets})
    if("${rel_dir}/" IN_LIST lumora_unity_alone)
      set_target_properties(${t} PROPERTIES UNITY_BUILD OFF)
    endif()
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
