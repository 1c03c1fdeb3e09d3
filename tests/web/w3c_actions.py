"""A visitor's key presses and clicks as W3C WebDriver action sequences: the
"actions" of WebDriver BiDi's input.performActions (bidi.py) and of classic
WebDriver's POST /actions (webdriver.py), which share their shape. Keys as
the scenarios name them, spelled through page_driver's table."""

from page_driver import WEBDRIVER_KEYS, WEBDRIVER_SHIFT


def press(key, shift=False):
    """key (one of page_driver.KEYS) pressed and released, within Shift
    held down if shift."""
    value = WEBDRIVER_KEYS[key]
    steps = [{"type": "keyDown", "value": value}, {"type": "keyUp", "value": value}]
    if shift:
        steps = [{"type": "keyDown", "value": WEBDRIVER_SHIFT}, *steps,
                 {"type": "keyUp", "value": WEBDRIVER_SHIFT}]
    return [{"type": "key", "id": "keyboard", "actions": steps}]


def click(x, y):
    """A left click of the mouse at a point of the viewport, in CSS pixels
    (rounded to whole ones)."""
    steps = [{"type": "pointerMove", "origin": "viewport", "x": round(x), "y": round(y),
              "duration": 0},
             {"type": "pointerDown", "button": 0}, {"type": "pointerUp", "button": 0}]
    return [{"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"},
             "actions": steps}]
