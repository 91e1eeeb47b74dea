# The command of a test whose tool is missing: it fails, saying which.
#   cmake -DREASON=... -P cannot_run.cmake
message(FATAL_ERROR "this test cannot run here: ${REASON}")
