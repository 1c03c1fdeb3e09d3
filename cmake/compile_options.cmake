# The compile options of every build of the show: the top-level file takes
# them, and with it the Windows and the browser builds, which configure it
# with their toolchains; so does the Linux release's (cmake/linux_release),
# so that the release cannot drift from what the tests ran. The scenes'
# arithmetic is single precision in a fixed order: fused multiply-add would
# change their results, and so would fast-math.
add_compile_options(-Wall -Wextra -Wno-unused-parameter -ffp-contract=off -fno-fast-math)
