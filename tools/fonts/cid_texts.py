"""The Unicode text of every CID of Adobe's four CJK character collections.

A collection's texts are those of its Adobe-*-UCS2 file with the amendments made here. The sizes of the tables of
multi-unit texts (6, 1732, 1749 and 537) are fixed, so a few CIDs are given a BMP character although Adobe knows a
closer one outside the BMP.
"""
import collections
import re
import unicodedata

REPLACEMENT = "\ufffd"
BMP_END = 0x10000
PRIVATE_USE = range(0xE000, 0xF900)
EXTENSION_B = range(0x20000, 0x2A6E0)
COMPATIBILITY_SUPPLEMENT = range(0x2F800, 0x2FA20)

# Enclosed numbers, fractions and signs are spelt out, like the others of their series.
JAPAN1_SPELT_OUT = {
    8061: "0.", 8312: "↓↑", 9780: "0/3", 9790: "1/7", 9800: "1/9", 9806: "1/10", 12097: "野球",
    **{10212 + number: str(number) for number in range(32, 51)},
    **{10504 + number: str(number) for number in range(10, 21)},
}
# Variant glyphs that share their text with another CID.
JAPAN1_SHARED = {8542: "\U00020611", 13724: "\U0002363a"}
# Radicals and variants that are answered with their BMP form.
JAPAN1_IN_BMP = {
    13646: "\u2ebd", 13755: "原", 13849: "\u2ede", 13898: "\u2eca", 13904: "泰", 13922: "\u2eae", 13995: "\u2eaa",
    14105: "\u2e87", 14189: "\u2eb3", 20152: "\u6af8", 20168: "瀝",
}
CNS1_IN_BMP = {16976: "\ue251", 16977: "\ue252", 17364: "\u768c"}
# Has no Unicode equivalent, but holds a place among the sequences.
KOREA1_PLACEHOLDER = 8282


def unicode_codes(folder, *names):
    """{CID: set of the code points that the named UTF-32 CMaps map to it}."""
    codes = collections.defaultdict(set)
    for name in names:
        for code, cid in folder.cids(name).items():
            codes[cid].add(code)
    return codes


def adobe_texts(folder, ordering):
    selectors = re.compile("(?<=.)[\ufe00-\ufe0f\U000e0100-\U000e01ef]+$")
    return {cid: selectors.sub("", text) for cid, text in folder.texts(f"Adobe-{ordering}-UCS2").items()}


def bmp_equivalent(character, codes):
    """A BMP character that can stand for one outside the BMP, given the other code points of its glyph."""
    if public := [code for code in codes if code < BMP_END and code not in PRIVATE_USE]:
        return chr(min(public))
    folded = unicodedata.normalize("NFKC", character)
    if len(folded) == 1 and ord(folded) < BMP_END:
        return folded
    if letter := re.search(r"LATIN CAPITAL LETTER (\w)$", unicodedata.name(character, "")):
        return letter[1]
    return {"\U0001b132": "こ", "\U0001b155": "コ"}.get(character, REPLACEMENT)


def alternates_in_bmp(texts, codes):
    """{CID: a BMP code point of the same glyph} for the CIDs whose text is one character outside the BMP."""
    outside = {cid: text for cid, text in texts.items() if len(text) == 1 and ord(text) >= BMP_END}
    equivalents = {cid: bmp_equivalent(text, codes[cid]) for cid, text in outside.items()}
    return {cid: ord(text) for cid, text in equivalents.items() if text != REPLACEMENT}


class Collection:
    """`texts` is {CID: text}; `supplement` lists the CIDs outside the one-unit table; `alternates` is {CID: unit}."""

    def __init__(self, texts, alternates=None, no_single_value=0, also_in_supplement=()):
        self.texts = texts
        self.alternates = alternates or {}
        self.no_single_value = no_single_value
        several_units = (cid for cid, text in texts.items() if len(text.encode("utf-16-be")) > 2)
        self.supplement = sorted({*several_units, *also_in_supplement})


def gb1(folder):
    return Collection(adobe_texts(folder, "GB1"), no_single_value=0xFFFF)


def cns1(folder):
    texts = adobe_texts(folder, "CNS1")
    codes = unicode_codes(folder, "UniCNS-UTF32-H")
    for cid, text in texts.items():
        if ord(text) < BMP_END <= max(codes[cid], default=0):
            codes[cid].add(ord(text))
            texts[cid] = chr(max(codes[cid]))
    texts.update(CNS1_IN_BMP)
    return Collection(texts, alternates_in_bmp(texts, codes))


def japan1(folder):
    texts = adobe_texts(folder, "Japan1")
    codes = unicode_codes(folder, *(f"UniJIS{variant}-UTF32-H" for variant in ("", "2004", "X0213", "X02132004")))
    for cid, text in texts.items():
        if len(text) > 1:
            continue
        codes[cid].add(ord(text))
        ideographs = [code for code in codes[cid] if code in EXTENSION_B or code in COMPATIBILITY_SUPPLEMENT]
        if ideographs:
            texts[cid] = chr(max(ideographs))
        elif ord(text) >= BMP_END:
            texts[cid] = bmp_equivalent(text, codes[cid])
    texts.update({**JAPAN1_SPELT_OUT, **JAPAN1_SHARED, **JAPAN1_IN_BMP})
    return Collection(texts, alternates_in_bmp(texts, codes))


def korea1(folder):
    texts = adobe_texts(folder, "Korea1")
    collection = Collection(texts, also_in_supplement=[KOREA1_PLACEHOLDER])
    without_alternate = {8207, 8208, 8209, 8210, KOREA1_PLACEHOLDER, 8590, 8591, 8592}
    collection.alternates = {cid: ord(texts[cid][-1]) for cid in collection.supplement if cid not in without_alternate}
    return collection


COLLECTIONS = {"GB1": gb1, "CNS1": cns1, "Japan1": japan1, "Korea1": korea1}
