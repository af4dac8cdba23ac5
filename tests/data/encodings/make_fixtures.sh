#!/bin/sh
# Writes the encoding fixtures the way the programs that make such files
# write them: Python's codecs for what Excel saves (Excel is not at hand),
# LibreOffice headless for its own exports. Run from this folder; the
# results are committed, the suite never runs this.
set -eu
py=/usr/bin/python3

# Excel "Unicode Text": UTF-16 little-endian with a byte-order mark, tabs,
# CR LF line ends.
$py - <<'PY'
rows = [["Name", "Preis", "EAN"],
        ["Früchtebrot 400 g", "4,99 €", "4006381333931"],
        ["Crème brûlée", "3,49 €", "4012345678901"]]
text = "".join("\t".join(r) + "\r\n" for r in rows)
open("excel_unicode_text.txt", "wb").write(text.encode("utf-16"))  # BOM, then little-endian
# The same in big-endian order with its byte-order mark.
open("utf16be_bom.txt", "wb").write(b"\xfe\xff" + text.encode("utf-16-be"))

# Chinese Excel's "CSV (comma delimited)": the system code page, GBK
# (936), no byte-order mark, CR LF.
zh = [["名称", "价格", "条码"],
      ["手工水饺", "￥12.50", "6901234567892"],
      ["龙井茶 250g", "￥88.00", "6902890022558"]]
open("excel_zh_gbk.csv", "wb").write("".join(",".join(r) + "\r\n" for r in zh).encode("gbk"))

# Chinese Excel without Chinese column names: the products alone must
# tell the encoding.
zh_en = [["Name", "Price", "Barcode"],
         ["手工水饺", "￥12.50", "6901234567892"],
         ["龙井茶", "￥88.00", "6902890022558"]]
open("excel_zh_gbk_english_header.csv", "wb").write("".join(",".join(r) + "\r\n" for r in zh_en).encode("gbk"))

# German Excel's "CSV (Trennzeichen-getrennt)": Windows-1252, semicolons, CR LF.
de = [["Artikel", "Preis", "EAN"],
      ["Käse", "2,49 €", "4012345678901"],
      ["Größe M Brötchen", "0,59 €", "4006381333931"]]
open("excel_de_1252.csv", "wb").write("".join(";".join(r) + "\r\n" for r in de).encode("cp1252"))

# Taiwanese Excel: Big5 (950), read only when named.
tw = [["品名", "價格", "條碼"],
      ["手工水餃", "NT$120", "4710088412345"]]
open("excel_tw_big5.csv", "wb").write("".join(",".join(r) + "\r\n" for r in tw).encode("big5"))

# A workbook for LibreOffice to export.
import openpyxl
wb = openpyxl.Workbook()
for r in zh:
    wb.active.append(r)
wb.save("/tmp/zh_fixture.xlsx")
PY

# LibreOffice exports of the same workbook: GBK (its text encoding 61,
# Windows 936) with commas, and "Unicode" (65535: UTF-16 LE with a
# byte-order mark) with tabs; LibreOffice ends lines with LF.
out=$(mktemp -d)
HOME=$out soffice --headless --convert-to 'csv:Text - txt - csv (StarCalc):44,34,61' --outdir "$out" /tmp/zh_fixture.xlsx >/dev/null
cp "$out/zh_fixture.csv" libreoffice_zh_gbk.csv
HOME=$out soffice --headless --convert-to 'txt:Text - txt - csv (StarCalc):9,34,65535' --outdir "$out" /tmp/zh_fixture.xlsx >/dev/null
cp "$out/zh_fixture.txt" libreoffice_zh_unicode.txt
rm -rf "$out" /tmp/zh_fixture.xlsx
