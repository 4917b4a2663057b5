#!/usr/bin/env python3
"""Rebuilds the seed corpora in fuzz/corpus/ from the test fixtures and the
examples: python3 fuzz/make_corpus.py [build-fuzz dir for the block seeds]."""
import os, pathlib, re, struct, subprocess, sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
CORPUS = ROOT / "fuzz" / "corpus"
DATA = ROOT / "tests" / "data"
EX = ROOT / "examples"


def put(target, name, data):
    folder = CORPUS / target
    folder.mkdir(parents=True, exist_ok=True)
    (folder / name).write_bytes(data if isinstance(data, bytes) else data.encode())


def fss_scripts(text):
    """The scripts of a project text, as name and lines."""
    scripts, current, in_script = [], None, False
    for line in text.splitlines():
        if line.startswith("control="):
            in_script = line == "control=script"
            current = None
        elif in_script and line.startswith("name=") and current is None:
            current = (line[5:], [])
            scripts.append(current)
        elif in_script and current is not None and line.startswith("line="):
            current[1].append(line[5:])
    return scripts


small = (DATA / "project" / "small_form.fss").read_bytes()
order_form = (EX / "order-form.fss").read_bytes()

# project text: the two project files, cut and varied in the reader's corners.
put("project_text", "small_form.fss", small)
put("project_text", "order-form.fss", order_form)
put("project_text", "small_form_lf.fss", small.replace(b"\r\n", b"\n"))
put("project_text", "small_form_cr.fss", small.replace(b"\r\n", b"\r"))
put("project_text", "small_form_head.fss", small[: len(small) // 2])
put("project_text", "bad_integer.fss", b"control=form\r\nwidth=12x\r\nheight=3\r\n")
put("project_text", "bad_page.fss", b"control=form\r\npage=One\r\ncontrol=label\r\npage=4\r\nname=L\r\n")
put("project_text", "decimal_codes.fss", b"control=form\r\ndecimal=7\r\ndecimal=1\r\ndecimal=x\r\n")
put("project_text", "long_script_name.fss",
    b"control=form\r\ncontrol=script\r\nname=" + b"N" * 40 + b"\r\nline=Assign(v01,1)\r\n")
put("project_text", "nul_ends.fss", b"control=form\r\ncaption=A\x00B\r\nwidth=5\r\n")
put("project_text", "every_kind.fss", b"control=form\r\npage=P\r\n" + b"".join(
    b"control=%s\r\npage=0\r\nname=C%d\r\nline=a\r\nline=b\r\ncolor=$80000008\r\nalign=right\r\n"
    b"scrollbars=both\r\nchecked=true\r\nmin=-5\r\nmax=2147483647\r\nvalue=-2147483648\r\n" % (k, i)
    for i, k in enumerate([b"label", b"edit", b"memo", b"button", b"checkbox", b"listbox",
                           b"combobox", b"radiogroup", b"spinedit"])))

# payload: compiled forms (template + text + length + "EOF") and broken trailers.
def payload(template, text):
    return template + text + struct.pack("<I", len(text)) + b"EOF"

put("payload", "small.bin", payload(b"\x7fELF" + b"\0" * 60, small))
put("payload", "empty_text.bin", payload(b"MZ", b""))
put("payload", "no_template.bin", payload(b"", b"control=form\r\n"))
put("payload", "trailer_only.bin", b"\0\0\0\0EOF")
put("payload", "too_long.bin", b"abc" + struct.pack("<I", 4) + b"EOF")
put("payload", "max_length.bin", b"abc" + b"\xff\xff\xff\xff" + b"EOF")
put("payload", "bad_magic.bin", payload(b"T", b"text")[:-1] + b"X")
put("payload", "short.bin", b"EOF")

# script lines: a sample of lines from the golden scripts and the example form.
lines = []
for path in sorted((DATA / "scripts").glob("*.script")):
    lines += [l for l in path.read_text().splitlines() if l and not l.startswith("==")]
for _, body in fss_scripts(order_form.decode("latin-1")):
    lines += body
seen = []
for l in lines:
    command = re.split(r"[(\s]", l, 1)[0].lower()
    if command not in [re.split(r"[(\s]", s, 1)[0].lower() for s in seen]:
        seen.append(l)
extra = ['Assign(v01, "a,b", "c")', 'Append(v01,"unterminated', "  ;remark (x)", "Exit",
         'Concat(v1,"a""b",v2,v3,v4,v5,v6,v7)', "GoTo( Label )trailing", "label()", "\tAssign\t(v01,1)"]
for i, l in enumerate((seen + extra)[:40]):
    put("script_line", "line%02d.txt" % i, l)

# interpreter: the golden scripts as they are, and the example form's scripts.
for path in sorted((DATA / "scripts").glob("*.script")):
    put("interpreter", path.name, path.read_bytes())
for name, body in fss_scripts(order_form.decode("latin-1"))[:12]:
    safe = re.sub(r"[^A-Za-z0-9]", "_", name)
    put("interpreter", "form_%s.script" % safe, "== script %s\n%s\n" % (name, "\n".join(body)))
put("interpreter", "nesting.script", "== script main\nRunScript(main)\n")
put("interpreter", "events.script",
    "== script main\nSetComponent(check1.checked,\"1\")\nSetComponent(spin1.value,\"5\")\n"
    "GetComponent(v01,list1.savetofile)\nSetComponent(combo1.loadfromfile,v01)\n"
    "== script oncheck\nSetComponent(radio1.itemindex,\"1\")\n== script onradio\nRunScript(oncheck)\n")

# key files: the fixture keys and damaged variants of one.
keys = [EX / "merchant-1536.fsk", DATA / "decryptor" / "merchant-768.fsk"]
for path in keys:
    put("key_file", path.name, path.read_bytes())
k768 = keys[1].read_bytes()
put("key_file", "lf_only.fsk", k768.replace(b"\r\n", b"\n"))
put("key_file", "no_public.fsk", b"\r\n".join(l for l in k768.split(b"\r\n") if not l.startswith(b"PublicKey")))
put("key_file", "bad_hex.fsk", k768.replace(b"PrivateKey=", b"PrivateKey=G", 1))
put("key_file", "short_groups.fsk", k768.replace(b"PrivateKey=", b"PrivateKey=1 ", 1))
put("key_file", "both_sizes.fsk", k768 + b"\r\n".join(l for l in keys[0].read_bytes().split(b"\r\n")
                                                      if l.startswith(b"PublicKey")))

# block reader: received orders for other keys (mismatch paths) and, when the
# build folder is given, orders written for the fuzz key itself.
put("block_reader", "order.txt", (EX / "order.txt").read_bytes())
put("block_reader", "mailed-order.txt", (DATA / "decryptor" / "mailed-order.txt").read_bytes())
put("block_reader", "plain.txt", b"Just a letter\r\nwith no blocks\r\n-----Stop Encrypt-----\r\n")
put("block_reader", "bad_header.txt", b"-----Start Encrypt XYZ -----\r\n")
put("modern_block", "plain.txt", b"plain text\r\nno block here\r\n")
if len(sys.argv) > 1:
    # Classic blocks for the fixed 512-bit key, modern ones for the fixed X25519 key.
    subprocess.run([str(pathlib.Path(sys.argv[1]) / "fuzz_block_seeds"), str(CORPUS / "block_reader"),
                    str(CORPUS / "modern_block")], check=True)

# received mail: the composer's golden messages, and the same in other shapes.
for path in sorted((DATA / "email").glob("*.eml")):
    put("received_mail", path.name, path.read_bytes())
utf8 = (DATA / "email" / "utf8_order.eml").read_bytes()
put("received_mail", "utf8_order_lf.eml", utf8.replace(b"\r\n", b"\n"))
put("received_mail", "mbox.txt", b"From zoe@example.org Tue Mar  4 08:05:09 2025\n" +
    utf8.replace(b"\r\n", b"\n").replace(b"\nplain", b"\n>From plain") + b"\n")
put("received_mail", "multipart.eml",
    b"MIME-Version: 1.0\r\nContent-Type: multipart/alternative; boundary=\"b 1\"\r\n\r\npre\r\n"
    b"--b 1\r\nContent-Type: text/plain; charset=iso-8859-1\r\nContent-Transfer-Encoding: base64\r\n\r\n"
    b"R3L232UNClRvdGFs\r\n--b 1\r\nContent-Type: message/rfc822\r\n\r\nSubject: x\r\n\r\ninner=\r\n"
    b"--b 1--\r\nepilogue\r\n")

# numbers.
for i, n in enumerate(["0", "1", "-1", "  +12.5  ", "1.", ".5", ".", "1e10", "1E-5", "-3.25e+2",
                       "999999999999999", "1000000000000000", "0.0001", "0.00001",
                       "1.18973149535723176502e4932", "1e4933", "3.6451995318824746e-4951", "1e-5000",
                       "123456789012345678901234567890", "1,5", "1.5.2", "e5", "5e", " - 1",
                       "0.1", "2147483647.5", "-2147483648.5", "1e+", "00000000000000000000001"]):
    put("numbers", "n%02d.txt" % i, n)
