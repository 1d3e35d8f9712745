# Every source list of the product and of its tests, in one place:
# the top CMakeLists.txt, the DOS target, the test programs and the layer test
# all take their files from here. Paths are relative to the source folder.
# A new unit is one line here; a new system is one list here, and its
# folder under platform/.

# The time-window logic: pure, no operating-system call.
set(HOURGATE_TIMEWINDOW_SOURCES
  timewindow/tokenizer.cc
  timewindow/field_value.cc
  timewindow/time_field.cc
  timewindow/window.cc)

# The command front end: the driver, the console and the exit status.
set(HOURGATE_FRONT_SOURCES
  front/console.cc
  front/exit_status.cc
  front/hourgate.cc)

# The system layer's shared units, at the top of platform/, which the
# POSIX and Windows systems (and the test systems) use and DOS does not:
# the software terminate entry with TERMHOOK, and the PC screen drawn on a
# terminal.
set(HOURGATE_PLATFORM_SHARED_SOURCES
  platform/software_term_hook.cc
  platform/cp437.cc
  platform/terminal_screen.cc)

# The zone rules (TZif files and TZ rule strings): pure, at the top of
# platform/ so that any system with POSIX zones can use them; POSIX does.
set(HOURGATE_PLATFORM_ZONE_SOURCES
  platform/zone_rules.cc)

# One list a system, each from its own folder.
set(HOURGATE_POSIX_SOURCES
  platform/posix/system-posix.cc
  platform/posix/environment-posix.cc
  platform/posix/output-posix.cc
  platform/posix/signals-posix.cc
  platform/posix/system_calls-posix.cc
  platform/posix/zone-posix.cc)
# Linked into each POSIX program built as the product, not into the
# library: what compiled C++ code may call, in place of the C++ runtime's.
set(HOURGATE_POSIX_PROGRAM_SOURCES
  platform/posix/runtime_hooks-posix.cc)
set(HOURGATE_WIN32_SOURCES
  platform/win32/system-win32.cc
  platform/win32/console-win32.cc
  platform/win32/code_page-win32.cc)
# The exe's manifest and version resource, configured into the build.
set(HOURGATE_WIN32_RESOURCES
  platform/win32/hourgate.manifest.in
  platform/win32/hourgate.rc.in)
# The start-up code comes first, at offset 100h (com.ld places it).
set(HOURGATE_DOS_SOURCES
  platform/dos/start.S
  platform/dos/startup-dos.cc
  platform/dos/runtime-dos.cc
  platform/dos/system-dos.cc
  platform/dos/screen-dos.cc)
set(HOURGATE_DOS_LINKER_SCRIPT platform/dos/com.ld)

# The unit tests, beside their code as x_test.cc: those that run on every
# system, then those of one system only.
set(HOURGATE_UNIT_TEST_SOURCES
  timewindow/tokenizer_test.cc
  timewindow/field_value_test.cc
  timewindow/time_field_test.cc
  timewindow/window_test.cc
  platform/cp437_test.cc
  platform/terminal_screen_test.cc
  platform/win32/program_name-win32_test.cc
  front/console_test.cc
  front/exit_status_test.cc
  front/hourgate_test.cc)
set(HOURGATE_POSIX_UNIT_TEST_SOURCES
  platform/zone_rules_test.cc
  platform/posix/zone-posix_test.cc
  platform/posix/environment-posix_test.cc
  platform/posix/output-posix_test.cc
  platform/posix/signals-posix_test.cc)
set(HOURGATE_WIN32_UNIT_TEST_SOURCES
  platform/win32/code_page-win32_test.cc)
# The built binary run as a process (tests/, the POSIX systems' only).
set(HOURGATE_BLACKBOX_TEST_SOURCES
  tests/e2e_test.cc
  tests/failure_test.cc
  tests/hostile_test.cc
  tests/lib/process.cc)
