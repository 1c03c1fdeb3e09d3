"""The site as `make web` writes it and `make serve-web` serves it.

  site_test.py WEB_DIR CAPTURE_TOOL OUT_DIR

- The page's head: a description and the card's title everywhere; the
  picture's tags only with SITE_URL, absolute, and the picture 1200x630;
  the program's facts the page needs first, read from its headers.
- A SITE_URL that is not a site's address stops it, with nothing written.
- The compressed copies: the same bytes from two builds, and each one
  decompressed is its file.
- The server: br, then gzip, then none, as the browser accepts; the bytes
  decompressed equal the file; application/wasm; no-cache with an ETag that
  a second visit gets a 304 for.
Exits 77 (skipped) when the web build is missing.
"""

import gzip
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import urllib.error
import urllib.request

from page_common import SHOW

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
WEB_SITE = os.path.join(ROOT, "scripts", "web-site")
SERVE_WEB = os.path.join(ROOT, "scripts", "serve-web")
PROGRAMS = ("tessel.js", "tessel.wasm")
COPIED = ("index.html", "page.js", "page.css", "tessel.js", "tessel.wasm")


def site(web_dir, into, site_url=None, capture=None):
    os.makedirs(into, exist_ok=True)
    for name in PROGRAMS:
        shutil.copy2(os.path.join(web_dir, name), into)
    command = [sys.executable, WEB_SITE, into]
    if site_url is not None:
        command += ["--site-url", site_url]
    if capture is not None:
        command += ["--capture", capture]
    env = {k: v for k, v in os.environ.items() if k not in ("SITE_URL", "TESSEL_CAPTURE")}
    return subprocess.run(command, capture_output=True, text=True, env=env)


def meta(page):
    """{property or name: content} of the page's meta tags."""
    return {m.group(1): m.group(2) for m in
            re.finditer(r'<meta (?:property|name)="([^"]+)" content="([^"]*)">', page)}


def png_size(path):
    with open(path, "rb") as picture:
        head = picture.read(24)
    assert head[:8] == b"\x89PNG\r\n\x1a\n", path
    return struct.unpack(">II", head[16:24])


def check_head(web_dir, capture, work):
    plain = os.path.join(work, "plain")
    made = site(web_dir, plain)
    assert made.returncode == 0, made.stderr
    with open(os.path.join(plain, "index.html")) as page:
        text = page.read()
    tags = meta(text)
    for name in ("description", "theme-color", "og:title", "og:description", "og:type",
                 "twitter:card"):
        assert tags.get(name), f"no {name} without SITE_URL"
    assert tags["twitter:card"] == "summary", tags
    assert not [n for n in tags if n in ("og:image", "og:url", "twitter:image")], tags
    program_bytes = os.path.getsize(os.path.join(plain, "tessel.wasm"))
    assert f'data-program-bytes="{program_bytes}"' in text, "the page lacks the program's size"
    # What the page knows of the program before it is here, read from its
    # headers: the show's length as the program itself says it.
    facts = json.loads(re.search(r'<script id="show-facts" type="application/json">(.*?)</script>',
                                 text).group(1))
    assert facts == {"showSeconds": SHOW["showSeconds"], "minRows": 360, "maxRows": 2160,
                     "caption": "bRIGHTMOOR 2011 - Tessel", "question": "Run Fullscreen ?",
                     "showTimePattern": "^[+-]?[0-9]+([.][0-9]+)?$"}, facts

    shared = os.path.join(work, "shared")
    made = site(web_dir, shared, "https://demo.example/tessel", capture)
    assert made.returncode == 0, made.stderr
    with open(os.path.join(shared, "index.html")) as page:
        tags = meta(page.read())
    expected = {"og:url": "https://demo.example/tessel/",
                "og:image": "https://demo.example/tessel/card.png",
                "og:image:width": "1200", "og:image:height": "630",
                "twitter:card": "summary_large_image",
                "twitter:image": "https://demo.example/tessel/card.png"}
    for name, value in expected.items():
        assert tags.get(name) == value, f"{name}: {tags.get(name)!r}, not {value!r}"
    assert tags.get("og:image:alt") and tags.get("twitter:image:alt"), tags
    card = os.path.join(shared, "card.png")
    assert png_size(card) == (1200, 630), png_size(card)
    shutil.copy(card, os.path.join(work, "card.png"))
    print("site: the card's tags only with SITE_URL; the picture 1200x630")
    return plain


def check_bad_addresses(web_dir, work):
    for bad in ("javascript:alert(1)", "ftp://demo.example/", "https://demo.example/\"x",
                "https://demo.example/it's", "https://demo.example/<b>", "https://",
                "https://demo.example/?page=1", "demo.example"):
        into = os.path.join(work, "bad")
        shutil.rmtree(into, ignore_errors=True)
        made = site(web_dir, into, bad)
        assert made.returncode != 0, f"SITE_URL={bad!r} was taken"
        assert "SITE_URL must be" in made.stderr, made.stderr
        assert not os.path.exists(os.path.join(into, "index.html")), f"{bad!r} wrote a page"
    print("site: eight SITE_URLs that are not a site's address stop it, nothing written")


def check_copies(web_dir, first, work):
    again = os.path.join(work, "again")
    made = site(web_dir, again)
    assert made.returncode == 0, made.stderr
    for name in COPIED:
        with open(os.path.join(first, name), "rb") as original:
            data = original.read()
        with open(os.path.join(first, name + ".gz"), "rb") as copy:
            assert gzip.decompress(copy.read()) == data, f"{name}.gz is not {name}"
        unpacked = subprocess.run(["brotli", "-d", "-c", os.path.join(first, name + ".br")],
                                  check=True, capture_output=True).stdout
        assert unpacked == data, f"{name}.br is not {name}"
        for suffix in (".gz", ".br"):
            with open(os.path.join(first, name + suffix), "rb") as a, \
                    open(os.path.join(again, name + suffix), "rb") as b:
                assert a.read() == b.read(), f"two builds give two {name}{suffix}"
    print(f"site: {len(COPIED)} files' .gz and .br the same from two builds, each its file")


def fetch(address, encoding=None, etag=None):
    request = urllib.request.Request(address, method="GET")
    if encoding is not None:
        request.add_header("Accept-Encoding", encoding)
    if etag is not None:
        request.add_header("If-None-Match", etag)
    try:
        with urllib.request.urlopen(request, timeout=30) as response:
            return response.status, response.headers, response.read()
    except urllib.error.HTTPError as error:
        return error.code, error.headers, b""


def check_server(directory):
    server = subprocess.Popen([sys.executable, SERVE_WEB, directory, "--port", "0"],
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    try:
        line = server.stdout.readline()
        address = re.search(r"http://127\.0\.0\.1:\d+/", line).group(0)
        with open(os.path.join(directory, "tessel.wasm"), "rb") as program:
            original = program.read()
        cases = (("br, gzip, deflate", "br"), ("gzip, deflate", "gzip"),
                 ("gzip;q=0, br;q=0", None), (None, None))
        for accepted, expected in cases:
            status, headers, body = fetch(address + "tessel.wasm", accepted)
            assert status == 200, status
            assert headers["Content-Type"] == "application/wasm", headers["Content-Type"]
            assert headers.get("Content-Encoding") == expected, (accepted, headers)
            assert int(headers["Content-Length"]) == len(body)
            if expected == "br":
                body = subprocess.run(["brotli", "-d", "-c"], input=body, check=True,
                                      capture_output=True).stdout
            elif expected == "gzip":
                body = gzip.decompress(body)
            assert body == original, f"tessel.wasm as {expected} is not the program"
            assert headers["Cache-Control"] == "no-cache", headers
            assert "Accept-Encoding" in headers["Vary"], headers
            status, _, body = fetch(address + "tessel.wasm", accepted, headers["ETag"])
            assert status == 304 and body == b"", f"a second visit got {status}"
        status, headers, body = fetch(address, "gzip")
        assert status == 200 and headers["Content-Type"] == "text/html", headers
        assert b"<title>Tessel</title>" in gzip.decompress(body), "/ is not the page"
        status, _, _ = fetch(address + "no-such-file")
        assert status == 404, status
        print("site: served as br, gzip or plain as accepted, each the program; "
              "application/wasm; no-cache, 304 for its ETag")
    finally:
        server.terminate()
        server.wait(30)


def main():
    web_dir, capture, out_dir = sys.argv[1:4]
    if not os.path.exists(os.path.join(web_dir, "tessel.wasm")):
        print(f"no web build in {web_dir}")
        return 77
    os.makedirs(out_dir, exist_ok=True)
    with tempfile.TemporaryDirectory() as work:
        first = check_head(web_dir, capture, work)
        check_bad_addresses(web_dir, work)
        check_copies(web_dir, first, work)
        check_server(first)
        shutil.copy(os.path.join(work, "card.png"), out_dir)
    return 0


if __name__ == "__main__":
    sys.exit(main())
