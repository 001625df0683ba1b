#!/usr/bin/env python3
"""Writes a deterministic benchmark case for sovra: C++ sources in Shift JIS with Japanese type
and variable names, the headers they include, and the configuration beside the executable.

    DIR/exe/JP_KATA.CFG JP_HEN.CFG KUGIRI.CFG   constant dictionaries and delimiters
    DIR/src/MAIN.JCP                            the source (--lines lines)
    DIR/src/inc/PARTn.JHP                       --headers headers, found through //INCLUDE=inc

--decls names are declared in the sources (an eighth of them types; a quarter shared out among
the headers, or --header-decls in each header), and the constant
dictionaries hold a tenth as many types and a fifth as many variables; --dict N makes them as
large as for N names, the entries past --decls being only in the dictionaries (the sources stay
the same bytes). Every file is CR LF,
Shift JIS (cp932). The same arguments give the same bytes; only the standard library is used.
"""

import argparse
import os
import random

# Pieces of Japanese names and of their ASCII names, paired.
STEMS = [
    ("顧客", "customer"), ("注文", "order"), ("商品", "item"), ("在庫", "stock"),
    ("価格", "price"), ("数量", "quantity"), ("合計", "total"), ("日付", "date"),
    ("時刻", "time"), ("住所", "address"), ("名前", "name"), ("番号", "number"),
    ("画面", "screen"), ("座標", "point"), ("色", "color"), ("線", "line"),
    ("円", "circle"), ("表", "table"), ("列", "column"), ("行", "row"),
    ("記録", "record"), ("履歴", "history"), ("設定", "setting"), ("状態", "state"),
    ("要求", "request"), ("応答", "response"), ("接続", "connection"), ("経路", "route"),
    ("ファイル", "file"), ("バッファ", "buffer"), ("キュー", "queue"), ("リスト", "list"),
    ("ノード", "node"), ("ツリー", "tree"), ("カウンタ", "counter"), ("タイマ", "timer"),
    ("メッセージ", "message"), ("イベント", "event"), ("ログ", "log"), ("キー", "key"),
]
MODIFIERS = [
    ("最大", "max"), ("最小", "min"), ("現在", "current"), ("前回", "previous"),
    ("次", "next"), ("仮", "temp"), ("新", "new"), ("旧", "old"), ("主", "main"),
    ("副", "sub"), ("全", "all"), ("初期", "initial"), ("平均", "average"), ("総", "gross"),
]
SUFFIXES = [("", ""), ("数", "Count"), ("値", "Value"), ("長", "Length"), ("率", "Rate"),
            ("一覧", "List"), ("表示", "View"), ("管理", "Manager"), ("情報", "Info")]
BASIC_TYPES = [
    ("整数", "int"), ("文字", "char"), ("実数", "double"), ("単精度", "float"),
    ("真偽", "bool"), ("長整数", "long"), ("短整数", "short"), ("無し", "void"),
    ("符号無し", "unsigned"), ("定数", "const"), ("静的", "static"), ("外部", "extern"),
]
PHRASES = ["処理を開始します", "エラーが発生しました", "入力を確認してください",
           "データを保存しました", "接続に失敗しました", "完了", "再試行します",
           "値が範囲外です", "ファイルが見つかりません", "設定を読み込みました"]
COMMENTS = ["ここで合計を求める", "初期化", "範囲を確かめる", "次の要素へ進む",
            "結果を返す", "例外の場合", "後で見直す", "一時的な処理"]
UNKNOWN = ["未定義語", "仮置き", "ナニカ"]
ZENKAKU_DIGITS = "０１２３４５６７８９"


class Names:
    """Unique Japanese names with unique ASCII names, drawn deterministically."""

    def __init__(self, rng):
        self.rng = rng
        self.used_j, self.used_a = set(), set()

    def make(self, capital):
        while True:
            m = self.rng.choice(MODIFIERS) if self.rng.random() < 0.6 else ("", "")
            s = self.rng.choice(STEMS)
            x = self.rng.choice(SUFFIXES)
            j = m[0] + s[0] + x[0]
            parts = [p for p in (m[1], s[1], x[1]) if p]
            a = parts[0] + "".join(p[:1].upper() + p[1:] for p in parts[1:])
            serial = len(self.used_j)
            if j in self.used_j:
                j += "第" + "".join(ZENKAKU_DIGITS[int(d)] for d in str(serial))
                a += str(serial)
            if a in self.used_a:
                a += "N" + str(serial)
            if capital:
                a = a[:1].upper() + a[1:]
            if j not in self.used_j:
                self.used_j.add(j)
                self.used_a.add(a)
                return j, a


def zen_number(rng):
    n = str(rng.randint(0, 999))
    return "".join(ZENKAKU_DIGITS[int(d)] for d in n) if rng.random() < 0.3 else n


class Case:
    def __init__(self, args):
        self.rng = random.Random(args.seed)
        self.names = Names(self.rng)
        self.types = list(BASIC_TYPES)  # (Japanese, ASCII) usable as types
        self.vars = []                  # (Japanese, ASCII) usable as variables
        self.args = args

    def type_name(self):
        return self.rng.choice(self.types)[0]

    def var_name(self):
        if self.vars and self.rng.random() < 0.99:
            return self.rng.choice(self.vars)[0]
        return self.rng.choice(UNKNOWN)

    def operand(self):
        return self.var_name() if self.rng.random() < 0.7 else zen_number(self.rng)

    # ---- declarations ----

    def declare_type(self, out):
        j, a = self.names.make(True)
        self.types.append((j, a))
        kw = self.rng.choice(["struct", "class", "ｓｔｒｕｃｔ", "ｃｌａｓｓ"])
        out.append(f"{kw} {j} {a} {{")
        for _ in range(self.rng.randint(1, 3)):
            self.declare_var(out, "    ")
        out.append("};")

    def declare_var(self, out, indent=""):
        j, a = self.names.make(False)
        self.vars.append((j, a))
        init = f" = {self.operand()}" if self.rng.random() < 0.3 else ""
        out.append(f"{indent}{self.type_name()} {j}{init}; // {a}")

    # ---- statements ----

    def statement(self, indent):
        r = self.rng.random()
        v, w = self.var_name(), self.operand()
        if r < 0.30:
            op = self.rng.choice(["+", "-", "*", "/"])
            return [f"{indent}{v} = {w} {op} {self.operand()};"]
        if r < 0.45:
            text = self.rng.choice(PHRASES)
            return [f'{indent}印字("{text}：%d\\n", {v});']
        if r < 0.60:
            cmt = self.rng.choice(COMMENTS)
            return [f"{indent}{v} += {w};  // {cmt}"]
        if r < 0.70:
            return [f"{indent}if ({v} > {w}) {{", f"{indent}    {v} = {w};", f"{indent}}}"]
        if r < 0.78:
            return [f"{indent}for (整数 ｉ = ０; ｉ < {w}; ｉ++) {{",
                    f"{indent}    {v}[ｉ] = {self.operand()};", f"{indent}}}"]
        if r < 0.84:
            return [f"{indent}// {self.rng.choice(COMMENTS)}"]
        if r < 0.88:
            return [f"{indent}/* {self.rng.choice(COMMENTS)} */ {v}++;"]
        if r < 0.94:
            return [f"{indent}{self.rng.choice(self.vars)[0] if self.vars else v}({w}, \"{self.rng.choice(PHRASES)}\");"]
        return [""]

    def function(self, out, budget):
        j, a = self.names.make(False)
        self.vars.append((j, a))
        out.append(f"{self.type_name()} {j}({self.type_name()} {self.var_name()}) // {a}")
        out.append("{")
        while budget > 0:
            lines = self.statement("    ")
            out.extend(lines)
            budget -= len(lines)
        out.append(f"    return {self.operand()};")
        out.append("}")
        out.append("")

    # ---- files ----

    def header(self, n, decls):
        out = [f"// PART{n}.JHP  共通定義 その{n}", ""]
        for i in range(decls):
            (self.declare_type if i % 8 == 0 else self.declare_var)(out)
        return out

    def main(self, lines, decls, headers):
        out = ["// MAIN.JCP  ベンチマーク用の生成ソース", "//INCLUDE=inc", "#include <stdio.h>"]
        for n in range(1, headers + 1):
            if n % 2:
                out.append(f'#include "PART{n}.JHP"')
            else:
                zen = "".join(chr(ord(c) + 0xFEE0) for c in f"PART{n}.JHP")
                out.append(f"＃ｉｎｃｌｕｄｅ　”{zen}”")
        out.append("")
        per_decl = max(1, (lines - len(out)) // max(1, decls))
        while len(out) < lines:
            if decls > 0 and self.rng.random() < 0.5:
                for i in range(min(decls, self.rng.randint(1, 4))):
                    (self.declare_type if self.rng.random() < 0.125 else self.declare_var)(out)
                    decls -= 1
                out.append("")
            self.function(out, min(lines - len(out), self.rng.randint(4, 2 * per_decl + 8)))
        return out[:lines]


def write(path, lines):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write("".join(line + "\r\n" for line in lines).encode("cp932"))


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--out", required=True)
    ap.add_argument("--lines", type=int, default=100_000)
    ap.add_argument("--decls", type=int, default=2_000)
    ap.add_argument("--headers", type=int, default=6)
    ap.add_argument("--header-decls", type=int, default=None)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--dict", type=int, default=None)
    args = ap.parse_args()

    case = Case(args)
    # Constant dictionaries first: their names are known to every source.
    kata = list(BASIC_TYPES)
    for _ in range(args.decls // 10):
        kata.append(case.names.make(True))
    case.types = list(kata)
    hen = [("印字", "printf"), ("書式出力", "sprintf"), ("文字列長", "strlen")]
    for _ in range(args.decls // 5):
        hen.append(case.names.make(False))
    case.vars = list(hen)
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "..", "config", "KUGIRI.CFG"), "rb") as f:
        kugiri = f.read()

    head_decls = args.decls // 4
    per_header = head_decls // max(1, args.headers)
    if args.header_decls is not None:
        per_header = args.header_decls
    headers = [case.header(n, per_header) for n in range(1, args.headers + 1)]
    main_lines = case.main(args.lines, args.decls - per_header * args.headers, args.headers)
    # Entries only the dictionaries hold, made after the sources so that those stay the same.
    dict_names = args.decls if args.dict is None else args.dict
    for _ in range(dict_names // 10 - args.decls // 10):
        kata.append(case.names.make(True))
    for _ in range(dict_names // 5 - args.decls // 5):
        hen.append(case.names.make(False))

    write(os.path.join(args.out, "exe", "JP_KATA.CFG"), [f"{j},{a}" for j, a in kata])
    write(os.path.join(args.out, "exe", "JP_HEN.CFG"), [f"{j},{a}" for j, a in hen])
    with open(os.path.join(args.out, "exe", "KUGIRI.CFG"), "wb") as f:
        f.write(kugiri)
    for n, lines in enumerate(headers, 1):
        write(os.path.join(args.out, "src", "inc", f"PART{n}.JHP"), lines)
    write(os.path.join(args.out, "src", "MAIN.JCP"), main_lines)


if __name__ == "__main__":
    main()
