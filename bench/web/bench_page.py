"""make bench-page: the native program and the page in each browser engine,
scene by scene, side by side in one run on this machine: frames a second in
each scene, the page's ratio to the native program, how long a frame is and
how much of it the page's own thread spends and the engine's processes
spend (in user space and in the kernel), what the page hands WebGL per
frame (calls and bytes uploaded: the program is the same in every engine),
and which calls took the page's thread longest in each engine --gl-engines
names (default Chromium). A benchmark, not a test: figures, no pass or
fail; the machine should be otherwise idle. Below each table, the floor:
each engine's rate for the same canvas and context with nothing drawn
(floor.html), which no page can beat in that engine, and with the show's
cube draw of 65,536 cubes alone (floor.html?cubes=), none of the show's
program around it, beside the same draw drawn natively (tessel-native-floor:
the lattice, shaders and state of floor.js in an SDL window).

  bench_page.py BUILD_DIR WEB_DIR [--rows 720 ...] [--engines E ...] [--scenes S ...]
                [--gl-engines E ...]

Each scene is measured over the same stretch of show time in every program:
from a second after a start near its beginning, for up to five seconds (less
where the scene is shorter), as tests/app/native_rates.sh measures the
native program. --rows draws every program at that height (the native
program's --size=, the page's ?size=); the default is the window's 720.
"""

import argparse
import asyncio
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))
import desktop  # noqa: E402
import engines  # noqa: E402
import page_rates  # noqa: E402
import process_cpu  # noqa: E402
import web_server  # noqa: E402
from page_common import SHOW  # noqa: E402

ENGINES = ("firefox", "chromium", "webkit")
LONGEST_SPAN_S = 5.0
FLOOR = "nothing drawn"  # the engine's own cost of a frame (floor.html)
CUBES_ALONE = "65536 cubes"  # the cube draw alone, none of the show around it
FLOOR_SPAN_S = 5.0


def stretches():
    """(scene, start, span) for each scene: a start a little after the
    scene's own, the span measured from a second after it."""
    points = []
    for scene in SHOW["scenes"]:
        start = scene["start"] + (0.2 if scene["end"] - scene["start"] < 10 else 3.0)
        span = min(LONGEST_SPAN_S, scene["end"] - (start + 1) - 0.2)
        points.append((scene["name"], round(start, 3), round(span, 3)))
    return points


def native_rates(build_dir, rows, points):
    """{scene: frames a second} of the native program at each height."""
    program = os.path.join(build_dir, "tessel720")
    out = os.path.join(build_dir, "test-output", "bench-page-native")
    environment = dict(os.environ, RATE_STARTS=" ".join(str(p[1]) for p in points),
                       RATE_SPANS=" ".join(str(p[2]) for p in points))
    done = subprocess.run(
        ["bash", os.path.join(ROOT, "tests", "app", "native_rates.sh"), program, out,
         *[str(r) for r in rows]], env=environment, capture_output=True, text=True, check=False)
    if done.returncode != 0:
        raise SystemExit(f"bench-page: the native program's rates failed:\n{done.stdout}"
                         f"{done.stderr}")
    rates = {}
    for line in done.stdout.splitlines()[1:]:
        fields = line.split()
        if len(fields) == len(points) + 1:
            rates[int(fields[0])] = {p[0]: float(f) if f != "-" else 0.0
                                    for p, f in zip(points, fields[1:])}
    return rates


def native_floor_rates(build_dir, rows, cubes=65536, seconds=FLOOR_SPAN_S):
    """{rows: {rate, userMs, kernelMs}} of floor.js's cube draw drawn
    natively, in a window on an Xvfb screen of its own."""
    program = os.path.join(build_dir, "bench", "web", "tessel-native-floor")
    rates = {}
    with desktop.xvfb((3840, 2160)) as display:
        for height in rows:
            done = subprocess.run([program, str(height), str(cubes), str(seconds)],
                                  env=dict(os.environ, DISPLAY=display.name),
                                  capture_output=True, text=True, check=False)
            if done.returncode != 0:
                raise SystemExit(f"bench-page: the native floor failed:\n{done.stderr}")
            rate, user, kernel = (float(f) for f in done.stdout.split())
            rates[height] = {"rate": rate, "userMs": user, "kernelMs": kernel}
    return rates


async def floor_rate(browser, address, height, cubes=0, seconds=FLOOR_SPAN_S):
    """Frames a second of floor.html (and the engine's processes' time per
    frame, as page_rates measures the show): the show's canvas and context at
    that height, cleared each animation frame, and nothing drawn or the
    show's cube draw of that many cubes alone."""
    page = await browser.open(f"{address}floor.html?size={height}&cubes={cubes}")
    await page.wait_for("window.tesselFloor && window.tesselFloor.frames >= 10", 120)
    sample = "[window.tesselFloor.frames, performance.now()]"
    first = await page.evaluate(sample)
    cpu_first = process_cpu.tree_times(browser.program().pid)
    await page.wait_for(f"performance.now() >= {first[1] + seconds * 1000}", 120, every=0.05)
    last = await page.evaluate(sample)
    cpu_last = process_cpu.tree_times(browser.program().pid)
    await page.close()
    frames, wall = last[0] - first[0], (last[1] - first[1]) / 1000
    result = {"rate": frames / wall if wall > 0 else 0.0}
    if frames > 0:
        result["userMs"], result["kernelMs"] = process_cpu.ms_per_frame(cpu_first, cpu_last,
                                                                        frames)
    return result


async def page_rates_in(engine, web_dir, rows, points, count_gl):
    """{rows: {scene: result}} of one engine's page, with the engine's floor
    (FLOOR: frames a second with nothing drawn)."""
    results = {}
    async with web_server.serve(web_dir) as address, web_server.serve(HERE) as bench_address, \
            engines.browser(engine) as browser:
        version = f"{browser.name} {browser.version}"
        for height in rows:
            query = f"?size={height}" if height != 720 else ""
            results[height] = {}
            for row, cubes in ((FLOOR, 0), (CUBES_ALONE, 65536)) if not count_gl else ():
                results[height][row] = await floor_rate(browser, bench_address, height, cubes)
                print(f"  {version} at {height}: {row} {results[height][row]['rate']:.1f} "
                      "frames a second", file=sys.stderr, flush=True)
            for scene, start, span in points:
                results[height][scene] = await page_rates.rate_between(
                    browser, address, start, span, query, count_gl)
                print(f"  {version} at {height}: {scene} "
                      f"{results[height][scene]['rate']:.1f} frames a second", file=sys.stderr,
                      flush=True)
    return version, results


def engine_header(lead, pages, width):
    """A table's first line: lead, then each engine's name in width."""
    return lead + "".join(f"  {version.split()[0]:>{width}}" for version in pages)


def table(rows, points, native, pages, native_floor):
    for height in rows:
        print(f"\nFrames a second at {height} rows (the page's ratio to the native program):")
        print(engine_header(f"{'scene':<16}{'native':>8}", pages, 16))
        for scene, _, _ in points:
            base = native.get(height, {}).get(scene, 0.0)
            line = f"{scene:<16}{base:8.1f}"
            for results in pages.values():
                rate = results[height][scene]["rate"]
                ratio = f"{base / rate:.2f}x" if rate > 0 else "-"
                line += f"  {rate:8.1f} ({ratio:>5})"
            print(line)
        for row, base in ((FLOOR, 0.0), (CUBES_ALONE, native_floor[height]["rate"])):
            line = f"{row:<16}" + (f"{base:8.1f}" if base else f"{'':>8}")
            for results in pages.values():
                rate = results[height][row]["rate"]
                ratio = f"({base / rate:.2f}x)" if base and rate > 0 else ""
                line += f"  {rate:8.1f} {ratio:>7}"
            print(line)


def thread_table(rows, points, pages):
    """Where a frame's time goes in each engine: its length, and how much of
    it the page's thread spent in the frame's callbacks and the sound's
    interval. The rest is the engine's own."""
    for height in rows:
        print(f"\nA frame in milliseconds at {height} rows: its length, and the page's thread "
              "in the frame's callbacks + the sound's interval:")
        print(engine_header(f"{'scene':<16}", pages, 22))
        for scene, _, _ in points:
            line = f"{scene:<16}"
            for results in pages.values():
                result = results[height][scene]
                if result["rate"] <= 0 or "frameMs" not in result:
                    line += f"  {'-':>22}"
                    continue
                line += (f"  {1000 / result['rate']:7.1f}: {result['frameMs']:5.1f} + "
                         f"{result['intervalMs']:5.1f}")
            print(line)


def cpu_table(rows, points, pages, native_floor):
    """The engine's own processes' processor time per frame, in user space
    and in the kernel (on this machine's two cores up to twice the frame),
    and the native program's for the cube draw alone."""
    for height in rows:
        print(f"\nThe processes' time per frame in milliseconds at {height} rows, in user "
              "space + in the kernel:")
        print(engine_header(f"{'scene':<16}{'native':>17}", pages, 15))
        for scene in [p[0] for p in points] + [FLOOR, CUBES_ALONE]:
            native = native_floor[height] if scene == CUBES_ALONE else {}
            line = f"{scene:<16}"
            for result in [native] + [results[height].get(scene, {}) for results in pages.values()]:
                line += (f"  {result['userMs']:7.1f} + {result['kernelMs']:5.1f}"
                         if "userMs" in result else f"  {'':>16}")
            print(line.rstrip())


def gl_table(version, points, counted, with_counts):
    """What the page hands WebGL per frame (the same in every engine), and
    the calls that took the page's thread longest in this engine."""
    if with_counts:
        print("\nWhat the page hands WebGL per frame (the window's size; the same in every "
              "engine):")
        for scene, _, _ in points:
            result = counted[scene]
            if "glCalls" not in result:
                continue
            most = ", ".join(f"{name} {calls:.0f}" for name, calls in result["glByName"].items())
            print(f"{scene:<16}{result['glCalls']:8.0f} calls, "
                  f"{result['glBytes'] / 1024:8.1f} KiB uploaded; most: {most}")
    print(f"\nThe WebGL calls that took {version}'s page thread longest, ms a frame:")
    for scene, _, _ in points:
        result = counted[scene]
        if "glMsByCall" in result:
            longest = ", ".join(f"{call} {ms:.2f}" for call, ms in result["glMsByCall"].items())
            print(f"{scene:<16}{longest}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build_dir")
    parser.add_argument("web_dir")
    parser.add_argument("--rows", type=int, nargs="+", default=[720])
    parser.add_argument("--engines", nargs="+", choices=ENGINES, default=list(ENGINES))
    parser.add_argument("--scenes", nargs="+", help="only these scenes (the timeline's names)")
    parser.add_argument("--gl-engines", nargs="*", choices=ENGINES, default=["chromium"],
                        help="the engines whose WebGL calls are counted and timed")
    options = parser.parse_args()
    points = [p for p in stretches() if not options.scenes or p[0] in options.scenes]
    if not points:
        parser.error(f"no such scene; the show's are {[p[0] for p in stretches()]}")
    print("bench-page: the native program...", file=sys.stderr, flush=True)
    native = native_rates(options.build_dir, options.rows, points)
    native_floor = native_floor_rates(options.build_dir, options.rows)
    pages = {}
    for engine in options.engines:
        print(f"bench-page: {engine}...", file=sys.stderr, flush=True)
        version, results = asyncio.run(
            page_rates_in(engine, options.web_dir, options.rows, points, False))
        pages[version] = results
    table(options.rows, points, native, pages, native_floor)
    thread_table(options.rows, points, pages)
    cpu_table(options.rows, points, pages, native_floor)
    for number, engine in enumerate(options.gl_engines):
        version, counted = asyncio.run(
            page_rates_in(engine, options.web_dir, [720], points, True))
        gl_table(version, points, counted[720], number == 0)


if __name__ == "__main__":
    main()
