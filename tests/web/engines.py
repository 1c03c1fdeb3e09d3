"""The browser engines the page tests run in, by name (page_driver.py)."""

import os

ENGINES = ("chromium", "firefox", "webkit")

# Where each engine's program is, from Debian's packages.
PROGRAMS = {
    "chromium": os.environ.get("TESSEL_CHROMIUM", "/usr/bin/chromium"),
    "firefox": os.environ.get("TESSEL_FIREFOX", "/usr/bin/firefox-esr"),
    "webkit": os.environ.get("TESSEL_WEBKIT_DRIVER", "/usr/bin/WebKitWebDriver"),
}


def browser(name, **options):
    """A page_driver.Browser of the named engine, not yet started."""
    if name == "chromium":
        import cdp
        return cdp.Browser(**options)
    if name == "firefox":
        import bidi
        return bidi.Browser(**options)
    if name == "webkit":
        import webdriver
        return webdriver.Browser(**options)
    raise ValueError(f"no engine named {name!r}; there are {ENGINES}")
