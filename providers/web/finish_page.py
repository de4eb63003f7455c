"""Finishes the linked page: its scripts and its WebAssembly made small, and
the WebAssembly moved out of the runtime, where the engine's own base64
decoder (Uint8Array.fromBase64) and inflater can take it.

emcc leaves the WebAssembly (SINGLE_FILE) as a base64 data: URL inside the
runtime's script, which decodes it with atob and a loop over its
characters. This takes it out of there, deflates it (zlib, level 9: less
than half the text for the engine to read before the first frame) and puts
its base64 in place of @TOBREL_WASM@, which the start script decodes,
inflates and compiles; the runtime is handed the compiled module
(Module.instantiateWasm in the start script).

With --minifier (terser), every script is passed through it: its comments
dropped, its expressions simplified, its local names shortened. emcc leaves
the runtime and our page scripts with their comments and long names, a
third of the page's script. The names that one script gives another
(top-level declarations) are kept.

With --wasm-opt (binaryen's), the WebAssembly is optimised for size once
more (-Oz): emcc's link optimises it before it adds the code that lets a
modal loop wait (ASYNCIFY), and a pass after that takes 1.4 KB out of it.
It keeps to the features emcc's link used (--mvp-features).

    finish_page.py [--minifier TERSER] [--wasm-opt WASM_OPT] PAGE.html
"""
import argparse
import base64
import os
import re
import subprocess
import sys
import tempfile
import zlib

DATA_URL = re.compile(r'"data:application/octet-stream;base64,([A-Za-z0-9+/=]+)"')
MARKER = "@TOBREL_WASM@"
# A classic script's text: no type (or a JavaScript one), no source.
SCRIPT = re.compile(r'(<script(?:\s+type="text/javascript")?>)(.*?)(</script>)', re.S)
# Top-level names stay: the page's scripts share them.
MINIFY_OPTIONS = ["--compress", "--mangle", "--comments", "false"]
WASM_OPT_OPTIONS = ["-Oz", "--mvp-features"]


def run(command, **kwargs):
    done = subprocess.run(command, capture_output=True, **kwargs)
    if done.returncode != 0:
        sys.exit("%s failed:\n%s" % (" ".join(command), done.stderr))
    return done.stdout


def minified(minifier, text):
    # Debian's terser runs on node with Debian's modules, which a node that
    # is not Debian's finds only when told where they are.
    env = dict(os.environ)
    env["NODE_PATH"] = os.pathsep.join(filter(None, ["/usr/share/nodejs", env.get("NODE_PATH")]))
    out = run([minifier] + MINIFY_OPTIONS, input=text, text=True, encoding="utf-8", env=env)
    return "\n" + out.strip() + "\n"


def optimised(wasm_opt, wasm):
    with tempfile.TemporaryDirectory(prefix="tobrel-page-") as folder:
        given, made = os.path.join(folder, "in.wasm"), os.path.join(folder, "out.wasm")
        with open(given, "wb") as f:
            f.write(wasm)
        run([wasm_opt] + WASM_OPT_OPTIONS + [given, "-o", made])
        with open(made, "rb") as f:
            return f.read()


def main():
    parser = argparse.ArgumentParser(description="Finishes the linked page.")
    parser.add_argument("--minifier", help="terser, to minify every script")
    parser.add_argument("--wasm-opt", help="binaryen's wasm-opt, to optimise the WebAssembly")
    parser.add_argument("page")
    args = parser.parse_args()
    with open(args.page, encoding="utf-8") as f:
        page = f.read()
    found = DATA_URL.findall(page)
    if len(found) != 1 or page.count(MARKER) != 1:
        sys.exit("%s: expected one embedded WebAssembly and one %s, found %d and %d" % (
            args.page, MARKER, len(found), page.count(MARKER)))
    page = DATA_URL.sub('""', page)
    if args.minifier:
        page = SCRIPT.sub(lambda m: m.group(1) + minified(args.minifier, m.group(2)) + m.group(3),
                          page)
        if page.count(MARKER) != 1:
            sys.exit("%s: the minifier did not keep %s" % (args.page, MARKER))
    wasm = base64.b64decode(found[0])
    if args.wasm_opt:
        wasm = optimised(args.wasm_opt, wasm)
    page = page.replace(MARKER, base64.b64encode(zlib.compress(wasm, 9)).decode("ascii"))
    with open(args.page, "w", encoding="utf-8") as f:
        f.write(page)


if __name__ == "__main__":
    main()
