"""Ten showings in one tab, as a visitor who watches a few seconds, presses
Esc and answers the question again (page_test.py runs it): each showing
gives back what it took. After each, the resident memory of the process
that runs the page (browser_memory.py) and the program's wasm memories
still alive (held weakly by the test), after a garbage collection: forced
where the engine lets a test force one (Chromium's DevTools protocol),
elsewhere brought on by garbage of the page's own. At the end, no timer or
animation frame of an ended showing runs again."""

import browser_memory
import web_server
from page_common import PAGE, QUESTION_SHOWN, STATS, answer

SHOWINGS = 10
# Seconds of show each showing plays before Esc.
WATCHED_S = 2.5
# How much the page's process may grow from the second showing to the last.
FLAT_MB = 20

# Every callback of a timer or an animation frame the page's window runs,
# counted, and each program instance's memory held weakly; installed at the
# first question, before any showing starts (each showing's calls go to the
# window's functions as they are then).
WATCH_SHOWINGS = """(() => {
    window.wasmMemories = [];
    const instantiate = WebAssembly.instantiate;
    WebAssembly.instantiate = (...args) => instantiate.apply(WebAssembly, args).then((made) => {
        const exports = (made.instance || made).exports;
        for (const value of Object.values(exports)) {
            if (value instanceof WebAssembly.Memory) window.wasmMemories.push(new WeakRef(value));
        }
        return made;
    });
    window.callbacksRun = 0;
    window.ownFrame = window.requestAnimationFrame.bind(window);
    window.ownTimeout = window.setTimeout.bind(window);
    const counted = (name, at) => {
        const original = window[name].bind(window);
        window[name] = (...args) => {
            const callback = args[at];
            args[at] = (...inner) => { ++window.callbacksRun; return callback(...inner); };
            return original(...args);
        };
    };
    counted('setTimeout', 0);
    counted('setInterval', 0);
    counted('requestAnimationFrame', 0);
    return true;
})()"""

# Thirty of the page's frames with nothing of the page's own to do: any
# callback counted meanwhile is an ended showing's.
QUIET_FRAMES = """new Promise((done) => {
    const from = window.callbacksRun;
    let frames = 0;
    const frame = () => ++frames < 30 ? window.ownFrame(frame) : done(window.callbacksRun - from);
    window.ownFrame(frame);
})"""


ALIVE = "window.wasmMemories.filter((memory) => memory.deref() !== undefined).length"

# Where no test may force a collection: 64 MB buffers made and dropped, a
# task apart (a weak reference is cleared only between tasks), until every
# ended showing's memory is gone or 40 such buffers did not bring a
# collection on (an engine collects sooner the more memory outside its heap
# it was asked for). Resolves with the buffers made.
NUDGE_COLLECTION = f"""(async () => {{
    let made = 0;
    while ({ALIVE} > 0 && made < 40) {{
        new Uint8Array(64 << 20).fill(1);
        ++made;
        await new Promise((done) => window.ownTimeout(done, 50));
    }}
    return made;
}})()"""


async def collect_garbage(page, engine, rounds=1):
    """Garbage collected: twice where the engine lets a test ask (the first
    may only finalise what the second frees), else brought on, in up to
    `rounds` rounds while ended showings' memories are alive (Firefox frees
    them all at once, in a collection that comes every few showings)."""
    if engine == "chromium":
        for _ in range(2):
            await page.send("HeapProfiler.collectGarbage", timeout=120)
        return 0
    made = 0
    for _ in range(rounds):
        made += await page.evaluate(NUDGE_COLLECTION, timeout=120)
        if not await page.evaluate(ALIVE):
            break
    return made


async def showings(engine, web_dir, out_dir, capture):
    async with web_server.serve(web_dir) as address, engine() as browser:
        root = browser.program().pid
        page = await browser.open(address + "index.html")
        await page.wait_for(QUESTION_SHOWN, 120)
        await page.evaluate(WATCH_SHOWINGS)
        memory = []
        for number in range(1, SHOWINGS + 1):
            # Full screen every other time: its listeners come and go too.
            await answer(page, "yes-click" if number % 2 else "no-key")
            await page.wait_for(f"{STATS}.state === 'playing' && {STATS}.showTime >= {WATCHED_S}",
                                300)
            await page.press("Escape")
            await page.wait_for(f"{QUESTION_SHOWN} && {PAGE}.showings === {number}", 120)
            # The two readings compared: once nothing ended is left.
            nudges = await collect_garbage(page, browser.name,
                                           rounds=8 if number in (2, SHOWINGS) else 1)
            alive = await page.evaluate(ALIVE)
            found = browser_memory.readings(browser.name, root)
            memory.append((found, alive))
            print(f"showings: after {number:2}: " + ", ".join(
                f"{kind} {mb:.0f} MB" for kind, (_, mb) in sorted(found.items())) +
                f"; wasm memories alive {alive}" +
                (f" ({nudges} buffers of 64 MB dropped first)" if nudges else ""), flush=True)
        quiet = await page.evaluate(QUIET_FRAMES)
        late = await page.evaluate(f"{STATS}.callbacksAfterEnd || 0")
        page_mb = [found["page"][1] for found, _ in memory]
        growth = page_mb[-1] - page_mb[1]
        print(f"showings: {browser.name}: the page's process {page_mb[1]:.0f} MB after showing 2, "
              f"{page_mb[-1]:.0f} MB after {SHOWINGS} ({growth:+.0f} MB); {quiet} callbacks "
              f"ran in 30 frames at the question; {late} of ended showings arrived")
        assert quiet == 0, f"{quiet} timer or frame callbacks ran with no showing"
        assert late == 0, f"{late} callbacks of ended showings arrived"
        if browser.name == "webkit":
            # JavaScriptCore's collector scans the stack conservatively and
            # cannot be forced from a test: one ended showing may still be
            # held when the last reading is taken, never more (before the
            # stopped sound chunks' end handlers were dropped, all ten were
            # kept, 55 MB each). Its process's memory moves by more than a
            # showing between collections, so its count is what is asserted.
            assert memory[-1][1] <= 1, \
                f"{memory[-1][1]} wasm memories outlive their showings in WebKit"
            return
        assert memory[-1][1] == 0, f"{memory[-1][1]} wasm memories outlive their showings"
        assert growth <= FLAT_MB, \
            f"the page's process grew {growth:.0f} MB over {SHOWINGS - 2} showings"
