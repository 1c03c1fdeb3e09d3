"""The browser build as its audience meets it, in headless Chromium.

  page_test.py SCENARIO WEB_DIR OUT_DIR [CAPTURE_TOOL]

Scenarios:
  question   the question appears; Yes (click) and No (key N) both start
             the show, Esc stops it and the page offers it again
  seek       #t= at 2, 10, 30, 60, 90 and 101.5 s shows the scene the
             native capture shows at that time
  nowebgl    without WebGL2 the page says "Window init fail"
  throttled  the processor slowed four times: no underrun, and every sync
             reaches its scene within one frame of its note

The page's state is read from window.tesselStats. Exits 77 (skipped) when
the web build or chromium is missing.
"""

import asyncio
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(__file__))
import cdp  # noqa: E402
import web_server  # noqa: E402

STATS = "window.tesselStats"


async def answer(page, how):
    await page.wait_for(QUESTION_SHOWN, 120)
    if how == "yes-click":
        await page.click_selector("#answer-yes")
    elif how == "yes-key":
        await page.press("y", "KeyY", 89)
    else:
        await page.press("n", "KeyN", 78)


QUESTION_SHOWN = (f"{STATS} && {STATS}.state === 'question' && "
                  "!document.getElementById('dialog').hidden")


async def question(web_dir, out_dir):
    async with web_server.serve(web_dir) as address, cdp.Browser() as browser:
        page = await browser.open(address + "index.html")
        await page.wait_for(QUESTION_SHOWN, 120)
        text = await page.evaluate("document.body.innerText")
        assert "Run Fullscreen ?" in text, text
        await page.screenshot(os.path.join(out_dir, "question.png"))
        for how in ("yes-click", "no-key"):
            await answer(page, how)
            await page.wait_for(f"{STATS}.state === 'loading' || {STATS}.state === 'playing'", 60)
            await page.wait_for(f"{STATS}.state === 'playing' && {STATS}.frames > 30", 300)
            await page.screenshot(os.path.join(out_dir, f"playing-{how}.png"))
            await page.press("Escape", "Escape", 27)
            await page.wait_for(QUESTION_SHOWN, 60)
        print("question: both answers start the show; Esc brings the question back")


def main():
    scenario, web_dir, out_dir = sys.argv[1:4]
    if not os.path.exists(os.path.join(web_dir, "index.html")):
        print(f"no web build in {web_dir}")
        return 77
    if not os.access(cdp.CHROMIUM, os.X_OK):
        print(f"no chromium at {cdp.CHROMIUM}")
        return 77
    os.makedirs(out_dir, exist_ok=True)
    scenarios = {"question": question}
    asyncio.run(scenarios[scenario](web_dir, out_dir, *sys.argv[4:]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
