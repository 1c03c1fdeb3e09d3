"""What the page tests share: the page's state and the answer to its question."""

STATS = "window.tesselStats"

QUESTION_SHOWN = (f"{STATS} && {STATS}.state === 'question' && "
                  "!document.getElementById('dialog').hidden")


async def answer(page, how):
    await page.wait_for(QUESTION_SHOWN, 120)
    if how == "yes-click":
        await page.click_selector("#answer-yes")
    elif how == "yes-key":
        await page.press("y")
    else:
        await page.press("n")
