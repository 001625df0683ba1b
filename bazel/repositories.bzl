"""What a workspace that builds with @sovra needs before its first C++ target.

Bazel 4's C++ and Java toolchains load @rules_cc and @rules_java, which a workspace would
otherwise download. Without a network both are made here from the rules built into Bazel:
each defs.bzl forwards its rules to the native ones. A workspace that defines either
repository itself keeps its own.
"""

_RULES = {
    "rules_cc": ("cc", [
        "cc_binary",
        "cc_import",
        "cc_library",
        "cc_proto_library",
        "cc_test",
        "cc_toolchain",
        "cc_toolchain_suite",
        "fdo_prefetch_hints",
        "fdo_profile",
        "objc_import",
        "objc_library",
    ]),
    "rules_java": ("java", [
        "java_binary",
        "java_import",
        "java_library",
        "java_lite_proto_library",
        "java_package_configuration",
        "java_plugin",
        "java_proto_library",
        "java_runtime",
        "java_test",
        "java_toolchain",
    ]),
}

def _native_rules_impl(rctx):
    rctx.file("WORKSPACE", "workspace(name = \"%s\")\n" % rctx.name)
    rctx.file(rctx.attr.package + "/BUILD", "")
    rctx.file(rctx.attr.package + "/defs.bzl", "".join([
        "def %s(**attrs):\n    native.%s(**attrs)\n\n" % (rule, rule)
        for rule in rctx.attr.rules
    ]))

_native_rules = repository_rule(
    implementation = _native_rules_impl,
    attrs = {
        "package": attr.string(mandatory = True),
        "rules": attr.string_list(mandatory = True),
    },
)

def sovra_dependencies():
    """Defines @rules_cc and @rules_java over Bazel's native rules, unless already defined."""
    for name, (package, rules) in _RULES.items():
        if not native.existing_rule(name):
            _native_rules(name = name, package = package, rules = rules)
