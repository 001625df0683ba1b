"""sovra lsp in a real editor: Neovim headless, its built-in client started on the server by the
README's set-up, opens the example's MAIN.JCP, read as CP932, and the diagnostics it received
are read back."""
import json
import os
import re
import shutil
import subprocess
import time
import unittest

import e2e

EXAMPLE = os.path.join(e2e.SOURCE_DIR, "examples", "shapes")

# After the README's set-up: opens MAIN.JCP, waits for clangd's diagnostics besides the
# translation's own, writes all of them with the buffer's lines as JSON, and stops the client.
SCRIPT = r"""
local out = vim.env.OUT
vim.cmd('edit MAIN.JCP')
local buf = vim.api.nvim_get_current_buf()
local id = _G.sovra_lsp
local function sources()
  local seen = {}
  for _, d in ipairs(vim.diagnostic.get(buf)) do seen[d.source or ''] = true end
  return seen
end
vim.wait(60000, function() local s = sources() return s.sovra and s.clang end, 50)
local diags = {}
for _, d in ipairs(vim.diagnostic.get(buf)) do
  table.insert(diags, {lnum = d.lnum, col = d.col, end_col = d.end_col, source = d.source,
                       message = d.message})
end
local f = io.open(out, 'w')
f:write(vim.fn.json_encode({diagnostics = diags,
                            lines = vim.api.nvim_buf_get_lines(buf, 0, -1, false),
                            fileencoding = vim.bo[buf].fileencoding}))
f:close()
vim.lsp.stop_client(id)
vim.wait(10000, function() return vim.lsp.get_client_by_id(id) == nil end, 50)
vim.cmd('qa!')
"""


def readme_setup(exe):
    """The README's init.lua for Neovim, starting the binary exe."""
    with open(os.path.join(e2e.SOURCE_DIR, "README.md"), encoding="utf-8") as f:
        text = f.read()
    lua = re.search(r"```lua\n(.*?)```", text, re.S).group(1)
    assert "{'sovra', 'lsp'}" in lua
    return lua.replace("{'sovra', 'lsp'}", "{%s, 'lsp'}" % json.dumps(exe))


class Neovim(unittest.TestCase):
    def test_the_builtin_client_shows_the_reports_on_the_words(self):
        for tool, package in (("nvim", "neovim"), ("clangd", "clangd")):
            if not shutil.which(tool):
                self.skipTest("%s is not installed (Debian's %s)" % (tool, package))
        with e2e.Case() as c:
            shapes = c.path("shapes")
            shutil.copytree(EXAMPLE, shapes)
            main = os.path.join(shapes, "MAIN.JCP")
            with open(main, "rb") as f:
                text = f.read().decode("cp932")
            with open(main, "wb") as f:
                f.write(text.replace("return 0;", "return 謎;").encode("cp932"))
            script = c.path("init.lua")
            with open(script, "w") as f:
                f.write(readme_setup(c.exe) + SCRIPT)
            home = os.path.join(c.root, "home")
            os.mkdir(home)
            out = c.path("diagnostics.json")
            env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
                       XDG_DATA_HOME=os.path.join(home, "data"),
                       XDG_STATE_HOME=os.path.join(home, "state"),
                       XDG_CACHE_HOME=os.path.join(home, "cache"),
                       OUT=out)
            p = subprocess.run(["nvim", "--headless", "-n", "-i", "NONE", "-u", "NONE",
                                "-c", "luafile " + script], cwd=shapes, env=env,
                               stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT, timeout=120)
            self.assertEqual(p.returncode, 0, p.stdout)
            with open(out) as f:
                got = json.load(f)
            self.assertEqual(got["fileencoding"], "cp932")
            line = next(i for i, s in enumerate(got["lines"]) if "return 謎;" in s)
            on_word = [(d["source"], d["message"]) for d in got["diagnostics"]
                       if d["lnum"] == line and
                       got["lines"][line].encode()[d["col"]:d["end_col"]] == "謎".encode()]
            self.assertIn(("sovra", "undefined symbol '謎'"), on_word)
            self.assertTrue([s for s, _ in on_word if s == "clang"], got["diagnostics"])
            # The server ended with the client and removed its cache.
            cache = os.path.join(home, "cache", "sovra", "lsp")
            end = time.monotonic() + 20
            while os.listdir(cache) and time.monotonic() < end:
                time.sleep(0.1)
            self.assertEqual(os.listdir(cache), [])


if __name__ == "__main__":
    e2e.main()
