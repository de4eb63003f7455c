"""Moves the program's WebAssembly to the start of the page, where the
engine's own base64 decoder (Uint8Array.fromBase64) can take it.

emcc leaves the WebAssembly (SINGLE_FILE) as a base64 data: URL inside the
runtime's script, which decodes it with atob and a loop over its
characters. This takes it out of there and puts its base64 in place of
@TOBREL_WASM@, in the page template's first script, which decodes and
compiles it; the runtime is handed the compiled module
(Module.instantiateWasm in the start script).

    finish_page.py PAGE.html
"""
import re
import sys

DATA_URL = re.compile(r'"data:application/octet-stream;base64,([A-Za-z0-9+/=]+)"')
MARKER = "@TOBREL_WASM@"


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: finish_page.py PAGE.html")
    path = sys.argv[1]
    with open(path, encoding="utf-8") as f:
        page = f.read()
    found = DATA_URL.findall(page)
    if len(found) != 1 or page.count(MARKER) != 1:
        sys.exit("%s: expected one embedded WebAssembly and one %s, found %d and %d" % (
            path, MARKER, len(found), page.count(MARKER)))
    page = DATA_URL.sub('""', page).replace(MARKER, found[0])
    with open(path, "w", encoding="utf-8") as f:
        f.write(page)


if __name__ == "__main__":
    main()
