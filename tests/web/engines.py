"""The browser engines the page tests run in, by name (page_driver.py), and
where their programs are: every path a client starts a browser from."""

import os

ENGINES = ("chromium", "firefox", "webkit")

# Where each engine's program is, from Debian's packages (WebKit's is its
# WebDriver, which starts MiniBrowser below).
PROGRAMS = {
    "chromium": os.environ.get("TESSEL_CHROMIUM", "/usr/bin/chromium"),
    "firefox": os.environ.get("TESSEL_FIREFOX", "/usr/bin/firefox-esr"),
    "webkit": os.environ.get("TESSEL_WEBKIT_DRIVER", "/usr/bin/WebKitWebDriver"),
}

# The browser WebKit's driver is told to start: the small one that comes
# with Debian's libwebkit2gtk-4.1-0.
MINIBROWSER = os.environ.get("TESSEL_MINIBROWSER",
                             "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser")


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
