"""Reads gallery pages with Python's own HTML parser and prints what a test
checks, one fact a line: the cells of each table row, the filler cells, the
navigation links, whether there is a page index, and every link or image
reference that does not resolve to a file beside the page once
percent-decoded. Exits 1 when a page does not parse."""

import os
import sys
import urllib.parse
from html.parser import HTMLParser


class Page(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.rows, self.fillers, self.refs, self.nav = [], 0, [], []
        self.cell = None
        self.anchor = None
        self.index = False

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag == "tr":
            self.rows.append(0)
        elif tag == "td":
            self.rows[-1] += 1
            self.cell = ""
        elif tag in ("a", "img"):
            if self.cell is not None:
                self.cell += "<" + tag + ">"
            ref = attrs.get("href" if tag == "a" else "src")
            if ref is None:
                raise ValueError(tag + " without a reference")
            self.refs.append(ref)
            if tag == "a":
                self.anchor = ""

    def handle_endtag(self, tag):
        if tag == "td":
            if self.cell == "\xa0":
                self.fillers += 1
            self.cell = None
        elif tag == "a" and self.anchor is not None:
            if self.anchor.startswith("[ "):
                self.nav.append(self.anchor)
            self.anchor = None

    def handle_data(self, data):
        if self.cell is not None:
            self.cell += data
        if self.anchor is not None:
            self.anchor += data
        if data.startswith("Page: "):
            self.index = True


def main():
    for path in sys.argv[1:]:
        with open(path, "rb") as f:
            raw = f.read()
        page = Page()
        page.feed(raw.decode("utf-8", "surrogateescape"))
        page.close()
        name = os.path.basename(path)
        print(name, "rows", " ".join(str(n) for n in page.rows))
        print(name, "fillers", page.fillers)
        print(name, "nav", ",".join(page.nav))
        print(name, "index", "yes" if page.index else "no")
        print(name, "crlf", "yes" if raw.count(b"\n") == raw.count(b"\r\n") and raw.endswith(b"\r\n") else "no")
        folder = os.path.dirname(os.path.abspath(path))
        for ref in page.refs:
            if ref == "" or urllib.parse.urlsplit(ref).scheme:
                continue
            target = os.path.join(folder.encode(), urllib.parse.unquote_to_bytes(ref))
            if not os.path.isfile(target):
                print(name, "missing", ref)


if __name__ == "__main__":
    main()
