"""Makes the installable web app: a folder to put on any static web server,
and the same as a zip.

    make_web_app.py PAGE ICONS OUTDIR ZIP DESCRIPTION

PAGE is the finished Tobrel.html, ICONS the folder where extract_icons.py
wrote the program's icon (<n>x<n>/apps/tobrel.png and
scalable/apps/tobrel.svg). OUTDIR becomes the folder, emptied first:

    index.html             the page, with its manifest and the registration
                           of its service worker, its policy widened to them
    manifest.webmanifest   name, icons, standalone display, colours
    service_worker.js      keeps the files for use offline, each checked
                           against its hash (a request's integrity)
    icons/tobrel-<n>.png   48 to 512 px, and icons/tobrel.svg

ZIP holds the folder under its own name, in name order; the build then
gives it fixed times (normalize_zip.py). The output depends on nothing but
the inputs.
"""
import base64
import hashlib
import json
import os
import shutil
import sys
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import page_policy  # noqa: E402

ICON_SIZES = (48, 64, 96, 128, 192, 256, 384, 512)
# The caption's blue and the desktop's, as the page draws them.
THEME_COLOUR, BACKGROUND_COLOUR = "#0a246a", "#3a6ea5"
# The manifest, its icons (which the browser fetches under the page's
# policy) and the service worker come from the app's own folder.
OWN_FOLDER = ("img", "manifest", "worker")


def _template(name):
    with open(os.path.join(HERE, "web_app", name), encoding="utf-8") as f:
        return f.read()


def web_app_page(page):
    """The page as the folder has it."""
    head_end, body_end = page.count("</head>"), page.count("</body>")
    if head_end != 1 or body_end != 1:
        raise ValueError("the page should have one </head> and one </body>")
    own = page_policy.policy(page)
    head = ('<link rel="manifest" href="manifest.webmanifest">\n'
            '<meta name="theme-color" content="%s">\n</head>' % THEME_COLOUR)
    script = "<script>%s</script>\n</body>" % _template("register_service_worker.js")
    page = page.replace("</head>", head).replace("</body>", script)
    # The page's policy, computed again with the script added, and widened.
    if page.count('content="%s"' % own) != 1:
        raise ValueError("the page does not hold its own policy")
    return page.replace('content="%s"' % own, 'content="%s"' % page_policy.policy(page, OWN_FOLDER))


def manifest(description):
    icons = [{"src": "icons/tobrel-%d.png" % n, "sizes": "%dx%d" % (n, n), "type": "image/png"}
             for n in ICON_SIZES]
    icons.append({"src": "icons/tobrel.svg", "sizes": "any", "type": "image/svg+xml"})
    return {
        "id": "./",
        "name": "Tobrel",
        "short_name": "Tobrel",
        "description": description,
        "lang": "en",
        "start_url": "./",
        "scope": "./",
        "display": "standalone",
        "theme_color": THEME_COLOUR,
        "background_color": BACKGROUND_COLOUR,
        "icons": icons,
    }


def integrity(data):
    """The file's hash as a request's integrity (Subresource Integrity)."""
    return "sha384-" + base64.b64encode(hashlib.sha384(data).digest()).decode("ascii")


def files(page, icons, description):
    """The folder's files: relative name -> bytes."""
    out = {"index.html": web_app_page(page).encode("utf-8"),
           "manifest.webmanifest": (json.dumps(manifest(description), indent=2) + "\n").encode("utf-8")}
    sources = {"icons/tobrel-%d.png" % n: os.path.join(icons, "%dx%d" % (n, n), "apps", "tobrel.png")
               for n in ICON_SIZES}
    sources["icons/tobrel.svg"] = os.path.join(icons, "scalable", "apps", "tobrel.svg")
    for name, path in sources.items():
        with open(path, "rb") as f:
            out[name] = f.read()
    # The version: a hash over every kept file's name and contents.
    kept = sorted(out)
    digest = hashlib.sha256()
    for name in kept:
        digest.update(b"%s\0%d\0" % (name.encode("utf-8"), len(out[name])) + out[name])
    worker = (_template("service_worker.js")
              .replace("@TOBREL_WEB_APP_VERSION@", digest.hexdigest()[:20])
              .replace("@TOBREL_WEB_APP_FILES@",
                       json.dumps({name: integrity(out[name]) for name in kept}, indent=2)))
    out["service_worker.js"] = worker.encode("utf-8")
    return out


def write(folder, zip_path, contents):
    if os.path.isdir(folder):
        shutil.rmtree(folder)
    top = os.path.basename(os.path.normpath(folder))
    os.makedirs(os.path.dirname(os.path.abspath(zip_path)), exist_ok=True)
    with zipfile.ZipFile(zip_path + ".new", "w") as z:
        for name in sorted(contents):
            path = os.path.join(folder, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(contents[name])
            z.writestr(top + "/" + name, contents[name], zipfile.ZIP_DEFLATED)
    os.replace(zip_path + ".new", zip_path)


def main():
    if len(sys.argv) != 6:
        sys.exit("usage: make_web_app.py PAGE ICONS OUTDIR ZIP DESCRIPTION")
    page_path, icons, folder, zip_path, description = sys.argv[1:]
    with open(page_path, encoding="utf-8", newline="") as f:
        page = f.read()
    try:
        contents = files(page, icons, description)
    except (ValueError, OSError) as e:
        sys.exit("%s: %s" % (page_path, e))
    write(folder, zip_path, contents)


if __name__ == "__main__":
    main()
