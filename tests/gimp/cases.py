"""The cases of run_gimp_tests.py: each a Script-Fu expression GIMP runs and a check run after.

Refusals and hostile files come first, so every later case also shows that GIMP goes on.
"""
import glob
import os
import shutil

from gimp_batch import (expect_ok, refused, same_bytes, same_pixels, same_visible_pixels,
                        scheme_string as q)

# file-blp-save's numbering, and blpconv encode's words for the same choice.
COMPRESSIONS = {0: "indexed", 1: "dxt", 2: "dxt5", 3: "uncompressed", 4: "jpeg"}
ALPHAS = {0: "none", 1: "1", 4: "4", 8: "8"}
INT32, FLOAT, STRING, IMAGE, DRAWABLE = 0, 3, 4, 13, 16
# file-blp-save2's parameters after file-blp-save's, and blpconv encode's words for each value.
QUALITY = (("mip-filter", INT32, ["box", "triangle", "mitchell", "lanczos", "kaiser"]),
           ("mip-wrap", INT32, ["clamp", "repeat", "mirror"]),
           ("mip-gamma", INT32, ["off", "srgb"]),
           ("mip-weight-alpha", INT32, None),
           ("alpha-coverage", FLOAT, None),
           ("dxt-fit", INT32, ["cluster", "iterative", "range", "balanced"]),
           ("dxt-metric", INT32, ["perceptual", "uniform"]),
           ("dxt-weight-alpha", INT32, None))


def blpconv_choice(version, compression, alpha, quality):
    args = ["--compression", COMPRESSIONS.get(compression, str(compression)),
            "--alpha", ALPHAS.get(alpha, str(alpha))]
    if version != 2:
        args = ["--format", f"blp{version}"] + args
    if version == 1 and compression == 4:
        args += ["--quality", str(quality)]
    return args


def save_call(image, drawable, target, version, compression, alpha, quality, mipmaps,
              mode="RUN-NONINTERACTIVE"):
    return (f"(file-blp-save {mode} {image} {drawable} {q(target)} {q(target)} "
            f"{version} {compression} {alpha} {quality} {mipmaps})")


def save2_call(image, drawable, target, choice, quality, mode="RUN-NONINTERACTIVE"):
    """file-blp-save2 with CHOICE (version, compression, alpha, JPEG quality) and QUALITY, the
    eight quality options in their order."""
    values = " ".join(str(v) for v in (*choice, 0, *quality))
    return (f"(file-blp-save2 {mode} {image} {drawable} {q(target)} {q(target)} {values})")


def blpconv_quality(quality):
    """blpconv encode's options for file-blp-save2's quality options."""
    args = []
    for (name, _, words), value in zip(QUALITY, quality):
        if words is not None:
            args += [f"--{name}", words[value]] if value else []
        elif name == "alpha-coverage":
            args += [f"--{name}", str(value)] if value else []
        elif value:
            args.append(f"--{name}")
    return args


def encoded_alike(suite, source, target, reference, args):
    """None when GIMP's file holds the bytes blpconv encode writes for the same choices."""
    run = suite.blpconv_run("encode", source, reference, *args)
    if run.returncode != 0:
        return f"blpconv: {run.stderr.strip()}"
    return same_bytes(target, reference)


def layer_name(level, width, height):
    return f"level {level} ({width} x {height})"


def add_registration(suite):
    signatures = {
        "file-blp-load": [("in", "run-mode", INT32), ("in", "filename", STRING),
                          ("in", "raw-filename", STRING), ("in", "load-mipmaps", INT32),
                          ("out", "image", IMAGE)],
        "file-blp-load-thumb": [("in", "filename", STRING), ("in", "thumb-size", INT32),
                                ("out", "image", IMAGE), ("out", "image-width", INT32),
                                ("out", "image-height", INT32)],
        "file-blp-save": [("in", "run-mode", INT32), ("in", "image", IMAGE),
                          ("in", "drawable", DRAWABLE), ("in", "filename", STRING),
                          ("in", "raw-filename", STRING)] +
                         [("in", name, INT32) for name in
                          ("version", "compression", "alpha", "quality", "mipmaps")],
    }
    signatures["file-blp-save2"] = (signatures["file-blp-save"] +
                                    [("in", name, kind) for name, kind, _ in QUALITY])
    for procedure, expected in signatures.items():
        want = [f"{d}|{n}|{t}" for d, n, t in expected]

        def check(outcome, want=want):
            problem = expect_ok(outcome)
            if problem:
                return problem
            return None if outcome[1] == want else f"registered as {outcome[1]}, not {want}"
        suite.add(f"registered {procedure}", f"(blp-signature {q(procedure)})", check)


def check_layers(suite, blp, prefix, levels):
    """The case's layers are the file's levels 0 .. levels-1, each as blpconv decodes it."""
    def check(outcome):
        problem = expect_ok(outcome)
        if problem:
            return problem
        table = suite.levels(blp)
        lines = outcome[1]
        if len(lines) != levels:
            return f"{len(lines)} layers, expected {levels}"
        for k, line in enumerate(lines):
            name, width, height, _, x, y = line.split("|")
            entry = table[k]
            want = layer_name(k, entry["width"], entry["height"])
            if levels > 1 and name != want or (x, y) != ("0", "0"):
                return f"layer {k} is '{name}' at {x},{y}; expected '{want}' at 0,0"
            reference = suite.decoded(blp, k, f"{prefix}-{k}-blpconv.png")
            if reference is None:
                return f"blpconv cannot decode level {k}"
            problem = same_pixels(f"{prefix}-{k}.png", reference)
            if problem:
                return f"layer {k}: {problem}"
        return None
    return check


def add_opens(suite, samples):
    files = sorted(glob.glob(os.path.join(samples, "*.blp")) +
                   glob.glob(os.path.join(samples, "blp1", "*.blp")))
    os.makedirs(suite.path("open"))
    for blp in files:
        name = os.path.basename(blp)
        prefix = suite.path("open", name)
        load = f"(car (file-blp-load RUN-NONINTERACTIVE {q(blp)} {q(blp)} 0))"
        suite.add(f"open {name}", f"(blp-export-layers {load} {q(prefix + '-l0')})",
                  check_layers(suite, blp, prefix + "-l0", 1))
        levels = len(suite.levels(blp))
        load = f"(car (file-blp-load RUN-NONINTERACTIVE {q(blp)} {q(blp)} 1))"
        suite.add(f"open {name} with its mip levels",
                  f"(blp-export-layers {load} {q(prefix + '-mips')})",
                  check_layers(suite, blp, prefix + "-mips", levels))

    # GIMP's own open (gimp-file-load) finds the plug-in by the file's first bytes.
    os.makedirs(suite.path("by-content"))
    for blp in (os.path.join(samples, "colorDxtMip8Blp2.blp"),
                os.path.join(samples, "blp1", "colorJpg75Mip8Blp1.blp")):
        disguised = suite.path("by-content", os.path.basename(blp) + ".dat")
        shutil.copyfile(blp, disguised)
        load = f"(car (gimp-file-load RUN-NONINTERACTIVE {q(disguised)} {q(disguised)}))"
        suite.add(f"open {os.path.basename(disguised)} by its content",
                  f"(blp-export-layers {load} {q(disguised)})",
                  check_layers(suite, blp, disguised, 1))


def add_hostile(suite, samples):
    os.makedirs(suite.path("hostile"))
    files = sorted(glob.glob(os.path.join(samples, "hostile", "*.blp")))
    cut = suite.path("hostile", "cut.blp")
    with open(os.path.join(samples, "colorPalettedMip8Blp2.blp"), "rb") as f:
        data = f.read()
    with open(cut, "wb") as f:
        f.write(data[:len(data) // 4])
    for blp in files + [cut]:
        name = os.path.basename(blp)
        line = suite.blpconv_run("decode", blp, suite.path("hostile", name + ".png")).stderr
        for call in (f"(file-blp-load RUN-NONINTERACTIVE {q(blp)} {q(blp)} 1)",
                     f"(file-blp-load-thumb {q(blp)} 64)"):
            suite.add(f"refuse {name} ({call.split()[0][1:]})", call,
                      lambda outcome, blp=blp, line=line: refused(outcome, blp, line))


def add_thumbnails(suite, image):
    os.makedirs(suite.path("thumb"))
    blp = suite.path("thumb", "sample-dxt5.blp")
    run = suite.blpconv_run("encode", image, blp, "--compression", "dxt5")
    assert run.returncode == 0, run.stderr
    table = suite.levels(blp)
    side = max(table[0]["width"], table[0]["height"])
    for size in (side, side // 2 + 1, side // 4, 1, side * 4):
        level = max((k for k, e in enumerate(table) if max(e["width"], e["height"]) >= size),
                    default=0)
        prefix = suite.path("thumb", f"thumb-{size}")
        body = (f"(let ((thumb (file-blp-load-thumb {q(blp)} {size}))) "
                f"(cons (string-append (number->string (cadr thumb)) \"x\" "
                f"(number->string (caddr thumb))) (blp-export-layers (car thumb) {q(prefix)})))")

        def check(outcome, level=level, prefix=prefix):
            problem = expect_ok(outcome)
            if problem:
                return problem
            sides, layers = outcome[1][0], outcome[1][1:]
            if sides != f"{table[0]['width']}x{table[0]['height']}" or len(layers) != 1:
                return f"gave {sides} and {len(layers)} layers"
            reference = suite.decoded(blp, level, f"{prefix}-blpconv.png")
            return same_pixels(f"{prefix}-0.png", reference)
        suite.add(f"thumbnail of {size} px is level {level}", body, check)


def add_saves(suite, image):
    """The choices against blpconv encode; gives whether blpconv writes BLP1."""
    os.makedirs(suite.path("save"))
    choices = [(2, c, a, 75) for c in range(4) for a in ALPHAS]
    probe = suite.blpconv_run("encode", image, suite.path("save", "probe.blp"), "--format", "blp1")
    blp1 = probe.returncode == 0
    if blp1:
        choices += [(1, 0, a, 75) for a in ALPHAS]
        choices += [(1, 4, a, quality) for a in (0, 8) for quality in (1, 40, 75, 100)]
    else:
        print(f"note: blpconv does not write BLP1 ({probe.stderr.strip()}): "
              "the BLP1 save cases are left out")
    for version, compression, alpha, quality in choices:
        label = f"blp{version}-{COMPRESSIONS[compression]}-{ALPHAS[alpha]}-q{quality}"
        target = suite.path("save", label + ".blp")
        reference = suite.path("save", label + "-blpconv.blp")
        args = blpconv_choice(version, compression, alpha, quality)
        body = (f"(let* ((image (blp-open-png {q(image)}))) "
                f"{save_call('image', '(blp-active image)', target, version, compression, alpha, quality, 0)} "
                f"(gimp-image-delete image) '())")
        suite.add(f"save {label} as blpconv encode {' '.join(args)}", body,
                  lambda outcome, t=target, r=reference, args=args:
                      expect_ok(outcome) or encoded_alike(suite, image, t, r, args))

    # Grey, grey without alpha, indexed and RGB without alpha: GIMP writes the converted image
    # as PNG too, and blpconv encodes that PNG for the reference.
    to_indexed = ("(gimp-image-convert-indexed image CONVERT-DITHER-NONE "
                  "CONVERT-PALETTE-GENERATE 200 FALSE FALSE \"\")")
    conversions = {
        "grey": "(gimp-image-convert-grayscale image)",
        "grey-flat": "(gimp-image-convert-grayscale image) (gimp-image-flatten image)",
        "indexed": f"(gimp-image-flatten image) {to_indexed}",
        "rgb-flat": "(gimp-image-flatten image)",
    }
    for kind, convert in conversions.items():
        for version, compression, alpha in ((2, 3, 8), (2, 0, 1)) + (((1, 4, 8),) if blp1 else ()):
            label = f"{kind}-blp{version}-{COMPRESSIONS[compression]}-{ALPHAS[alpha]}"
            png = suite.path("save", label + ".png")
            target = suite.path("save", label + ".blp")
            body = (f"(let* ((image (blp-open-png {q(image)}))) {convert} "
                    f"(file-png-save2 RUN-NONINTERACTIVE image (blp-active image) {q(png)} "
                    f"{q(png)} 0 1 0 0 0 0 0 0 1) "
                    f"{save_call('image', '(blp-active image)', target, version, compression, alpha, 75, 0)} "
                    f"(gimp-image-delete image) '())")

            def check(outcome, png=png, target=target, args=blpconv_choice(version, compression, alpha, 75)):
                problem = expect_ok(outcome)
                if problem:
                    return problem
                return encoded_alike(suite, png, target, target[:-4] + "-blpconv.blp", args)
            suite.add(f"save {label} as its RGB(A) pixels", body, check)

    # Indexed with alpha: a PNG keeps one colour for every clear pixel, where the image keeps
    # each pixel's own, so the visible pixels and the alpha are compared.
    png = suite.path("save", "indexed-alpha.png")
    target = suite.path("save", "indexed-alpha.blp")
    body = (f"(let* ((image (blp-open-png {q(image)}))) {to_indexed} "
            f"(file-png-save2 RUN-NONINTERACTIVE image (blp-active image) {q(png)} "
            f"{q(png)} 0 1 0 0 0 0 0 0 1) "
            f"{save_call('image', '(blp-active image)', target, 2, 3, 8, 75, 0)} "
            f"(gimp-image-delete image) '())")

    def check_indexed_alpha(outcome):
        problem = expect_ok(outcome)
        if problem:
            return problem
        decoded = suite.decoded(target, 0, target + ".png")
        return same_visible_pixels(decoded, png) if decoded else "blpconv cannot decode it"
    suite.add("save indexed-alpha-blp2-uncompressed-8 as its RGBA pixels", body,
              check_indexed_alpha)

    # The last choices are remembered: a save with RUN-WITH-LAST-VALS takes the previous one's.
    first = suite.path("save", "remembered-first.blp")
    second = suite.path("save", "remembered-second.blp")
    body = (f"(let* ((image (blp-open-png {q(image)}))) "
            f"{save_call('image', '(blp-active image)', first, 2, 0, 4, 75, 0)} "
            f"{save_call('image', '(blp-active image)', second, 2, 3, 0, 75, 0, 'RUN-WITH-LAST-VALS')} "
            f"(gimp-image-delete image) '())")
    suite.add("a save with RUN-WITH-LAST-VALS repeats the last choices", body,
              lambda outcome: expect_ok(outcome) or same_bytes(second, first))
    return blp1


def add_quality_saves(suite, image, blp1):
    """file-blp-save2 writes what blpconv encode writes for the same options; at the defaults,
    what file-blp-save writes."""
    os.makedirs(suite.path("save2"))
    cases = [("dxt5-kaiser-srgb-coverage", (2, 2, 8, 75), (4, 0, 1, 0, 0.5, 0, 0, 0)),
             ("uncompressed-lanczos-repeat", (2, 3, 8, 75), (3, 1, 0, 0, 0, 0, 0, 0)),
             ("dxt1-balanced", (2, 1, 0, 75), (0, 0, 0, 0, 0, 3, 0, 0)),
             ("dxt3-iterative-uniform-weighted", (2, 1, 8, 75), (1, 2, 0, 0, 0, 1, 1, 1))]
    if blp1:
        cases.append(("blp1-indexed-mitchell-mirror-weight-alpha", (1, 0, 8, 75),
                      (2, 2, 0, 1, 0, 0, 0, 0)))
    for label, choice, quality in cases:
        target = suite.path("save2", label + ".blp")
        reference = suite.path("save2", label + "-blpconv.blp")
        args = blpconv_choice(*choice) + blpconv_quality(quality)
        body = (f"(let* ((image (blp-open-png {q(image)}))) "
                f"{save2_call('image', '(blp-active image)', target, choice, quality)} "
                f"(gimp-image-delete image) '())")
        suite.add(f"save2 {label} as blpconv encode {' '.join(args)}", body,
                  lambda outcome, t=target, r=reference, args=args:
                      expect_ok(outcome) or encoded_alike(suite, image, t, r, args))

    defaults = suite.path("save2", "defaults.blp")
    plain = suite.path("save2", "defaults-file-blp-save.blp")
    body = (f"(let* ((image (blp-open-png {q(image)}))) "
            f"{save2_call('image', '(blp-active image)', defaults, (2, 2, 8, 75), (0,) * 8)} "
            f"{save_call('image', '(blp-active image)', plain, 2, 2, 8, 75, 0)} "
            f"(gimp-image-delete image) '())")
    suite.add("save2 at the default quality options writes file-blp-save's file", body,
              lambda outcome: expect_ok(outcome) or same_bytes(defaults, plain))

    # The dialog opens with the last choices, the quality options among them.
    first = suite.path("save2", "remembered-first.blp")
    second = suite.path("save2", "remembered-second.blp")
    body = (f"(let* ((image (blp-open-png {q(image)}))) "
            f"{save2_call('image', '(blp-active image)', first, (2, 1, 8, 75), (1, 2, 1, 1, 0.3, 2, 1, 1))} "
            f"{save_call('image', '(blp-active image)', second, 2, 0, 0, 75, 0, 'RUN-WITH-LAST-VALS')} "
            f"(gimp-image-delete image) '())")
    suite.add("a save with RUN-WITH-LAST-VALS repeats save2's quality options", body,
              lambda outcome: expect_ok(outcome) or same_bytes(second, first))

    for label, quality, named in (("mip-filter 5", (5, 0, 0, 0, 0, 0, 0, 0), "mip-filter 5"),
                                  ("dxt-fit -1", (0, 0, 0, 0, 0, -1, 0, 0), "dxt-fit -1"),
                                  ("alpha-coverage 1.5", (0, 0, 0, 0, 1.5, 0, 0, 0),
                                   "alpha-coverage 1.5")):
        folder = suite.path("refuse-save2", label.replace(" ", ""))
        os.makedirs(folder)
        target = os.path.join(folder, "out.blp")
        body = (f"(let* ((image (blp-open-png {q(image)}))) "
                f"{save2_call('image', '(blp-active image)', target, (2, 2, 8, 75), quality)})")

        def check(outcome, target=target, folder=folder, named=named):
            status, lines = outcome
            message = " ".join(lines)
            if status != "error" or f"{target}: {named}" not in message:
                return f"expected a refusal naming the file and '{named}', got {status}: {lines}"
            return f"left behind: {os.listdir(folder)}" if os.listdir(folder) else None
        suite.add(f"save2 refuses {label}", body, check)


def add_layer_saves(suite, image):
    os.makedirs(suite.path("layers"))
    source = suite.path("layers", "source.blp")
    run = suite.blpconv_run("encode", image, source, "--compression", "uncompressed",
                            "--alpha", "8")
    assert run.returncode == 0, run.stderr
    load = f"(car (file-blp-load RUN-NONINTERACTIVE {q(source)} {q(source)} 1))"
    top = "(car (blp-layers image))"

    again = suite.path("layers", "again.blp")
    body = (f"(let ((image {load})) {save_call('image', top, again, 2, 3, 8, 75, 1)} "
            f"(gimp-image-delete image) '())")
    suite.add("layers loaded and saved back give the same file", body,
              lambda outcome: expect_ok(outcome) or same_bytes(again, source))

    edited = suite.path("layers", "edited.blp")
    prefix = suite.path("layers", "edited")
    body = (f"(let ((image {load})) (gimp-drawable-invert (cadr (blp-layers image)) FALSE) "
            f"{save_call('image', top, edited, 2, 3, 8, 75, 1)} "
            f"(blp-export-layers image {q(prefix)}))")
    levels = len(suite.levels(source))

    def check_edited(outcome):
        problem = expect_ok(outcome)
        if problem:
            return problem
        return check_layers(suite, edited, prefix, levels)(outcome)
    suite.add("each layer is its level, an edited one too", body, check_edited)

    for label, change in (("one layer short", "(gimp-image-remove-layer image (car (last (blp-layers image))))"),
                          ("a level of other sides", "(gimp-layer-resize (cadr (blp-layers image)) 100 128 0 0)")):
        folder = suite.path("layers", label.replace(" ", "-"))
        os.makedirs(folder)
        target = os.path.join(folder, "out.blp")
        body = (f"(let ((image {load})) {change} "
                f"{save_call('image', top, target, 2, 3, 8, 75, 1)})")

        def check(outcome, target=target, folder=folder):
            status, lines = outcome
            if status != "error" or f"{target}: " not in " ".join(lines):
                return f"expected a refusal naming the file, got {status}: {lines}"
            return f"left behind: {os.listdir(folder)}" if os.listdir(folder) else None
        suite.add(f"refuse layers with {label}", body, check)


def add_save_refusals(suite):
    # Sides that are not powers of two: GIMP draws the image and writes it as PNG too, for
    # blpconv to refuse in its words.
    folder = suite.path("refuse-sides")
    os.makedirs(folder)
    png = suite.path("refuse-sides.png")
    target = os.path.join(folder, "out.blp")
    body = ("(let* ((image (car (gimp-image-new 300 200 RGB))) "
            "(layer (car (gimp-layer-new image 300 200 RGBA-IMAGE \"x\" 100 LAYER-MODE-NORMAL)))) "
            "(gimp-image-insert-layer image layer 0 0) "
            f"(file-png-save2 RUN-NONINTERACTIVE image layer {q(png)} {q(png)} 0 1 0 0 0 0 0 0 1) "
            f"{save_call('image', 'layer', target, 2, 1, 8, 75, 0)})")

    def check_sides(outcome):
        line = suite.blpconv_run("encode", png, suite.path("refuse-sides-blpconv.blp")).stderr
        return refused(outcome, target, line, folder)
    suite.add("refuse sides that are not powers of two", body, check_sides)


def add_choice_refusals(suite, image):
    """Choices outside the procedure's numbering, and combinations the writer does not take:
    those in the words blpconv gives for the same choice."""
    for version, compression, alpha, quality, mipmaps, same_as_blpconv in (
            (3, 1, 8, 75, 0, False), (2, 7, 8, 75, 0, False), (2, 1, 3, 75, 0, False),
            (2, 1, 8, 75, 2, False),  # outside the numbering
            (2, 4, 8, 75, 0, True), (1, 1, 8, 75, 0, True), (1, 3, 8, 75, 0, True),
            (1, 4, 4, 75, 0, True), (1, 4, 8, 0, 0, False), (1, 4, 8, 101, 0, False)):
        label = f"{version}-{compression}-{alpha}-{quality}-{mipmaps}"
        folder = suite.path("refuse-choice", label)
        os.makedirs(folder)
        target = os.path.join(folder, "out.blp")
        body = (f"(let* ((image (blp-open-png {q(image)}))) "
                f"{save_call('image', '(blp-active image)', target, version, compression, alpha, quality, mipmaps)})")
        args = blpconv_choice(version, compression, alpha, quality)

        def check(outcome, target=target, folder=folder, args=args, same=same_as_blpconv):
            if same:
                line = suite.blpconv_run("encode", image, suite.path(f"{target}-blpconv"),
                                         *args).stderr
                return refused(outcome, target, line, folder)
            status, lines = outcome
            if status != "error" or f"{target}: " not in " ".join(lines):
                return f"expected a refusal naming the file, got {status}: {lines}"
            return f"left behind: {os.listdir(folder)}" if os.listdir(folder) else None
        suite.add(f"refuse version {version}, compression {compression}, alpha {alpha}, "
                  f"quality {quality}, mipmaps {mipmaps}", body, check)


def add_all(suite, image, samples):
    add_registration(suite)
    if samples:
        add_hostile(suite, samples)
    add_save_refusals(suite)
    add_choice_refusals(suite, image)
    add_layer_saves(suite, image)
    blp1 = add_saves(suite, image)
    add_quality_saves(suite, image, blp1)
    add_thumbnails(suite, image)
    if samples:
        add_opens(suite, samples)
