"""sovra lsp with a real clangd, driven by a scripted client (lspclient.py) over its pipes: the
shipped example opened, edited and asked about, its answers checked against the source's
characters and Japanese names."""
import contextlib
import os
import shutil
import signal
import time
import unittest

import e2e
import lspclient

EXAMPLE = os.path.join(e2e.SOURCE_DIR, "examples", "shapes")
HIERARCHY = {"textDocument": {"documentSymbol": {"hierarchicalDocumentSymbolSupport": True}}}


def clangd_or_skip(test):
    if not shutil.which("clangd"):
        test.skipTest("clangd is not installed (Debian's clangd)")


def children(pid):
    """The process ids whose parent is pid."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                stat = f.read()
        except OSError:
            continue
        if int(stat.rsplit(")", 1)[1].split()[1]) == pid:
            found.append(int(entry))
    return found


def piece(text, rng):
    """The text a one-line range covers (UTF-16 columns, which Python's str counts in the
    Basic Multilingual Plane)."""
    start, end = rng["start"], rng["end"]
    assert start["line"] == end["line"], rng
    return text.split("\n")[start["line"]][start["character"]:end["character"]]


def position(text, line_part, word, after=False):
    """The position of word in the first line that holds line_part."""
    for i, line in enumerate(text.split("\n")):
        if line_part in line:
            col = line.index(word, line.index(line_part) if word in line_part else 0)
            return {"line": i, "character": col + (len(word) if after else 0)}
    raise AssertionError("no line holds %r" % line_part)


class Session:
    """A server on a copy of the example in case c, the copy's files edited as given."""

    def __init__(self, c, edits=(), capabilities=None, args=(), charset="cp932"):
        shutil.copytree(EXAMPLE, c.path("shapes"))
        self.root = c.path("shapes")
        self.charset = charset
        for name in ("MAIN.JCP", "inc/util.jhp"):
            path = os.path.join(self.root, name)
            with open(path, "rb") as f:
                text = f.read().decode("cp932")
            for file, old, new in edits:
                if file == name:
                    assert old in text, old
                    text = text.replace(old, new, 1)
            with open(path, "wb") as f:
                f.write(text.encode(charset))
        self.cache = os.path.join(c.root, "cache")
        env = dict(os.environ, XDG_CACHE_HOME=self.cache)
        self.client = lspclient.Client([c.exe, "lsp", *args], self.root, env)
        self.init = self.client.initialize(self.uri(""), capabilities)["result"]

    def uri(self, name):
        return "file://" + os.path.join(self.root, name)

    def text(self, name):
        with open(os.path.join(self.root, name), "rb") as f:
            return f.read().decode(self.charset).replace("\r\n", "\n")

    def open(self, name, text=None):
        """Opens name (its text as the editor has it); its text."""
        text = self.text(name) if text is None else text
        self.client.notify("textDocument/didOpen", {"textDocument": {
            "uri": self.uri(name), "languageId": "cpp", "version": 1, "text": text}})
        return text

    def clangd_seen(self, name):
        """The next diagnostics of name that clangd has had its say in: published after the
        translation's own, so each time the second publication of a version."""
        uri = self.uri(name)
        first = self.client.diagnostics(uri)
        return self.client.diagnostics(uri, lambda p: p.get("version") == first.get("version"))

    def ask(self, method, name, pos=None):
        params = {"textDocument": {"uri": self.uri(name)}}
        if pos is not None:
            params["position"] = pos
        return self.client.call("textDocument/" + method, params)["result"]


@contextlib.contextmanager
def session(test, **kw):
    clangd_or_skip(test)
    with e2e.Case() as c:
        s = Session(c, **kw)
        try:
            yield s
        finally:
            status = s.client.close()
            test.assertEqual(status, 0, s.client.stderr)
            # Nothing of the server stays: its cache is removed with it.
            test.assertEqual(os.listdir(os.path.join(s.cache, "sovra", "lsp")), [])


def by_code(diags, code):
    return [d for d in diags if d.get("code") == code]


class Diagnostics(unittest.TestCase):
    def test_the_example_has_none_and_the_reports_lie_on_their_words(self):
        with session(self) as s:
            s.open("MAIN.JCP")
            self.assertEqual(s.clangd_seen("MAIN.JCP")["diagnostics"], [])
        edits = [("MAIN.JCP", "合計 += 箱.面積();", "合計 += 箱.面積() + 未知 + 未知;"),
                 ("MAIN.JCP", '#include "util.jhp"', '#include "util.jhp"\r\n#include "NONE.JHP"')]
        with session(self, edits=edits) as s:
            text = s.open("MAIN.JCP")
            diags = s.clangd_seen("MAIN.JCP")["diagnostics"]
            undefined = by_code(diags, "undefined-symbol")
            self.assertEqual([piece(text, d["range"]) for d in undefined], ["未知", "未知"])
            self.assertNotEqual(undefined[0]["range"], undefined[1]["range"])
            self.assertTrue(all(d["source"] == "sovra" and d["severity"] == 2 for d in undefined))
            missing = by_code(diags, "header-not-found")
            self.assertEqual([piece(text, d["range"]) for d in missing], ["NONE.JHP"])
            self.assertEqual(missing[0]["severity"], 1)
            # clangd's own, on the same word, in the source's terms.
            clang = [d for d in diags if d.get("source") != "sovra"]
            self.assertIn("未知", [piece(text, d["range"]) for d in clang])
            self.assertTrue(any("none.hpp" in d["message"] for d in clang), clang)

    def test_a_type_error_lies_on_the_japanese_word_in_japanese_names(self):
        edits = [("MAIN.JCP", "    整数 番号;",
                  "    点 角 = 箱;                   // corner\r\n    整数 番号;")]
        with session(self, edits=edits) as s:
            text = s.open("MAIN.JCP")
            diags = [d for d in s.clangd_seen("MAIN.JCP")["diagnostics"] if d["severity"] == 1]
            self.assertEqual(len(diags), 1, diags)
            d = diags[0]
            # clang puts it on the variable declared.
            self.assertEqual(d["range"]["start"], position(text, "点 角 = 箱;", "角"))
            self.assertEqual(piece(text, d["range"]), "角")
            self.assertIn("from '長方形' to '点'", d["message"])
            for ascii_name in ("Rect", "Point", "corner", "util.hpp", s.cache):
                self.assertNotIn(ascii_name, d["message"])
            # Its notes name the header where it stands, util.jhp.
            self.assertIn(os.path.join(s.root, "inc", "util.jhp") + ":2:", d["message"])

    def test_a_change_adds_an_undefined_word_and_another_takes_it_away(self):
        with session(self) as s:
            text = s.open("MAIN.JCP")
            s.client.diagnostics(s.uri("MAIN.JCP"))
            pos = position(text, "return 0;", "0")
            change = {"range": {"start": pos, "end": {"line": pos["line"],
                                                     "character": pos["character"] + 1}},
                      "text": "謎"}
            s.client.notify("textDocument/didChange", {
                "textDocument": {"uri": s.uri("MAIN.JCP"), "version": 2},
                "contentChanges": [change]})
            d = s.client.diagnostics(s.uri("MAIN.JCP"), lambda p: p["version"] == 2)
            [report] = by_code(d["diagnostics"], "undefined-symbol")
            self.assertEqual(report["range"]["start"], pos)
            self.assertEqual(report["range"]["end"]["character"], pos["character"] + 1)
            self.assertEqual(report["message"], "undefined symbol '謎'")
            # The whole text again, as the first one.
            s.client.notify("textDocument/didChange", {
                "textDocument": {"uri": s.uri("MAIN.JCP"), "version": 3},
                "contentChanges": [{"text": text}]})
            d = s.client.diagnostics(s.uri("MAIN.JCP"), lambda p: p["version"] == 3)
            self.assertEqual(by_code(d["diagnostics"], "undefined-symbol"), [])

    def test_an_open_header_is_read_as_the_editor_has_it(self):
        with session(self) as s:
            s.open("MAIN.JCP")
            s.client.diagnostics(s.uri("MAIN.JCP"))
            header = s.text("inc/util.jhp").replace("    点 左上;", "    点 角;")
            s.open("inc/util.jhp", header)
            # MAIN.JCP is translated again with the header's unsaved text.
            d = s.client.diagnostics(
                s.uri("MAIN.JCP"), lambda p: by_code(p["diagnostics"], "undefined-symbol"))
            self.assertEqual({piece(s.text("MAIN.JCP"), r["range"])
                              for r in by_code(d["diagnostics"], "undefined-symbol")}, {"左上"})
            # Closed unsaved, the header is read from disk again; its diagnostics are cleared.
            s.client.notify("textDocument/didClose",
                            {"textDocument": {"uri": s.uri("inc/util.jhp")}})
            s.client.diagnostics(s.uri("inc/util.jhp"), lambda p: p["diagnostics"] == [])
            d = s.client.diagnostics(
                s.uri("MAIN.JCP"), lambda p: not by_code(p["diagnostics"], "undefined-symbol"))
            hover = s.ask("hover", "MAIN.JCP", position(s.text("MAIN.JCP"), "長方形 箱;", "箱"))
            self.assertIn("長方形", hover["contents"]["value"])

    def test_a_character_the_charset_lacks_is_a_report_not_a_crash(self):
        with session(self) as s:
            text = s.open("MAIN.JCP", s.text("MAIN.JCP").replace("// box", "// box 😀"))
            d = s.client.diagnostics(s.uri("MAIN.JCP"))
            [report] = by_code(d["diagnostics"], "not-in-charset")
            self.assertEqual(report["range"]["start"]["line"], position(text, "😀", "😀")["line"])
            self.assertEqual(s.ask("hover", "MAIN.JCP", {"line": 0, "character": 0}), None)

    def test_utf8_columns_when_the_client_asks_for_them(self):
        caps = {"general": {"positionEncodings": ["utf-8", "utf-16"]}}
        edits = [("MAIN.JCP", "return 0;", "return 謎;")]
        with session(self, edits=edits, capabilities=caps) as s:
            self.assertEqual(s.init["capabilities"]["positionEncoding"], "utf-8")
            text = s.open("MAIN.JCP")
            [report] = by_code(s.client.diagnostics(s.uri("MAIN.JCP"))["diagnostics"],
                               "undefined-symbol")
            line = text.split("\n")[report["range"]["start"]["line"]].encode()
            start, end = report["range"]["start"]["character"], report["range"]["end"]["character"]
            self.assertEqual(line[start:end], "謎".encode())

    def test_a_project_in_utf8(self):
        edits = [("MAIN.JCP", "// box", "// box 😀 𠮷"), ("MAIN.JCP", "return 0;", "return 謎;"),
                 ("MAIN.JCP", '#include "util.jhp"', '#include "util.jhp"\r\n#include "BAD.JHP"')]
        with session(self, edits=edits, args=("--input-charset", "utf-8"), charset="utf-8") as s:
            with open(os.path.join(s.root, "BAD.JHP"), "wb") as f:
                f.write(b"// \xff\r\n")
            text = s.open("MAIN.JCP")
            d = s.clangd_seen("MAIN.JCP")["diagnostics"]
            self.assertEqual([piece(text, r["range"]) for r in by_code(d, "undefined-symbol")],
                             ["謎"])
            self.assertEqual(by_code(d, "not-in-charset"), [])
            # The header's bytes that are no UTF-8, on the header.
            bad = s.client.diagnostics(s.uri("BAD.JHP"))["diagnostics"]
            self.assertEqual([(r["code"], r["range"]["start"]["line"]) for r in bad],
                             [("invalid-text", 0)])
            hover = s.ask("hover", "MAIN.JCP", position(text, "長方形 箱;", "箱"))
            self.assertIn("長方形", hover["contents"]["value"])


class Requests(unittest.TestCase):
    def test_hover_shows_the_type_by_its_japanese_name(self):
        with session(self) as s:
            text = s.open("MAIN.JCP")
            s.clangd_seen("MAIN.JCP")
            hover = s.ask("hover", "MAIN.JCP", position(text, "長方形 箱;", "箱"))
            self.assertIn("長方形", hover["contents"]["value"])
            self.assertNotIn("Rect", hover["contents"]["value"])
            self.assertEqual(piece(text, hover["range"]), "箱")

    def test_definition_and_references_land_in_the_sources(self):
        with session(self) as s:
            text = s.open("MAIN.JCP")
            s.clangd_seen("MAIN.JCP")
            header = s.text("inc/util.jhp")
            [loc] = s.ask("definition", "MAIN.JCP", position(text, "長方形 箱;", "長方形"))
            self.assertEqual(loc["uri"], s.uri("inc/util.jhp"))
            self.assertEqual(loc["range"]["start"]["line"], 6)
            self.assertEqual(piece(header, loc["range"]), "長方形")
            [decl] = s.ask("declaration", "MAIN.JCP", position(text, "箱.左上.横", "箱"))
            self.assertEqual(decl["uri"], s.uri("MAIN.JCP"))
            self.assertEqual(decl["range"]["start"], position(text, "長方形 箱;", "箱"))
            refs = s.client.call("textDocument/references", {
                "textDocument": {"uri": s.uri("MAIN.JCP")},
                "position": position(text, "整数 合計 = 0;", "合計"),
                "context": {"includeDeclaration": True}})["result"]
            self.assertEqual([piece(text, r["range"]) for r in refs], ["合計"] * 3)
            self.assertTrue(all(r["uri"] == s.uri("MAIN.JCP") for r in refs))

    def test_completion_offers_the_members_by_their_japanese_names(self):
        with session(self) as s:
            text = s.open("MAIN.JCP")
            s.clangd_seen("MAIN.JCP")
            for typed in ("", "左"):
                with self.subTest(typed=typed):
                    after_dot = position(text, "箱.左上.横 = 1;", "箱.", after=True)
                    at = dict(after_dot, character=after_dot["character"] + len(typed))
                    result = s.ask("completion", "MAIN.JCP", at)
                    items = {i["filterText"]: i for i in result["items"]}
                    self.assertLessEqual({"左上", "右下", "面積"}, set(items))
                    self.assertEqual(items["左上"]["detail"], "topLeft")
                    self.assertEqual(items["左上"]["textEdit"],
                                     {"range": {"start": after_dot, "end": at}, "newText": "左上"})
                    self.assertTrue(items["面積"]["textEdit"]["newText"].startswith("面積"))

    def test_signature_help_in_japanese_names(self):
        with session(self) as s:
            text = s.open("MAIN.JCP")
            s.clangd_seen("MAIN.JCP")
            help_ = s.ask("signatureHelp", "MAIN.JCP", position(text, "二倍(合計)", "合計"))
            [sig] = help_["signatures"]
            self.assertEqual(sig["label"], "二倍(整数 値) -> 整数")
            self.assertEqual([p["label"] for p in sig["parameters"]], ["整数 値"])

    def test_document_and_workspace_symbols_in_japanese_names(self):
        with session(self, capabilities=HIERARCHY) as s:
            text = s.open("MAIN.JCP")
            s.clangd_seen("MAIN.JCP")
            symbols = s.ask("documentSymbol", "MAIN.JCP")
            self.assertEqual([sym["name"] for sym in symbols], ["二倍", "主"])
            for sym in symbols:
                self.assertEqual(piece(text, sym["selectionRange"]), sym["name"])
            found = s.client.call("workspace/symbol", {"query": "Rect"})["result"]
            rect = [sym for sym in found if sym["name"] == "長方形"]
            self.assertEqual(len(rect), 1, found)
            self.assertEqual(rect[0]["location"]["uri"], s.uri("inc/util.jhp"))

    def test_answers_come_in_the_order_asked_and_a_cancelled_one_is_answered(self):
        with session(self) as s:
            text = s.open("MAIN.JCP")
            s.clangd_seen("MAIN.JCP")
            at = {"textDocument": {"uri": s.uri("MAIN.JCP")},
                  "position": position(text, "長方形 箱;", "箱")}
            ids = [s.client.request("textDocument/hover", at),
                   s.client.request("completionItem/resolve", {"label": "x"}),
                   s.client.request("textDocument/definition", at),
                   s.client.request("textDocument/hover", at)]
            s.client.notify("$/cancelRequest", {"id": ids[3]})
            answers = [s.client.take(lambda m: m.get("id") in ids and "method" not in m)
                       for _ in ids]
            self.assertEqual([a["id"] for a in answers], ids)
            self.assertIn("長方形", answers[0]["result"]["contents"]["value"])
            self.assertEqual(answers[1]["result"], {"label": "x"})
            last = answers[3]
            self.assertTrue("result" in last or last["error"]["code"] == -32800, last)

    def test_another_cpp_document_goes_to_clangd_as_it_is(self):
        with session(self) as s:
            with open(os.path.join(s.root, "plain.cpp"), "w") as f:
                f.write("int main() { return zzz_missing; }\n")
            s.open("plain.cpp")
            d = s.client.diagnostics(s.uri("plain.cpp"))
            err = d["diagnostics"][0]
            self.assertIn("zzz_missing", err["message"])
            self.assertEqual(err["range"], {"start": {"line": 0, "character": 20},
                                            "end": {"line": 0, "character": 31}})


class Robustness(unittest.TestCase):
    def test_clangd_killed_is_started_again_and_the_diagnostics_come_back(self):
        edits = [("MAIN.JCP", "return 0;", "return 謎;")]
        with session(self, edits=edits) as s:
            s.open("MAIN.JCP")
            first = s.clangd_seen("MAIN.JCP")["diagnostics"]
            self.assertTrue([d for d in first if d["source"] != "sovra"], first)
            [clangd] = children(s.client.proc.pid)
            os.kill(clangd, signal.SIGKILL)
            # Without clangd, the translation's own reports alone; then clangd's again.
            alone = s.client.diagnostics(s.uri("MAIN.JCP"))["diagnostics"]
            self.assertEqual([d["source"] for d in alone], ["sovra"])
            back = s.client.diagnostics(
                s.uri("MAIN.JCP"), lambda p: len(p["diagnostics"]) == len(first))
            self.assertEqual(back["diagnostics"], first)
            [again] = children(s.client.proc.pid)
            self.assertNotEqual(again, clangd)
            text = s.text("MAIN.JCP")
            hover = s.ask("hover", "MAIN.JCP", position(text, "長方形 箱;", "箱"))
            self.assertIn("長方形", hover["contents"]["value"])
        # shutdown and exit ended clangd too.
        self.assertFalse(os.path.exists("/proc/%d" % again))

    def test_malformed_messages_get_errors_and_the_server_goes_on(self):
        clangd_or_skip(self)
        with e2e.Case() as c:
            env = dict(os.environ, XDG_CACHE_HOME=os.path.join(c.root, "cache"))
            client = lspclient.Client([c.exe, "lsp"], c.src, env)
            try:
                early = client.call("textDocument/hover", {})
                self.assertEqual(early["error"]["code"], -32002)
                client.send_bytes(b"Content-Length: 5\r\n\r\n{nope")
                self.assertEqual(client.take(lambda m: "error" in m)["error"]["code"], -32700)
                client.send({"jsonrpc": "2.0", "id": 7})
                self.assertEqual(client.take(lambda m: m.get("id") == 7)["error"]["code"], -32600)
                client.send_bytes(b"X-Other: 1\r\n\r\n")
                self.assertEqual(client.take(lambda m: "error" in m)["error"]["code"], -32700)
                client.initialize("file://" + c.src)
                bad = client.call("textDocument/hover", {"textDocument": 3})
                self.assertIn(bad.get("error", {}).get("code"), (-32602, -32603), bad)
                self.assertEqual(client.close(), 0)
            finally:
                client.kill()

    def test_without_clangd_the_reports_still_come(self):
        edits = [("MAIN.JCP", "return 0;", "return 謎;")]
        clangd_or_skip(self)
        with e2e.Case() as c:
            s = Session(c, edits=edits, args=("--clangd", os.path.join(c.root, "no-clangd")))
            try:
                message = s.client.take(lambda m: m.get("method") == "window/showMessage")
                self.assertIn("clangd could not be started", message["params"]["message"])
                s.open("MAIN.JCP")
                d = s.client.diagnostics(s.uri("MAIN.JCP"))
                self.assertEqual([r["code"] for r in d["diagnostics"]], ["undefined-symbol"])
                self.assertEqual(s.ask("hover", "MAIN.JCP", {"line": 0, "character": 0}), None)
                self.assertEqual(s.client.close(), 0)
            finally:
                s.client.kill()


if __name__ == "__main__":
    e2e.main()
