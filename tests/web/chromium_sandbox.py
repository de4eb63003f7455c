"""How Chromium may sandbox its pages here, for the tests and benchmarks
that start it."""
import os
import subprocess


def sandbox_arguments():
    """Chromium's sandbox needs user namespaces or its setuid helper
    (Debian: chromium-sandbox), and refuses root: --no-sandbox where it can
    have neither."""
    if os.geteuid() == 0:
        return ["--no-sandbox"]
    helper = "/usr/lib/chromium/chrome-sandbox"
    try:
        setuid = os.stat(helper).st_uid == 0 and os.stat(helper).st_mode & 0o4000
    except OSError:
        setuid = False
    if setuid or _user_namespaces():
        return []
    return ["--no-sandbox"]


def _user_namespaces():
    """Whether this user may make the namespaces the sandbox puts a page in
    (a user namespace where it may make a network one: Ubuntu's AppArmor
    rule, for one, allows the first and not the second)."""
    try:
        return subprocess.run(["unshare", "--user", "--map-root-user", "--net", "true"],
                              stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL, timeout=10).returncode == 0
    except (OSError, subprocess.TimeoutExpired):
        return False
