# The sanitizers' options for every test of the sanitizer build, appended to
# RIBBONS_TEST_ENVIRONMENT, so that ctest in that tree runs as `make test`
# does. Any report fails the test that made it, and so does a leak, except
# what the libraries under the program leave behind: those are named in
# lsan.supp. The table of suppressions that matched is not printed at exit:
# the end-to-end tests hold the sketch's stderr to its own log lines.
#
# intercept_tls_get_addr=0: GCC 12's runtime guesses the extent of a dynamic
# TLS block from a header that today's glibc no longer writes, and when Mesa's
# driver (loaded with dlopen) gets its block at 16 bytes into a page the leak
# check at exit dies reading the guessed range ("Tracer caught signal 11").
# With the interception off, dynamic TLS is not scanned for pointers; none of
# our code keeps any there.
list(APPEND RIBBONS_TEST_ENVIRONMENT
  "ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:intercept_tls_get_addr=0"
  "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/lsan.supp:print_suppressions=0"
  "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
