# The test programs the release configuration builds and runs as well (CTest
# label "release", target `release_tests`). Every test runs in the sanitizer
# build; these again, optimised, because their results can differ there.
# The rest drive the same code paths, nothing in them depends on speed or on
# the optimiser, and the sanitizers see more in them.
set(lumora_release_tests
  # Codecs, pixel arithmetic, resampling and processing: the loops the
  # optimiser rewrites, and undefined behaviour it exploits where the
  # sanitizer build only reports it.
  formats_tests gifpicture_tests imaging_base_tests imaging_io_tests imaging_processing_tests
  # Sockets, threads, time-outs and started processes: races and waits that
  # run differently at full speed.
  platform_net_tests platform_shell_tests ftp_tests mail_tests appcore_tests browser_thumbs_tests
  # The zip engine module loaded by name from the program folder, and the two
  # programs started as processes, as they are shipped.
  zip_tests browser_app_tests viewer_tests)

add_custom_target(release_tests)
