"""Bazel rules that translate .JCP sources and .JHP headers with sovra and compile the C++.

    load("@sovra//bazel:sovra.bzl", "sovra_cc_library")
    sovra_cc_library(name = "shapes_lib", srcs = ["MAIN.JCP"], hdrs = ["inc/util.jhp"])
    cc_binary(name = "shapes", deps = [":shapes_lib"])

sovra_translate runs one action for all sources of a target, in the target's package
directory (include lines and //INCLUDE= lines are relative to it), with declared inputs only:
the sovra binary, the sources, the headers and the configuration files. The outputs are
predicted from the names, as sovra writes them under --output-dir:
_sovra/<name>/<dir>/<file name up to its first '.'>.CPP for a source and
_sovra/<name>/<dir>/<file name in small letters, .jhp as .hpp> for a header (<dir> the file's
directory in the package). Every header must be included by a source under its own name.
"""

_LOWER = dict(zip("ABCDEFGHIJKLMNOPQRSTUVWXYZ".elems(), "abcdefghijklmnopqrstuvwxyz".elems()))

def _lower_ascii(s):
    # Only ASCII capitals, as sovra lowers them: str.lower() would change other bytes of a
    # Shift JIS name too.
    return "".join([_LOWER.get(c, c) for c in s.elems()])

def _split(rel):
    i = rel.rfind("/")
    return (rel[:i + 1], rel[i + 1:])

def _source_output(rel, label):
    directory, name = _split(rel)
    dot = name.find(".")
    if dot < 0:
        fail("%s: %s has no '.' in its name, so sovra gives it no output" % (label, rel))
    if _lower_ascii(name).endswith(".cpp"):
        fail("%s: %s is C++ already; sovra refuses it" % (label, rel))
    return directory + name[:dot] + ".CPP"

def _header_outputs(rel, header_names, label):
    """The header's output as sovra writes it, and the name the include lines give it."""
    directory, name = _split(rel)
    if not _lower_ascii(name).endswith(".jhp"):
        fail("%s: %s is no .JHP header; a plain C++ header belongs to a cc_library" % (label, rel))
    include = directory + _lower_ascii(name).replace(".jhp", ".hpp", 1)
    if header_names == "include":
        return include, include
    return directory + name[:name.find(".")] + ".HPP", include

def _component(c):
    return "_" + c if c.startswith("__") else c

def _under(directory, rel):
    # As sovra places a file under a directory of outputs.
    return directory + "/" + "/".join([_component(c) for c in rel.split("/")])

def _package_dir(label):
    return "/".join([p for p in (label.workspace_root, label.package) if p])

def _relative(f, package_dir, label):
    if not f.is_source or f.owner.workspace_root != label.workspace_root:
        fail("%s: %s is no source file of this repository" % (label, f.short_path))
    if not package_dir:
        return f.path
    if not f.path.startswith(package_dir + "/"):
        fail("%s: %s lies outside the package %s" % (label, f.path, package_dir))
    return f.path[len(package_dir) + 1:]

def _shell_quote(s):
    return "'" + s.replace("'", "'\\''") + "'"

def _from_root(path):
    # A path from the execution root, whatever directory the run is in.
    return "\"$root\"/" + _shell_quote(path)

def _marker_fix(output, source):
    """Makes an output's #line marker name its source as the compiler opens it from the
    execution root, where Bazel compiles, instead of from the output's directory."""
    literal = source.path.replace("\\", "\\\\").replace("\"", "\\\"")
    replacement = literal.replace("\\", "\\\\").replace("&", "\\&").replace("|", "\\|")
    return "sed -i %s %s" % (
        _shell_quote("1s|^#line 1 \".*\"|#line 1 \"%s\"|" % replacement),
        _shell_quote(output.path),
    )

def _sovra_translate_impl(ctx):
    label = ctx.label
    package_dir = _package_dir(label)
    base = "_sovra/" + label.name
    out_dir = "/".join([p for p in (ctx.bin_dir.path, package_dir, base) if p])
    header_names = ctx.attr.header_names

    sources = []  # (input, its path from the package, its output)
    for f in ctx.files.srcs:
        rel = _relative(f, package_dir, label)
        output = ctx.actions.declare_file(base + "/" + _source_output(rel, label))
        sources.append((f, rel, output))
    if not sources:
        fail("%s: srcs holds no source" % label)
    headers = []  # (input, its output, the file the include lines name)
    for f in ctx.files.hdrs:
        written, include = _header_outputs(_relative(f, package_dir, label), header_names, label)
        output = ctx.actions.declare_file(base + "/" + written)
        opened = output
        if include != written:
            # Named as ever: linked under the include lines' name in a directory of its own,
            # where a run that looks for its outputs in another letter case meets no link.
            opened = ctx.actions.declare_file(base + ".include/" + include)
            ctx.actions.symlink(output = opened, target_file = output)
        headers.append((f, output, opened))

    config = ctx.files.config
    if (len({f.dirname: True for f in config}) != 1 or
        sorted([f.basename for f in config]) != ["JP_HEN.CFG", "JP_KATA.CFG", "KUGIRI.CFG"]):
        fail("%s: config must be JP_HEN.CFG, JP_KATA.CFG and KUGIRI.CFG of one directory" % label)

    maps = []
    map_path = None
    if ctx.attr.name_map:
        if len(sources) == 1:
            maps.append(ctx.actions.declare_file(ctx.attr.name_map))
            map_path = maps[0].path
        else:
            # Several sources: the name map is a directory with a map for each, placed as sovra
            # places them.
            maps = [ctx.actions.declare_file(_under(ctx.attr.name_map, rel) + ".map")
                    for _, rel, _ in sources]
            map_path = "/".join([p for p in (ctx.bin_dir.path, package_dir, ctx.attr.name_map) if p])

    # Quiet, since Bazel shows what a successful action prints; messages in UTF-8, as Bazel's
    # own are.
    flags = ["-q", "--message-charset=utf-8", "--header-names=" + header_names]
    if ctx.attr.input_charset:
        flags += ["--input-charset", ctx.attr.input_charset]
    if ctx.attr.keep_literals:
        flags.append("--keep-literals")
    if ctx.attr.line_markers:
        flags.append("--line-markers")
    if ctx.attr.diagnostics:
        flags += ["--diagnostics", ctx.attr.diagnostics]
    if ctx.attr.fatal_warnings:
        flags.append("--fatal-warnings")
    flags += ctx.attr.options

    run = [
        # The run's working files go into the output directory, which Bazel has made, and leave
        # it when the run ends.
        "TMP=%s/" % _from_root(out_dir),
        _from_root(ctx.executable._sovra.path),
    ] + [_shell_quote(f) for f in flags] + [
        "--config-dir",
        _from_root(config[0].dirname),
        "--output-dir",
        _from_root(out_dir),
    ]
    if map_path:
        run += ["--name-map", _from_root(map_path)]
    run += ["--"] + [_shell_quote(rel) for _, rel, _ in sources]

    outputs = [o for _, _, o in sources] + [o for _, o, _ in headers]
    command = [
        "set -e",
        "root=$PWD",
        "cd " + _shell_quote(package_dir or "."),
        " ".join(run),
        "cd \"$root\"",
    ] + [
        "[ -f %s ] || { echo %s >&2; exit 1; }" % (_shell_quote(o.path), _shell_quote(
            "%s: sovra wrote no %s: does a source include each header under its own name?" %
            (label, o.short_path),
        ))
        for o in outputs
    ]
    if ctx.attr.line_markers:
        command += [_marker_fix(o, f) for f, _, o in sources]
        command += [_marker_fix(o, f) for f, o, _ in headers]

    ctx.actions.run_shell(
        inputs = ctx.files.srcs + ctx.files.hdrs + config,
        tools = [ctx.executable._sovra],
        outputs = outputs + maps,
        command = "\n".join(command),
        # Nothing of the client's environment: the key of the action is the same everywhere.
        env = {"PATH": "/bin:/usr/bin"},
        mnemonic = "SovraTranslate",
        progress_message = "Translating %s" % label,
    )

    # Bazel compiles by extension, and .CPP is none of its C++ ones.
    compiled = []
    for _, _, output in sources:
        cc = ctx.actions.declare_file(output.basename + ".cc", sibling = output)
        ctx.actions.symlink(output = cc, target_file = output)
        compiled.append(cc)
    opened = [o for _, _, o in headers]
    return [
        DefaultInfo(files = depset(compiled)),
        CcInfo(compilation_context = cc_common.create_compilation_context(
            headers = depset(opened),
            quote_includes = depset(sorted({o.dirname: True for o in opened}.keys())),
        )),
        OutputGroupInfo(
            sovra_outputs = depset(outputs),
            name_map = depset(maps),
        ),
    ]

sovra_translate = rule(
    implementation = _sovra_translate_impl,
    doc = "Translates srcs and hdrs with sovra. Its files are the translated sources, for a " +
          "cc_library's srcs; its CcInfo holds the translated headers and their directories.",
    attrs = {
        "srcs": attr.label_list(allow_files = True, doc = "the .JCP sources"),
        "hdrs": attr.label_list(allow_files = True, doc = "the .JHP headers they include"),
        "config": attr.label_list(
            allow_files = True,
            default = [Label("//:config")],
            doc = "JP_KATA.CFG, JP_HEN.CFG and KUGIRI.CFG of one directory (--config-dir)",
        ),
        "input_charset": attr.string(doc = "--input-charset: the charset of srcs and hdrs"),
        "keep_literals": attr.bool(doc = "--keep-literals"),
        "line_markers": attr.bool(doc = "--line-markers, naming each source from the execution root"),
        "diagnostics": attr.string(values = ["", "gnu"], doc = "--diagnostics"),
        "header_names": attr.string(
            values = ["include", "design"],
            default = "include",
            doc = "--header-names",
        ),
        "name_map": attr.string(doc = "--name-map: a file of the package's output tree; a " +
                                      "directory with several sources"),
        "fatal_warnings": attr.bool(doc = "--fatal-warnings"),
        "options": attr.string_list(doc = "further options of sovra"),
        "_sovra": attr.label(
            default = Label("//:sovra"),
            executable = True,
            cfg = "exec",
        ),
    },
)

_TRANSLATE_ATTRS = [
    "config",
    "input_charset",
    "keep_literals",
    "line_markers",
    "diagnostics",
    "header_names",
    "name_map",
    "fatal_warnings",
    "options",
]

def sovra_cc_library(name, srcs, hdrs = [], deps = [], **kwargs):
    """A cc_library of the translated srcs and hdrs; takes sovra_translate's attributes and
    cc_library's. The translation is the target <name>_sovra."""
    translate = {k: kwargs.pop(k) for k in _TRANSLATE_ATTRS if k in kwargs}
    sovra_translate(
        name = name + "_sovra",
        srcs = srcs,
        hdrs = hdrs,
        visibility = ["//visibility:private"],
        tags = kwargs.get("tags"),
        testonly = kwargs.get("testonly"),
        **translate
    )
    native.cc_library(
        name = name,
        srcs = [":" + name + "_sovra"],
        deps = [":" + name + "_sovra"] + deps,
        **kwargs
    )
