#!/usr/bin/python3
"""Rewrites a .tar.xz so that its bytes depend on nothing but what it holds.

    normalize_tar.py TAR.XZ [SOURCE_DATE_EPOCH]

CPack's tarball lists the files in the order the file system returns them
and records each file's time and its packer's user and group, so the same
files packed on another machine, by another user or another day give
another tarball. Here the entries come in byte order of their names, every
entry carries the source date (left as it is when none is given) and
belongs to user and group 0 without names, folders and programs get mode
755 and other files 644, links stay links. The contents are kept as they
are.
"""
import io
import os
import sys
import tarfile


def normalized_info(old, epoch):
    info = tarfile.TarInfo(old.name)
    info.type = old.type
    info.mtime = epoch if epoch is not None else int(old.mtime)
    if old.isdir():
        info.mode = 0o755
    elif old.issym():
        info.mode = 0o777
        info.linkname = old.linkname
    elif old.isfile():
        info.mode = 0o755 if old.mode & 0o111 else 0o644
        info.size = old.size
    else:
        raise ValueError("%s: neither a file, a folder nor a symbolic link" % old.name)
    return info


def normalize(path, epoch=None):
    entries = []
    with tarfile.open(path, "r:xz") as source:
        for old in source:
            data = source.extractfile(old).read() if old.isfile() else None
            entries.append((normalized_info(old, epoch), data))
    entries.sort(key=lambda entry: entry[0].name.encode("utf-8"))
    names = [info.name for info, _ in entries]
    if len(set(names)) != len(names):
        raise ValueError("%s: a name comes twice" % path)
    temporary = path + ".normalizing"
    with tarfile.open(temporary, "w:xz", format=tarfile.PAX_FORMAT) as target:
        for info, data in entries:
            target.addfile(info, None if data is None else io.BytesIO(data))
    os.replace(temporary, path)


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit("usage: normalize_tar.py TAR.XZ [SOURCE_DATE_EPOCH]")
    epoch = int(sys.argv[2]) if len(sys.argv) == 3 and sys.argv[2] else None
    normalize(sys.argv[1], epoch)


if __name__ == "__main__":
    main()
