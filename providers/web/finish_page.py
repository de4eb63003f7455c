"""Finishes the linked page: its scripts made small, and the program's
WebAssembly moved to the start of the page, where the engine's own base64
decoder (Uint8Array.fromBase64) can take it.

emcc leaves the WebAssembly (SINGLE_FILE) as a base64 data: URL inside the
runtime's script, which decodes it with atob and a loop over its
characters. This takes it out of there and puts its base64 in place of
@TOBREL_WASM@, in the page template's first script, which decodes and
compiles it; the runtime is handed the compiled module
(Module.instantiateWasm in the start script).

Every script is passed through the minifier given (terser: its comments
dropped, its expressions simplified, its local names shortened): emcc
leaves the runtime and our page scripts with their comments and long names,
a third of the page's script. The names that one script gives another
(top-level declarations) are kept.

    finish_page.py [MINIFIER...] PAGE.html
"""
import re
import subprocess
import sys

DATA_URL = re.compile(r'"data:application/octet-stream;base64,([A-Za-z0-9+/=]+)"')
MARKER = "@TOBREL_WASM@"
# A classic script's text: no type (or a JavaScript one), no source.
SCRIPT = re.compile(r'(<script(?:\s+type="text/javascript")?>)(.*?)(</script>)', re.S)
# Top-level names stay: the page's scripts share them.
MINIFY_OPTIONS = ["--compress", "--mangle", "--comments", "false"]


def minified(minifier, text):
    done = subprocess.run(minifier + MINIFY_OPTIONS, input=text, capture_output=True,
                          text=True, encoding="utf-8")
    if done.returncode != 0:
        sys.exit("the minifier failed (%s):\n%s" % (" ".join(minifier), done.stderr))
    return "\n" + done.stdout.strip() + "\n"


def main():
    if len(sys.argv) < 2:
        sys.exit("usage: finish_page.py [MINIFIER...] PAGE.html")
    minifier, path = sys.argv[1:-1], sys.argv[-1]
    with open(path, encoding="utf-8") as f:
        page = f.read()
    found = DATA_URL.findall(page)
    if len(found) != 1 or page.count(MARKER) != 1:
        sys.exit("%s: expected one embedded WebAssembly and one %s, found %d and %d" % (
            path, MARKER, len(found), page.count(MARKER)))
    page = DATA_URL.sub('""', page)
    if minifier:
        page = SCRIPT.sub(lambda m: m.group(1) + minified(minifier, m.group(2)) + m.group(3), page)
        if page.count(MARKER) != 1:
            sys.exit("%s: the minifier did not keep %s" % (path, MARKER))
    page = page.replace(MARKER, found[0])
    with open(path, "w", encoding="utf-8") as f:
        f.write(page)


if __name__ == "__main__":
    main()
