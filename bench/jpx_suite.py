"""JPEG 2000 row delivery beside opj_decompress, both on one thread."""
from codec_suite import make_photo, run
from harness import Row, input_file, measure, program, scratch


def jpx_row(name, photo, *options):
    def make(path):
        run("opj_compress", "-i", photo, "-o", scratch("photo.jp2"), *options)
        path.write_bytes(scratch("photo.jp2").read_bytes())

    file = input_file(f"photo-{name}.jp2", make)
    return Row(f"JPEG 2000, {name}, 12 megapixels",
               measure(program("halvane-probe"), "decode", file, scratch("ours.pam"), runs=3), "opj_decompress",
               measure("opj_decompress", "-threads", 1, "-i", file, "-o", scratch("theirs.tif"), runs=3), time_goal=1.15)


def rows():
    photo = input_file("photo.ppm", make_photo)
    yield jpx_row("lossless", photo)
    yield jpx_row("lossy", photo, "-I", "-r", 40)
    yield jpx_row("tiled", photo, "-I", "-r", 40, "-t", "512,512")
