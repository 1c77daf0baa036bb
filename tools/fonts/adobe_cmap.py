"""Reads Adobe's CMap resource files (Adobe Technical Note 5014)."""
import pathlib
import re


class CMapFolder:
    """The files of one character collection."""

    def __init__(self, root, ordering):
        self._folder = pathlib.Path(root) / f"Adobe-{ordering}"

    def _text(self, name):
        return re.sub(r"(?m)^%.*$", "", (self._folder / name).read_text("latin-1"))

    def _rows(self, name, section):
        for body in re.findall(rf"(?s)begin{section}\n(.*?)end{section}", self._text(name)):
            yield from (re.findall(r"\w+", line) for line in body.splitlines())

    def parent(self, name):
        """The name of the CMap that this one extends, or None."""
        match = re.search(r"/(\S+) usecmap", self._text(name))
        return match and match[1]

    def cids(self, name):
        """{code: CID} of the CMap itself, without its parent's mappings."""
        mapping = {int(code, 16): int(cid) for code, cid in self._rows(name, "cidchar")}
        for first, last, cid in self._rows(name, "cidrange"):
            mapping.update(zip(range(int(first, 16), int(last, 16) + 1), range(int(cid), 1 << 16)))
        return mapping

    def texts(self, name):
        """{code: text} of a CMap that maps to UTF-16."""

        def decode(digits, step=0):
            return (int(digits, 16) + step).to_bytes(len(digits) // 2, "big").decode("utf-16-be")

        mapping = {int(code, 16): decode(text) for code, text in self._rows(name, "bfchar")}
        for first, last, text in self._rows(name, "bfrange"):
            for step, code in enumerate(range(int(first, 16), int(last, 16) + 1)):
                mapping[code] = decode(text, step)
        return mapping
