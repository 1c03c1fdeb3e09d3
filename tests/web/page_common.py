"""What the page tests share: the page's state and the answer to its question."""

# The program's report, in the events' names the native report file uses
# (src/platform/report/show_report.h), and the page's own state, its dialogs
# and its download (src/app/web/page.js). The report is there once the
# program has started; until then it reads as empty.
STATS = "(window.tesselStats || {})"
PAGE = "window.tesselPage"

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
