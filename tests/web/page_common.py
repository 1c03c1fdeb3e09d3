"""What the page tests share: the page's state, the show's facts and the
answer to its question."""

import json
import os


def _show_facts():
    """The show's length, the sound's rate and longest lead, and the scenes'
    spans, as the build wrote them from the program's constants
    (tests/support/show_facts.cpp): ctest names the file, a run by hand finds it in build/."""
    path = os.environ.get("TESSEL_SHOW_FACTS") or os.path.join(
        os.path.dirname(__file__), "..", "..", "build", "tests", "show_facts.json")
    try:
        with open(path, encoding="utf-8") as facts:
            return json.load(facts)
    except OSError as error:
        raise SystemExit(f"page tests: no show facts ({error}); build the native tree first")


SHOW = _show_facts()
SOUND_RATE = SHOW["soundRate"]

# The program's report, in the events' names the native report file uses
# (src/platform/report/show_report.h), and the page's own state, its dialogs
# and its download (src/app/web/page.js). The report is there once the
# program has started; until then it reads as empty.
STATS = "(window.tesselStats || {})"
PAGE = "window.tesselPage"

# The report's object, made here if the program is not yet: the report
# keeps the object a watcher made, and the accessors on it.
STATS_MADE = "(window.tesselStats = window.tesselStats || {})"


def snapshot_at(seconds):
    """Asks the program to keep the first frame at or after this show time as
    a PNG ({STATS}.snapshot), which may be asked before the program is here."""
    return f"{STATS_MADE}.snapshotAt = {seconds}"

# How coarsely each engine's AudioContext clock moves as the page sees it
# between tasks (its audio callback's period, measured here over 3 s:
# Chromium 8.7 to 11.6 ms, WebKitGTK 2.9 to 8.7, Firefox 17.4 to 20.3 and
# once 31.9): the sound heard at a frame is known only to about one step.
CONTEXT_CLOCK_STEP_S = {"chromium": 0.012, "firefox": 0.032, "webkit": 0.009}

QUESTION_SHOWN = (f"{PAGE} && {PAGE}.state === 'question' && "
                  "!document.getElementById('dialog').hidden")


async def answer(page, how):
    await page.wait_for(QUESTION_SHOWN, 120)
    if how == "yes-click":
        await page.click_selector("#answer-yes")
    elif how == "yes-key":
        await page.press("y")
    else:
        await page.press("n")
