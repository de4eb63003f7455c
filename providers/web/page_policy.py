"""Fills in the page's Content-Security-Policy once the page is assembled.

    page_policy.py PAGE

The policy lets the page run its own scripts and style and nothing else:
each is named by the SHA-256 of its text, as it stands in the finished page,
so the policy follows every change to them. It also lets the page compile
its WebAssembly ('wasm-unsafe-eval') and show its pictures, which it makes
as data: URLs. Nothing is fetched from anywhere; no base address and no
form target can be set. The page holds the policy as a meta element in its
head, where the template has @TOBREL_CONTENT_SECURITY_POLICY@, written back
in place.

make_web_app.py uses policy() for the web app's copy of the page, which
also loads its manifest, the manifest's icons and its service worker from
its own folder.
"""
import base64
import hashlib
import html.parser
import sys

PLACEHOLDER = "@TOBREL_CONTENT_SECURITY_POLICY@"


class _Inline(html.parser.HTMLParser):
    """The texts of the page's script and style elements; no other kind of
    script or style is allowed."""

    def __init__(self):
        super().__init__(convert_charrefs=False)
        self.scripts, self.styles = [], []
        self._open = None

    def handle_starttag(self, tag, attrs):
        names = {name for name, _ in attrs}
        if tag == "script":
            if "src" in names:
                raise ValueError("a script from a file; the page holds its scripts inline")
            self._open = self.scripts
        elif tag == "style":
            self._open = self.styles
        elif tag == "link" and ("stylesheet" in (dict(attrs).get("rel") or "").split()):
            raise ValueError("a style sheet from a file; the page holds its style inline")
        if "style" in names or any(name.startswith("on") for name in names):
            raise ValueError("a style or event attribute on <%s>; the policy refuses them" % tag)
        if self._open is not None:
            self._open.append("")

    def handle_data(self, data):
        if self._open is not None:
            self._open[-1] += data

    def handle_endtag(self, tag):
        if tag in ("script", "style"):
            self._open = None


def _hashes(texts):
    # The engines hash the text as the parser gives it, which never holds a
    # carriage return: only the page's own line ends keep the hashes right.
    if any("\r" in text for text in texts):
        raise ValueError("a carriage return inside a script or style")
    return " ".join("'sha256-%s'" % base64.b64encode(hashlib.sha256(text.encode("utf-8")).digest())
                    .decode("ascii") for text in texts)


def policy(page, own_folder=()):
    """The policy for the page's text. own_folder names the kinds of file
    that the page may also load from its own site ("img", "manifest",
    "worker")."""
    inline = _Inline()
    inline.feed(page)
    inline.close()
    if not inline.scripts or not inline.styles:
        raise ValueError("no script or no style: is this the assembled page?")
    directives = [
        "default-src 'none'",
        "script-src %s 'wasm-unsafe-eval'" % _hashes(inline.scripts),
        "style-src %s" % _hashes(inline.styles),
        "img-src %sdata:" % ("'self' " if "img" in own_folder else ""),
    ]
    directives += ["%s-src 'self'" % kind for kind in own_folder if kind != "img"]
    directives += ["base-uri 'none'", "form-action 'none'"]
    return "; ".join(directives)


def fill(page):
    """The page with its policy in place of the placeholder."""
    if page.count(PLACEHOLDER) != 1:
        raise ValueError("the page should hold %s once" % PLACEHOLDER)
    # The placeholder's own text takes no part in the hashes.
    return page.replace(PLACEHOLDER, policy(page))


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: page_policy.py PAGE")
    path = sys.argv[1]
    with open(path, encoding="utf-8", newline="") as f:
        page = f.read()
    try:
        page = fill(page)
    except ValueError as e:
        sys.exit("%s: %s" % (path, e))
    with open(path, "w", encoding="utf-8", newline="") as f:
        f.write(page)


if __name__ == "__main__":
    main()
